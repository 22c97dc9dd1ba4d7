// The built program started where it cannot show its window: it says in one line what is
// missing and ends with status 1, not with a crash.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int status = -1; // as waitpid gives it
    std::string err; // everything written to standard error
};

// Runs the program with the variables that choose the display removed and `env` ("NAME=value")
// added; gives up
// and kills it after the timeout.
Outcome RunWithout(const std::vector<std::string>& env, std::chrono::seconds timeout) {
    std::vector<std::string> strings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view s(*e);
        const std::string_view name = s.substr(0, s.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name != "XDG_RUNTIME_DIR")
            strings.emplace_back(s);
    }
    strings.insert(strings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& s : strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = MIVELO_PROGRAM;
    char* argv[] = {program.data(), nullptr};

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    Outcome o;
    if (failed) {
        close(pipeFds[0]);
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(failed);
        return o;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            ADD_FAILURE() << "the program did not end within " << timeout.count() << " s";
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // every writer has closed the pipe: the program has ended
        o.err.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    while (waitpid(pid, &o.status, 0) < 0 && errno == EINTR) {
    }
    return o;
}

// A display number with no X server: no socket or lock file of that number.
std::string UnusedDisplay() {
    for (int n = 4711;; ++n) {
        const std::string number = std::to_string(n);
        std::string socket = "/tmp/.X11-unix/X";
        socket += number;
        std::string lock = "/tmp/.X";
        lock += number;
        lock += "-lock";
        if (!std::filesystem::exists(socket) && !std::filesystem::exists(lock)) {
            std::string display = ":";
            display += number;
            return display;
        }
    }
}

} // namespace

TEST(NoDisplay, ProgramSaysWhatIsMissingInOneLineAndEndsWithStatusOne) {
    const std::string unused = UnusedDisplay();
    // The session's runtime folder, where Wayland displays are looked for.
    std::string runtime = "XDG_RUNTIME_DIR=";
    runtime += std::filesystem::temp_directory_path().string();
    struct Case {
        const char* what;
        std::vector<std::string> env;
        std::vector<std::string> named; // what the line must mention
    };
    const Case cases[] = {
        {"neither display variable set", {runtime}, {"DISPLAY", "WAYLAND_DISPLAY"}},
        {"an X display with no server",
         {runtime, std::string("DISPLAY=").append(unused)},
         {"DISPLAY", unused}},
        {"an empty DISPLAY", {runtime, "DISPLAY="}, {"DISPLAY"}},
        {"a Wayland display with no compositor",
         {runtime, "WAYLAND_DISPLAY=mivelo-no-such-compositor"},
         {"WAYLAND_DISPLAY", "mivelo-no-such-compositor"}},
        {"a Wayland display and no runtime folder to find it in",
         {"WAYLAND_DISPLAY=mivelo-no-such-compositor"},
         {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}},
        {"an unknown platform",
         {runtime, "QT_QPA_PLATFORM=mivelo-no-such-platform"},
         {"QT_QPA_PLATFORM", "mivelo-no-such-platform"}},
        {"the X platform asked for, no display", {runtime, "QT_QPA_PLATFORM=xcb"}, {"DISPLAY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = RunWithout(c.env, std::chrono::seconds(30));
        ASSERT_TRUE(WIFEXITED(o.status))
            << "ended by signal " << (WIFSIGNALED(o.status) ? WTERMSIG(o.status) : 0) << ", stderr:\n"
            << o.err;
        EXPECT_EQ(WEXITSTATUS(o.status), 1) << o.err;
        ASSERT_FALSE(o.err.empty());
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "not exactly one line:\n" << o.err;
        EXPECT_EQ(o.err.rfind("mivelo: ", 0), 0u) << o.err;
        for (const std::string& word : c.named)
            EXPECT_NE(o.err.find(word), std::string::npos) << word << " not in: " << o.err;
    }
}
