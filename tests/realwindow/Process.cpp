/*
 * Runs one child at a time, tracked by pid_, which is positive from a successful fork until the
 * child is reaped. Start first kills any earlier child, then prepares path, arguments and
 * environment, and forks. Wait polls for the end, and Stop sends a signal, relies on Wait, and
 * falls back on Kill. Reaping sets pid_ to -1, so later calls return early instead of signalling a
 * process number the system may have reused.
 */
#include "Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Gives an empty string when no directory matches. An empty PATH entry means the current
// directory: "/a::/b" tries /a/x, ./x, then /b/x.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate += '/';
        candidate += name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

std::string_view NameOf(std::string_view assignment) {
    return assignment.substr(0, assignment.find('='));
}

} // namespace

bool Process::Start(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, int keepFd, std::string* error) {
    Kill();
    const std::string path = program.find('/') == std::string::npos ? FindOnPath(program) : program;
    if (path.empty() || access(path.c_str(), X_OK) != 0) {
        *error = "cannot run " + program;
        return false;
    }

    // Everything the child needs is built before the fork: after it, the child only calls
    // async-signal-safe functions.
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // These pointers refer into argStrings, which must not grow or change from here until execve.
    std::vector<char*> argv;
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        bool replaced = false;
        for (const std::string& mine : env)
            replaced = replaced || NameOf(mine) == NameOf(*e);
        if (!replaced)
            envStrings.emplace_back(*e);
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    // A failed execve is not reported by Start, which has already returned true; it shows up in
    // Wait as exit code 127.
    if (pid == 0) {
        // Clears close-on-exec, so the descriptor survives execve.
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        const int devNull = open("/dev/null", O_RDONLY);
        // If descriptor 0 was closed, open returns 0 and the file is already in place; closing it
        // would undo that.
        if (devNull > 0) {
            dup2(devNull, 0);
            close(devNull);
        }
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no death signal would come.
        if (getppid() != parent)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    pid_ = pid;
    return true;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            pid_ = -1;
            return status;
        }
        // Tested after waitpid, so a zero timeout still polls once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Process::Stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    if (!Wait(grace))
        Kill();
}

void Process::Kill() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}
