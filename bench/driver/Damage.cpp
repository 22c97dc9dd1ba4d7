/*
 * Starts programs and follows their windows through X events, taking the time of each event as it
 * leaves the connection. Open must come first, since it learns the DAMAGE event number and selects
 * the root's window events. Start then finds the main window and its first frame, WaitQuiet reads
 * further damage, and Finish stops the program and empties the queue they all share.
 */
#include "Damage.h"

#include "Cores.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <map>
#include <poll.h>
#include <utility>

namespace {

// The next event, waiting until deadline; at is when it was taken from the connection.
bool Next(Display* dpy, XEvent& ev, Clock::time_point deadline, Clock::time_point* at) {
    while (true) {
        // Looked at before the deadline, so an event already queued is still delivered when time
        // has run out.
        if (XPending(dpy) > 0) {
            XNextEvent(dpy, &ev);
            *at = Clock::now();
            return true;
        }
        const double left = Ms(deadline - Clock::now());
        if (left <= 0)
            return false;
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        // Whole milliseconds for poll; spin the last one so the deadline is kept closely.
        const int ms = left >= 1.0 ? static_cast<int>(left) : 0;
        const int r = poll(&p, 1, ms);
        // An interrupted poll just goes round again with the time that is left.
        if (r < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

std::vector<std::string> ProgramEnv(const std::string& display) {
    return {"DISPLAY=" + display,          "QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORMTHEME",
            "QT_STYLE_OVERRIDE",           "QT_SCALE_FACTOR",     "QT_SCREEN_SCALE_FACTORS",
            "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI",         "MIVELO_FLOOR_LABELS"};
}

xsupport::Process::Setup Logged(std::vector<std::string> env, const std::string& log) {
    xsupport::Process::Setup setup;
    setup.env = std::move(env);
    setup.outputFile = log;
    // Read at the time of the call, so UseCores has to come before.
    setup.cpus = ProgramCores();
    return setup;
}

bool DamageWatch::Open(std::string* error) {
    Display* dpy = x_.Handle();
    int damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent_, &damageError)) {
        *error = "the X server has no DAMAGE extension";
        return false;
    }
    // Without this the root would not report the CreateNotify events that Start depends on.
    XSelectInput(dpy, x_.Root(), SubstructureNotifyMask);
    XSync(dpy, False);
    return true;
}

void DamageWatch::Drain() {
    Display* dpy = x_.Handle();
    // The round trip brings in whatever the server has already sent, so the loop below sees it
    // too.
    XSync(dpy, False);
    while (XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }
}

std::optional<Watched> DamageWatch::Start(const std::string& exe, const std::vector<std::string>& env,
                                          const std::string& log) {
    Display* dpy = x_.Handle();
    // Windows made earlier must not become candidates for this program.
    Drain();
    std::map<Window, Damage> candidates;
    Watched w;
    w.start = Clock::now();
    std::string error;
    if (!w.process.Start(exe, {}, Logged(env, log), &error))
        return std::nullopt;
    const auto deadline = w.start + std::chrono::seconds(20);
    XEvent ev;
    Clock::time_point at;
    bool done = false;
    while (!done && Next(dpy, ev, deadline, &at)) {
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == x_.Root()) {
            const Window win = ev.xcreatewindow.window;
            XSelectInput(dpy, win, StructureNotifyMask);
            // Raw rectangles report each drawing operation, with no need to subtract damage
            // between events.
            candidates[win] = XDamageCreate(dpy, win, XDamageReportRawRectangles);
            XWindowAttributes a;
            // Mapped before the damage object was surely in place, so early drawing may have been
            // missed.
            if (XGetWindowAttributes(dpy, win, &a) && a.map_state != IsUnmapped)
                w.late = true;
        } else if (ev.type == MapNotify && w.window == 0 && candidates.count(ev.xmap.window)) {
            // The first candidate mapped becomes the main window; the test for 0 keeps later maps
            // from replacing it.
            w.window = ev.xmap.window;
            w.mapped = at;
        } else if (ev.type == damageEvent_ + XDamageNotify) {
            const auto* de = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
            // Damage to other windows, or before the main one is mapped, does not count as the
            // first frame.
            if (w.window != 0 && de->drawable == w.window) {
                w.firstFrame = at;
                done = true;
            }
        }
    }
    for (auto& [win, dmg] : candidates)
        if (win != w.window)
            XDamageDestroy(dpy, dmg);
    // Reached when 20 seconds pass without a first frame or the wait itself fails.
    if (!done) {
        w.process.Stop(std::chrono::seconds(2));
        return std::nullopt;
    }
    w.damage = candidates[w.window];
    return w;
}

std::optional<Clock::time_point>
DamageWatch::WaitQuiet(const Watched& w, std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                       const std::function<void(const xsupport::Rect&)>& onRect) {
    const auto start = Clock::now();
    std::optional<Clock::time_point> last;
    XEvent ev;
    Clock::time_point at;
    while (true) {
        // Each repaint restarts the quiet period, but limit caps the whole wait. With quiet 100 ms
        // and limit 1000 ms, damage at 950 ms ends the wait at 1000, not 1050.
        const auto deadline = std::min((last ? *last : start) + quiet, start + limit);
        if (!Next(x_.Handle(), ev, deadline, &at))
            return last;
        if (ev.type == damageEvent_ + XDamageNotify) {
            const auto* de = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
            if (de->drawable == w.window) {
                last = at;
                if (onRect)
                    onRect({de->area.x, de->area.y, de->area.width, de->area.height});
            }
        }
    }
}

void DamageWatch::Finish(Watched& w) {
    // Stopped before draining, so that the events of its closing windows are dropped as well.
    w.process.Stop(std::chrono::seconds(2));
    Drain();
}
