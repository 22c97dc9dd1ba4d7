/*
 * Launches a child program with fork and execve, keeps track of it by process ID, and reaps it
 * once it ends. Start resolves the program, builds its arguments and environment, opens the output
 * files and forks. Wait, Stop and Kill then act on pid_, which is above 0 only while there is a
 * child still to be reaped. Wait and Kill set it back to -1, after which they and Stop do nothing
 * until the next Start. ReadLine stands apart: it reads from a descriptor that the caller owns and
 * does not close it.
 */
#include "Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace xsupport {

namespace {

// Tries the directories in order and gives the first executable match, or an empty string, which
// Start turns into an error. An empty entry stands for the current directory: with PATH "/a::/b"
// and the name x, the candidates are /a/x, ./x and /b/x.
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

// Without an equals sign, find gives npos and the whole entry is the name, so a bare "NAME" also
// matches the inherited variable that it is to remove.
std::string_view NameOf(std::string_view assignment) {
    return assignment.substr(0, assignment.find('='));
}

} // namespace

Process::Process(Process&& other) noexcept : pid_(other.pid_), cpu_(other.cpu_) {
    // Only one object may own a child: with -1 here, the destructor of the moved-from object has
    // nothing to kill.
    other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    // Without this check, assigning an object to itself would kill its own child.
    if (this != &other) {
        Kill();
        pid_ = other.pid_;
        cpu_ = other.cpu_;
        other.pid_ = -1;
    }
    return *this;
}

bool Process::Start(const std::string& program, const std::vector<std::string>& args, const Setup& setup,
                    std::string* error) {
    // An object tracks one child at a time, so an earlier one is killed and reaped here, even if
    // this Start then fails.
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
    std::vector<char*> argv;
    // The pointers lead into argStrings, which must not grow or change from here until execve.
    for (std::string& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        bool replaced = false;
        for (const std::string& mine : setup.env)
            replaced = replaced || NameOf(mine) == NameOf(*e);
        if (!replaced)
            envStrings.emplace_back(*e);
    }
    // Bare names are not passed on; they did their work above by dropping the inherited entry.
    for (const std::string& mine : setup.env)
        if (mine.find('=') != std::string::npos)
            envStrings.push_back(mine);
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // Opened here, not in the child, so that a file that cannot be opened is an error of Start.
    auto openForAppending = [error](const std::string& file, int* fd) {
        *fd = file.empty() ? -1 : open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (!file.empty() && *fd < 0)
            *error = "cannot open " + file + ": " + std::strerror(errno);
        return file.empty() || *fd >= 0;
    };
    int output = -1, errors = -1;
    if (!openForAppending(setup.outputFile, &output))
        return false;
    if (!openForAppending(setup.errorFile, &errors)) {
        if (output >= 0)
            close(output);
        return false;
    }
    const auto closeFiles = [&] {
        for (const int fd : {output, errors})
            if (fd >= 0)
                close(fd);
    };

    const int keepFd = setup.keepFd;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    for (const int c : setup.cpus)
        CPU_SET(c, &cpus);
    const bool pin = !setup.cpus.empty();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        closeFiles();
        return false;
    }
    if (pid == 0) {
        // This clears close-on-exec on the child's copy of the descriptor alone; the parent's copy
        // keeps its flag.
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        const int devNull = open("/dev/null", O_RDONLY);
        // If descriptor 0 was closed, open returns 0 and /dev/null already is the standard input,
        // so it must not be closed again.
        if (devNull > 0) {
            dup2(devNull, 0);
            close(devNull);
        }
        // Copies made by dup2 lack the close-on-exec flag and so survive execve, while the
        // originals close. The error file comes last because it has to override descriptor 2.
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        if (errors >= 0)
            dup2(errors, 2);
        if (pin && sched_setaffinity(0, sizeof cpus, &cpus) != 0)
            _exit(127);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that ends after the prctl call. If it ended before
        // that, the child already has another parent, and it gives up here.
        if (getppid() != parent)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    closeFiles();
    pid_ = pid;
    return true;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // WNOHANG makes wait4 return 0 while the child runs, so this checks every 5 ms until the
    // deadline. A timeout of 0 still checks once.
    while (true) {
        int status = 0;
        rusage usage{};
        const pid_t r = wait4(pid_, &status, WNOHANG, &usage);
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            const bool reaped = r == pid_;
            pid_ = -1;
            const auto us = [](const timeval& t) {
                return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
            };
            // For example, 1 s 250000 us of user time and 50000 us of system time give 1300000 us.
            // Kill leaves cpu_ as it was.
            cpu_ = reaped ? us(usage.ru_utime) + us(usage.ru_stime) : std::chrono::microseconds(0);
            return status;
        }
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

std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // A negative timeout would make poll wait without limit, so time already past counts as 0,
        // which still picks up data that is ready.
        const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[256];
        // A timeout leaves got at 0, just like the end of the pipe; either way a partial line is
        // dropped.
        const ssize_t got = ready > 0 ? read(fd, buffer, sizeof buffer) : 0;
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    line.pop_back();
    return line;
}

} // namespace xsupport
