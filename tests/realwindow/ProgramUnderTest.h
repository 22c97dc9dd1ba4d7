#pragma once
// The program under test as every suite that drives its window meets it: the built program
// started in a child process, its window found by its title, waited for until drawn and still,
// and ended by a kill, its window waited out. What a suite waits for besides (a window manager's
// frame, the accessibility bus, a session manager) it passes in.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "Geometry.h"
#include "Process.h"
#include "WindowPoints.h"
#include "XSession.h"

namespace realwindow {

class ProgramUnderTest {
public:
    using Window = xsupport::XSession::Window;

    // The title of the program's window.
    static constexpr std::string_view kTitle = "Form1";

    // Starts the built program with this environment and these output files on top of this
    // process's own.
    bool Start(const xsupport::Process::Setup& setup, std::string* error);

    // Waits until a viewable window titled kTitle is on x's display and ready says it is as
    // wanted, or the program has ended, or timeout has passed; gives the window, or nothing.
    // Each round first calls pump, for a peer the program talks to while it starts.
    std::optional<Window> AwaitWindow(xsupport::XSession& x, std::chrono::milliseconds timeout,
                                      const std::function<bool(Window)>& ready = {},
                                      const std::function<void()>& pump = {});

    // Waits until the window's area on the screen is drawn: blank, a point of it where the window
    // shows its face (the layout's at 1 x), no longer shows the black root behind it, and two shots
    // in a row agree. Gives the last shot, or nothing when time ran out first.
    static std::optional<xsupport::Picture> AwaitDrawn(xsupport::XSession& x, xsupport::Rect area,
                                                       std::chrono::milliseconds timeout,
                                                       xsupport::Point blank = windowpoints::kBlank,
                                                       const std::function<void()>& pump = {});

    // Whether the program has ended; its wait status once it has.
    bool Ended() { return Wait(std::chrono::milliseconds(0)).has_value(); }
    std::optional<int> ExitStatus() const { return exitStatus_; }
    // Waits up to timeout for the program to end; gives its wait status once it has.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

    bool Running() const { return process_.Running(); }
    pid_t Pid() const { return process_.Pid(); }

    // Kills the program at once and, given a connection to its display, waits until no window
    // titled kTitle is left there.
    void End(xsupport::XSession* x = nullptr, std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    xsupport::Process process_;
    std::optional<int> exitStatus_;
};

} // namespace realwindow
