#pragma once
// A program's window watched through XDamage: every rectangle the program draws into it is
// reported. Starts programs so that no drawing into their main window is missed, and tells when a
// window has gone quiet.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "Stats.h"
#include "XSession.h"

// A program under watch: its main window and the damage object on it.
struct Watched {
    xsupport::Process process;
    xsupport::XSession::Window window = 0;
    unsigned long damage = 0;
    Clock::time_point start, mapped, firstFrame;
    bool late = false; // the window was already mapped when the driver saw it
};

class DamageWatch {
public:
    explicit DamageWatch(xsupport::XSession& x) : x_(x) {}
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // Checks the server's DAMAGE extension and follows the windows made on the root.
    bool Open(std::string* error);
    xsupport::XSession& X() { return x_; }

    // Starts exe and follows it to the first frame of its main window. Every window created on
    // the root gets a damage object before it can be mapped, so nothing drawn into it is missed;
    // the main window is the first of them to be mapped.
    std::optional<Watched> Start(const std::string& exe, const std::vector<std::string>& env,
                                 const std::string& log);

    // Reads damage until none has come for quiet; gives when the last one came (or nothing).
    std::optional<Clock::time_point> WaitQuiet(const Watched& w, std::chrono::milliseconds quiet,
                                               std::chrono::milliseconds limit,
                                               const std::function<void(const xsupport::Rect&)>& onRect = {});

    // Ends the program and forgets what it left in the queue.
    void Finish(Watched& w);

    // Drops every event received so far.
    void Drain();

private:
    xsupport::XSession& x_;
    int damageEvent_ = 0;
};

// The environment of every measured program: the display, and none of the desktop's settings.
std::vector<std::string> ProgramEnv(const std::string& display);

// A child with these variables, its output appended to log.
xsupport::Process::Setup Logged(std::vector<std::string> env, const std::string& log);
