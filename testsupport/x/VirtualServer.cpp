/*
 * Starts Xvfb through Process and learns from a pipe which display it chose. Start passes the
 * pipe's write end to the server, then waits for a line with the number and turns it into the
 * display name. If that fails, the server is killed and the pipe closed, so a false result leaves
 * no server running.
 */
#include "VirtualServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace xsupport {

bool VirtualServer::Start(int width, int height, std::string* error, const std::string& outputFile,
                          const ScreenSetup& screen, const std::vector<int>& cpus) {
    // -displayfd: the server picks a free display number itself and writes it to the pipe once
    // it accepts connections, which tells both the number and when it is ready.
    int fds[2];
    // With close-on-exec set, other children do not inherit the pipe; Process clears the flag for
    // the write end in the server's own process, through keepFd.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // A width of 1280, a height of 800 and a depth of 24 give the screen argument "1280x800x24".
    std::vector<std::string> args{"-displayfd",
                                  std::to_string(fds[1]),
                                  "-screen",
                                  "0",
                                  std::to_string(width) + "x" + std::to_string(height) + "x" +
                                      std::to_string(screen.depth),
                                  "-nolisten",
                                  "tcp",
                                  "-noreset",
                                  "-br"};
    if (!screen.visualClass.empty())
        args.insert(args.end(), {"-cc", screen.visualClass});
    if (!screen.sharedMemory)
        args.insert(args.end(), {"-extension", "MIT-SHM"});
    Process::Setup setup;
    setup.keepFd = fds[1];
    setup.outputFile = outputFile;
    setup.cpus = cpus;
    const bool started = server_.Start("Xvfb", args, setup, error);
    // The parent's copy of the write end has to go, or read would never see the end of the pipe if
    // the server died early.
    close(fds[1]);
    if (!started) {
        close(fds[0]);
        return false;
    }

    std::string number;
    // The 20 seconds cover the whole wait, not each read, as the number may arrive in pieces.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[16];
        const ssize_t got = ready > 0 ? read(fds[0], buffer, sizeof buffer) : 0;
        if (got <= 0) {
            *error =
                ready == 0 ? "Xvfb did not report a display within 20 s" : "Xvfb ended before it was ready";
            close(fds[0]);
            server_.Kill();
            return false;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    number.pop_back();
    // The bytes "99" and a newline become ":99".
    display_ = ":" + number;
    return true;
}

void VirtualServer::Stop() {
    // The server gets 3 seconds to end by itself before it is killed. The display name stays as it
    // was.
    server_.Stop(std::chrono::seconds(3));
}

} // namespace xsupport
