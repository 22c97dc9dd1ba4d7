// The built program started where it cannot show its window: it says in one line what is
// missing and ends with status 1, not with a crash, nor with a window that never shows anything.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Process.h"
#include "ProgramUnderTest.h"
#include "VirtualServer.h"

namespace {

struct Outcome {
    int status = -1; // as waitpid gives it
    std::string err; // everything written to standard error
};

// Runs the program with the variables that choose the display removed and `env` ("NAME=value")
// added; gives up and kills it after the timeout.
Outcome RunWithout(const std::vector<std::string>& env, std::chrono::seconds timeout) {
    std::string errFile = (std::filesystem::temp_directory_path() / "mivelo-nodisplay-XXXXXX").string();
    const int fd = mkstemp(errFile.data());
    if (fd < 0) {
        ADD_FAILURE() << "cannot make a file for the program's standard error";
        return {};
    }
    close(fd);
    xsupport::Process::Setup setup;
    setup.env = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"};
    setup.outputFile = "/dev/null";
    setup.errorFile = errFile;
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    Outcome o;
    realwindow::ProgramUnderTest program;
    std::string error;
    if (!program.Start(setup, &error)) {
        ADD_FAILURE() << error;
    } else if (const auto status = program.Wait(timeout)) {
        o.status = *status;
    } else {
        ADD_FAILURE() << "the program did not end within " << timeout.count() << " s";
        program.End();
    }
    std::ifstream in(errFile);
    o.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(errFile.c_str());
    return o;
}

// The program ended by itself with status 1 and said, in one line that begins with its name, what
// is missing, naming each of named.
void ExpectOneLineNamingAndStatusOne(const Outcome& o, const std::vector<std::string>& named) {
    ASSERT_TRUE(WIFEXITED(o.status)) << "ended by signal " << (WIFSIGNALED(o.status) ? WTERMSIG(o.status) : 0)
                                     << ", stderr:\n"
                                     << o.err;
    EXPECT_EQ(WEXITSTATUS(o.status), 1) << o.err;
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "not exactly one line:\n" << o.err;
    EXPECT_EQ(o.err.rfind("mivelo: ", 0), 0u) << o.err;
    for (const std::string& word : named)
        EXPECT_NE(o.err.find(word), std::string::npos) << word << " not in: " << o.err;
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
    // A compositor's socket that no compositor listens on any more, as one that crashed leaves.
    const std::filesystem::path stale =
        std::filesystem::temp_directory_path() / ("mivelo-stale-wayland-" + std::to_string(getpid()));
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
        std::filesystem::remove(stale);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    struct RemoveStale {
        std::filesystem::path path;
        ~RemoveStale() { std::filesystem::remove(path); }
    } removeStale{stale};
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
        {"a Wayland session whose compositor is gone, and an X display with no server",
         {runtime, "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=mivelo-no-such-compositor",
          std::string("DISPLAY=").append(unused)},
         {"WAYLAND_DISPLAY", "mivelo-no-such-compositor", "DISPLAY", unused}},
        {"a Wayland session whose compositor left its socket behind, and an X display with no server",
         {runtime, "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=" + stale.filename().string(),
          std::string("DISPLAY=").append(unused)},
         {"WAYLAND_DISPLAY", stale.filename().string(), "DISPLAY", unused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = RunWithout(c.env, std::chrono::seconds(30));
        ExpectOneLineNamingAndStatusOne(o, c.named);
    }
}

// Old VNC and remote desktop servers may run a screen of 8 bits per pixel, on which Qt maps a
// window but cannot draw into it: the program says so rather than stand there black.
TEST(NoDisplay, OnAScreenTooShallowToDrawOnTheProgramSaysSoInOneLineAndEndsWithStatusOne) {
    std::string runtime = "XDG_RUNTIME_DIR=";
    runtime += std::filesystem::temp_directory_path().string();
    struct Case {
        const char* what;
        xsupport::ScreenSetup screen;
    };
    const Case cases[] = {
        {"8 bits, colours from a colour map", {8, "", true}},
        {"8 bits, fixed colours", {8, "4", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xsupport::VirtualServer server;
        std::string error;
        ASSERT_TRUE(server.Start(640, 480, &error, {}, c.screen)) << error;
        const Outcome o = RunWithout({runtime, "DISPLAY=" + server.Display()}, std::chrono::seconds(30));
        server.Stop();
        ExpectOneLineNamingAndStatusOne(o, {"DISPLAY", server.Display(), "8 bits"});
    }
}
