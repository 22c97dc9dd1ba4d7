// Drives the start-up and interaction benchmarks from outside the programs, as a user's X server
// sees them: it starts each program, watches its window's damage through XDamage (every rectangle
// the program draws into its window is reported), injects pointer and key input through XTEST,
// reads memory figures from /proc, and prints one table.
//
// Start-up: from the moment the process is started to the first damage report of its main window,
// i.e. the first frame put on the screen, for the program and the floor alternately.
// Interaction: for each input event (a press, a release, a key, a pointer step), sent once the
// window has been quiet for a while, the rectangles repainted until it is quiet again and the time
// from the event to the last of them; set against one full repaint of the window measured in the
// same run (a resize of the window by one pixel, which makes the toolkit render every widget into
// a new backing store; uncovering the window would only be a copy from that backing store).
//
// --probe X,Y clicks one point of any program's window again and again and prints the times: with
// a bare Qt window that repaints one small widget on a press, it shows what any response costs.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../SelectorPoints.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Seconds since the epoch, to set beside other tools' time stamps.
double WallNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// ---- Options ---------------------------------------------------------------------------------

struct Options {
    std::string program;        // the program as shipped
    std::string floor;          // the floor
    std::string programStartup; // the program, ending after its first frame (for callgrind)
    std::string floorStartup;   // the floor, likewise
    std::string interactions;   // counts each interaction's instructions on the offscreen platform
    std::string workDir = "/tmp";
    // Start-ups of each. One start-up varies by a quarter either way on these machines, so the
    // medians' ratio needs many: between runs of the driver it moved from 1.01 to 1.19 with 21 of
    // each, from 1.07 to 1.16 with 61.
    int runs = 61;
    int reps = 9;     // repetitions of each interaction
    int quietMs = 80; // no damage for this long ends a repaint
    bool ownDisplay = false;
    bool callgrind = true;
    bool details = false;       // print every damaged rectangle
    bool trace = false;         // print the wall-clock time of every input and damage report
    std::string only;           // run only the interactions whose name contains this
    std::optional<Point> probe; // only click the program's window here, again and again
};

void Usage() {
    std::fprintf(
        stderr,
        "usage: mivelo_benchdrive --program EXE --floor EXE [--program-startup EXE --floor-startup EXE]\n"
        "                         [--interactions EXE] [--work-dir DIR] [--runs N] [--reps N]\n"
        "                         [--quiet-ms N] [--own-display] [--no-callgrind] [--details] [--trace]\n"
        "                         [--only NAME] [--probe X,Y]\n"
        "Ends with status 3 when an interaction repainted outside its controls or ended wrong.\n");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage();
            std::exit(0);
        }
        if (a == "--program")
            o.program = value();
        else if (a == "--floor")
            o.floor = value();
        else if (a == "--program-startup")
            o.programStartup = value();
        else if (a == "--floor-startup")
            o.floorStartup = value();
        else if (a == "--interactions")
            o.interactions = value();
        else if (a == "--work-dir")
            o.workDir = value();
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--reps")
            o.reps = std::max(1, std::atoi(value().c_str()));
        else if (a == "--quiet-ms")
            o.quietMs = std::max(10, std::atoi(value().c_str()));
        else if (a == "--own-display")
            o.ownDisplay = true;
        else if (a == "--no-callgrind")
            o.callgrind = false;
        else if (a == "--details")
            o.details = true;
        else if (a == "--trace")
            o.trace = true;
        else if (a == "--only")
            o.only = value();
        else if (a == "--probe") {
            Point p;
            if (std::sscanf(value().c_str(), "%d,%d", &p.x, &p.y) != 2) {
                Usage();
                return std::nullopt;
            }
            o.probe = p;
        } else {
            Usage();
            return std::nullopt;
        }
    }
    if (o.program.empty() || o.floor.empty()) {
        Usage();
        return std::nullopt;
    }
    if (o.programStartup.empty() || o.floorStartup.empty())
        o.callgrind = false;
    return o;
}

// ---- Child processes -------------------------------------------------------------------------

// Starts exe without a shell; the child dies with this process. Output goes to log.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
            int keepFd = -1) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    for (const std::string& e : env) {
        const auto eq = e.find('=');
        if (eq == std::string::npos)
            unsetenv(e.c_str());
        else
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
        close(out);
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) {
        dup2(null, 0);
        close(null);
    }
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits up to timeout for the child; gives whether it ended.
bool WaitFor(pid_t pid, std::chrono::milliseconds timeout, int* status = nullptr) {
    const auto deadline = Clock::now() + timeout;
    int s = 0;
    while (true) {
        const pid_t r = waitpid(pid, &s, WNOHANG);
        if (r == pid) {
            if (status)
                *status = s;
            return true;
        }
        if (r < 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!WaitFor(pid, std::chrono::milliseconds(2000))) {
        kill(pid, SIGKILL);
        WaitFor(pid, std::chrono::milliseconds(2000));
    }
}

// ---- The X server of our own -----------------------------------------------------------------

struct OwnServer {
    pid_t pid = -1;
    std::string display;

    bool Start(const std::string& log) {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                     "tcp", "-noreset"},
                    {}, log, fds[1]);
        close(fds[1]);
        std::string number;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (number.empty() || number.back() != '\n') {
            const int left = static_cast<int>(std::max<double>(0, Ms(deadline - Clock::now())));
            pollfd p{fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, left);
            if (ready < 0 && errno == EINTR)
                continue;
            char buffer[16];
            const ssize_t got = ready > 0 ? read(fds[0], buffer, sizeof buffer) : 0;
            if (got <= 0) {
                close(fds[0]);
                Stop(pid);
                pid = -1;
                return false;
            }
            number.append(buffer, static_cast<std::size_t>(got));
        }
        close(fds[0]);
        number.pop_back();
        display = ":" + number;
        return true;
    }
    ~OwnServer() { Stop(pid); }
};

// ---- Memory ----------------------------------------------------------------------------------

struct Memory {
    long rssKiB = -1;
    long privateKiB = -1; // Private_Clean + Private_Dirty
};

Memory ReadMemory(pid_t pid) {
    Memory m;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    long priv = 0;
    int privSeen = 0;
    // After the heading line, "Name:   value kB" lines.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        if (!(fields >> key >> value))
            continue;
        if (key == "Rss:")
            m.rssKiB = value;
        else if (key == "Private_Clean:" || key == "Private_Dirty:") {
            priv += value;
            ++privSeen;
        }
    }
    if (privSeen == 2)
        m.privateKiB = priv;
    return m;
}

// ---- The connection --------------------------------------------------------------------------

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class XConn {
public:
    Display* dpy = nullptr;
    Window root = 0;
    int damageEvent = 0;

    bool Open(const std::string& display, std::string* error) {
        XSetErrorHandler(IgnoreXError);
        dpy = XOpenDisplay(display.c_str());
        if (!dpy) {
            *error = "cannot open display " + display;
            return false;
        }
        int damageError = 0, e = 0, er = 0, major = 0, minor = 0;
        if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
            *error = "the X server has no DAMAGE extension";
            return false;
        }
        if (!XTestQueryExtension(dpy, &e, &er, &major, &minor)) {
            *error = "the X server has no XTEST extension";
            return false;
        }
        root = DefaultRootWindow(dpy);
        XSelectInput(dpy, root, SubstructureNotifyMask);
        XSync(dpy, False);
        return true;
    }

    ~XConn() {
        if (dpy)
            XCloseDisplay(dpy);
    }

    // The next event, waiting until deadline; at is when it was taken from the connection.
    bool Next(XEvent& ev, Clock::time_point deadline, Clock::time_point* at) {
        while (true) {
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
            if (r < 0 && errno != EINTR)
                return false;
        }
    }

    bool IsDamage(const XEvent& ev) const { return ev.type == damageEvent + XDamageNotify; }

    void Sync() { XSync(dpy, False); }
};

// ---- Statistics ------------------------------------------------------------------------------

struct Stats {
    double median = 0, min = 0, max = 0;
    int n = 0;
};

Stats Summarise(std::vector<double> v) {
    Stats s;
    s.n = static_cast<int>(v.size());
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.min = v.front();
    s.max = v.back();
    return s;
}

// ---- Start-up --------------------------------------------------------------------------------

struct StartupSample {
    bool ok = false;
    bool late = false; // the window was already mapped when the driver saw it
    double mapMs = 0;
    double frameMs = 0;
    Memory memory;
};

std::vector<std::string> ProgramEnv(const std::string& display) {
    return {"DISPLAY=" + display,          "QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORMTHEME",
            "QT_STYLE_OVERRIDE",           "QT_SCALE_FACTOR",     "QT_SCREEN_SCALE_FACTORS",
            "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI",         "MIVELO_FLOOR_LABELS"};
}

// A program under watch: its main window and the damage object on it.
struct Watched {
    pid_t pid = -1;
    Window window = 0;
    Damage damage = 0;
    Clock::time_point start, mapped, firstFrame;
    bool late = false;
};

void Drain(XConn& x) {
    x.Sync();
    while (XPending(x.dpy) > 0) {
        XEvent ev;
        XNextEvent(x.dpy, &ev);
    }
}

// Starts exe and follows it to the first frame of its main window. Every window created on the
// root gets a damage object before it can be mapped, so nothing drawn into it is missed; the main
// window is the first of them to be mapped.
std::optional<Watched> StartWatched(XConn& x, const std::string& exe, const std::string& display,
                                    const std::string& log, const std::vector<std::string>& extraEnv = {}) {
    Drain(x);
    std::map<Window, Damage> candidates;
    Watched w;
    w.start = Clock::now();
    std::vector<std::string> env = ProgramEnv(display);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    w.pid = Spawn({exe}, env, log);
    const auto deadline = w.start + std::chrono::seconds(20);
    XEvent ev;
    Clock::time_point at;
    bool done = false;
    while (!done && x.Next(ev, deadline, &at)) {
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == x.root) {
            const Window win = ev.xcreatewindow.window;
            XSelectInput(x.dpy, win, StructureNotifyMask);
            candidates[win] = XDamageCreate(x.dpy, win, XDamageReportRawRectangles);
            XWindowAttributes a;
            if (XGetWindowAttributes(x.dpy, win, &a) && a.map_state != IsUnmapped)
                w.late = true;
        } else if (ev.type == MapNotify && w.window == 0 && candidates.count(ev.xmap.window)) {
            w.window = ev.xmap.window;
            w.mapped = at;
        } else if (x.IsDamage(ev)) {
            const auto* de = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
            if (w.window != 0 && de->drawable == w.window) {
                w.firstFrame = at;
                done = true;
            }
        }
    }
    for (auto& [win, dmg] : candidates)
        if (win != w.window)
            XDamageDestroy(x.dpy, dmg);
    if (!done) {
        Stop(w.pid);
        return std::nullopt;
    }
    w.damage = candidates[w.window];
    return w;
}

// Reads damage until none has come for quiet; gives when the last one came (or nothing).
std::optional<Clock::time_point> WaitQuiet(XConn& x, const Watched& w, std::chrono::milliseconds quiet,
                                           std::chrono::milliseconds limit,
                                           const std::function<void(const XRectangle&)>& onRect = {}) {
    const auto start = Clock::now();
    std::optional<Clock::time_point> last;
    XEvent ev;
    Clock::time_point at;
    while (true) {
        const auto deadline = std::min((last ? *last : start) + quiet, start + limit);
        if (!x.Next(ev, deadline, &at))
            return last;
        if (x.IsDamage(ev)) {
            const auto* de = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
            if (de->drawable == w.window) {
                last = at;
                if (onRect)
                    onRect(de->area);
            }
        }
    }
}

void Finish(XConn& x, Watched& w) {
    Stop(w.pid);
    w.pid = -1;
    Drain(x);
}

StartupSample RunStartup(XConn& x, const std::string& exe, const std::string& display,
                         const std::string& log) {
    StartupSample s;
    auto w = StartWatched(x, exe, display, log);
    if (!w)
        return s;
    s.ok = true;
    s.late = w->late;
    s.mapMs = Ms(w->mapped - w->start);
    s.frameMs = Ms(w->firstFrame - w->start);
    // "Once shown": after the first frame and whatever follows it right away.
    WaitQuiet(x, *w, std::chrono::milliseconds(300), std::chrono::milliseconds(3000));
    s.memory = ReadMemory(w->pid);
    Finish(x, *w);
    return s;
}

// CPU time (user + system) of a run of a start-up executable, which ends after its first frame.
std::optional<double> RunStartupCpu(const std::string& exe, const std::string& display,
                                    const std::string& log) {
    const pid_t pid = Spawn({exe}, ProgramEnv(display), log);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (true) {
        int status = 0;
        rusage ru{};
        const pid_t r = wait4(pid, &status, WNOHANG, &ru);
        if (r == pid) {
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                return std::nullopt;
            const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
            return ms(ru.ru_utime) + ms(ru.ru_stime);
        }
        if (r < 0)
            return std::nullopt;
        if (Clock::now() >= deadline) {
            Stop(pid);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// ---- Interaction -----------------------------------------------------------------------------

// The controls whose areas the repaints are held against, in window (client) coordinates with the
// selector panel at its start position. Listed topmost first where they overlap.
struct Control {
    const char* name;
    Rect r;
};

Rect InPanel(int x, int y, int w, int h) {
    return {kPanel.x + x, kPanel.y + y, w, h};
}

const std::vector<Control>& Controls() {
    static const std::vector<Control> list = {
        {"QueInk", InPanel(100, 92, 26, 23)},   {"QuePap", InPanel(80, 78, 26, 19)},
        {"EdtRed", InPanel(125, 28, 26, 14)},   {"EdtGreen", InPanel(125, 43, 26, 14)},
        {"EdtBlue", InPanel(125, 58, 26, 14)},  {"BarRed", InPanel(154, 30, 70, 10)},
        {"BarGre", InPanel(154, 45, 70, 10)},   {"BarBlu", InPanel(154, 60, 70, 10)},
        {"GrayBar", InPanel(135, 102, 85, 12)}, {"GiroCor", InPanel(80, 100, 17, 15)},
        {"OkCor", InPanel(10, 95, 36, 20)},     {"FecCor", InPanel(5, 5, 15, 15)},
        {"BarCor", InPanel(20, 5, 276, 15)},    {"CorBas", InPanel(11, 25, 64, 64)},
        {"BevCor1", InPanel(10, 24, 66, 66)},   {"TruCor", InPanel(231, 25, 64, 64)},
        {"BevCor2", InPanel(230, 24, 66, 66)},  {"LabRed", InPanel(78, 28, 43, 16)},
        {"LabGreen", InPanel(78, 43, 43, 16)},  {"LabBlue", InPanel(78, 58, 43, 16)},
        {"GrayPic", InPanel(135, 89, 84, 8)},   {"Mivelo (panel face)", InPanel(0, 0, 304, 122)},
        {"SpeedButton1", {10, 90, 86, 16}},     {"LabTest", {250, 40, 231, 71}},
    };
    return list;
}

std::optional<Rect> ControlRect(const std::string& name) {
    for (const Control& c : Controls())
        if (name == c.name)
            return c.r;
    return std::nullopt;
}

// A set of pixels of the window.
class PixelSet {
public:
    PixelSet(int w, int h) : w_(w), h_(h), bits_(static_cast<std::size_t>(w * h), 0) {}
    void Add(Rect r) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, w_), y1 = std::min(r.y + r.h, h_);
        for (int y = y0; y < y1; ++y)
            std::fill(bits_.begin() + y * w_ + x0, bits_.begin() + y * w_ + std::max(x0, x1), 1);
    }
    void Add(const PixelSet& o) {
        for (std::size_t i = 0; i < bits_.size(); ++i)
            bits_[i] |= o.bits_[i];
    }
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && bits_[y * w_ + x]; }
    long Count() const { return std::count(bits_.begin(), bits_.end(), 1); }
    long CountOutside(const PixelSet& o) const {
        long n = 0;
        for (std::size_t i = 0; i < bits_.size(); ++i)
            n += bits_[i] && !o.bits_[i];
        return n;
    }
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    int w_, h_;
    std::vector<std::uint8_t> bits_;
};

struct Measure {
    bool repainted = false;
    double ms = 0;      // input to the last repaint before the quiet period
    double firstMs = 0; // input to the first repaint
    int reports = 0;    // damage reports received
    std::string label;  // which input event
    PixelSet pixels;    // repainted
    PixelSet changed;   // whose colour differs afterwards
    std::vector<Rect> rects;
    explicit Measure(int w, int h) : pixels(w, h), changed(w, h) {}
};

class Session {
public:
    Session(XConn& x, const Options& o) : x_(x), o_(o) {}

    bool Start(const std::string& exe, const std::string& display, const std::string& log, std::string* error,
               const std::vector<std::string>& extraEnv = {}) {
        auto w = StartWatched(x_, exe, display, log, extraEnv);
        if (!w) {
            *error = "the program's window did not appear";
            return false;
        }
        w_ = *w;
        XWindowAttributes a;
        XGetWindowAttributes(x_.dpy, w_.window, &a);
        width_ = a.width;
        height_ = a.height;
        Window child = 0;
        XTranslateCoordinates(x_.dpy, w_.window, x_.root, 0, 0, &origin_.x, &origin_.y, &child);
        Quiet();
        // Keyboard input goes to the window, and the toolkit sees it as the active window.
        XSetInputFocus(x_.dpy, w_.window, RevertToPointerRoot, CurrentTime);
        x_.Sync();
        Quiet();
        return true;
    }

    ~Session() {
        if (w_.pid > 0)
            Finish(x_, w_);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    Point PanelAt() const { return panel_; }
    void MovePanelBy(int dx, int dy) {
        panel_.x += dx;
        panel_.y += dy;
    }

    // Waits until nothing has been repainted for the quiet period.
    void Quiet() {
        WaitQuiet(x_, w_, std::chrono::milliseconds(o_.quietMs), std::chrono::milliseconds(5000));
    }

    // Sends input, then collects what is repainted until the quiet period.
    Measure Act(const std::function<void()>& input, bool compare = true) {
        Drain(x_);
        Measure m(width_, height_);
        std::vector<std::uint32_t> before;
        if (compare)
            before = Image();
        if (o_.trace)
            std::printf("[trace] %.6f input\n", WallNow());
        const auto t0 = Clock::now();
        input();
        const auto last = WaitQuiet(x_, w_, std::chrono::milliseconds(o_.quietMs),
                                    std::chrono::milliseconds(3000), [&](const XRectangle& r) {
                                        if (m.reports++ == 0)
                                            m.firstMs = Ms(Clock::now() - t0);
                                        if (o_.trace)
                                            std::printf("[trace] %.6f damage %dx%d+%d+%d\n", WallNow(),
                                                        r.width, r.height, r.x, r.y);
                                        const Rect rect{r.x, r.y, r.width, r.height};
                                        m.pixels.Add(rect);
                                        m.rects.push_back(rect);
                                    });
        if (last) {
            m.repainted = true;
            m.ms = Ms(*last - t0);
        }
        if (compare) {
            const std::vector<std::uint32_t> after = Image();
            if (after.size() == before.size() && !after.empty())
                for (int y = 0; y < height_; ++y)
                    for (int x = 0; x < width_; ++x)
                        if (before[static_cast<std::size_t>(y * width_ + x)] !=
                            after[static_cast<std::size_t>(y * width_ + x)])
                            m.changed.Add({x, y, 1, 1});
        }
        return m;
    }

    // The window's pixels, row by row (0x00RRGGBB).
    std::vector<std::uint32_t> Image() {
        std::vector<std::uint32_t> px;
        XImage* img = XGetImage(x_.dpy, w_.window, 0, 0, static_cast<unsigned>(width_),
                                static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (!img)
            return px;
        px.reserve(static_cast<std::size_t>(width_ * height_));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                px.push_back(static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFFu));
        XDestroyImage(img);
        return px;
    }

    // Pointer and keys; each reaches the server before the call returns.
    void MoveToClient(Point p) {
        XTestFakeMotionEvent(x_.dpy, DefaultScreen(x_.dpy), origin_.x + p.x, origin_.y + p.y, CurrentTime);
        x_.Sync();
    }
    void MoveToPanel(Point p) { MoveToClient({panel_.x + p.x, panel_.y + p.y}); }
    void Button(bool down) {
        XTestFakeButtonEvent(x_.dpy, 1, down ? True : False, CurrentTime);
        x_.Sync();
    }
    void Click() {
        Button(true);
        Button(false);
    }
    void KeyEvent(KeySym sym, bool down) {
        XTestFakeKeyEvent(x_.dpy, XKeysymToKeycode(x_.dpy, sym), down ? True : False, CurrentTime);
        x_.Sync();
    }
    void Key(KeySym sym) {
        KeyEvent(sym, true);
        KeyEvent(sym, false);
    }

    // Unmeasured steps of a setup: move, click, settle.
    void ClickPanel(Point p) {
        MoveToPanel(p);
        Quiet();
        Click();
        Quiet();
    }

    void Resize(int w, int h) {
        XResizeWindow(x_.dpy, w_.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        x_.Sync();
    }

    // Maps a window of the driver's own over the whole program window and unmaps it again.
    Window Cover() {
        XSetWindowAttributes a;
        a.override_redirect = True;
        a.background_pixel = WhitePixel(x_.dpy, DefaultScreen(x_.dpy));
        const Window c = XCreateWindow(x_.dpy, x_.root, origin_.x, origin_.y, static_cast<unsigned>(width_),
                                       static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(x_.dpy, c);
        x_.Sync();
        return c;
    }
    void Uncover(Window c) {
        XDestroyWindow(x_.dpy, c);
        x_.Sync();
    }

    // The colour of a pixel of the window, as (r, g, b).
    std::optional<std::array<int, 3>> Pixel(Point client) {
        XImage* img = XGetImage(x_.dpy, w_.window, client.x, client.y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return std::nullopt;
        const unsigned long p = XGetPixel(img, 0, 0);
        std::array<int, 3> c{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                             static_cast<int>(p & 0xFF)};
        XDestroyImage(img);
        return c;
    }

    // Writes the window as a binary PPM (for looking at what the benchmark saw).
    void Snapshot(const std::string& path) {
        XImage* img = XGetImage(x_.dpy, w_.window, 0, 0, static_cast<unsigned>(width_),
                                static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (!img)
            return;
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width_ << " " << height_ << "\n255\n";
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const unsigned long p = XGetPixel(img, x, y);
                const char rgb[3] = {static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                                     static_cast<char>(p & 0xFF)};
                out.write(rgb, 3);
            }
        XDestroyImage(img);
    }

private:
    XConn& x_;
    const Options& o_;
    Watched w_;
    int width_ = 0, height_ = 0;
    Point origin_;
    Point panel_ = kPanel;
};

constexpr Point kFloorLabel{20, 16}; // on the floor's label, in its client area

constexpr Point kLigaSeletor{53, 98}; // client coordinates
// Points inside the panel, relative to its corner, that the checks read.
constexpr Point kInkInside{113, 106};
constexpr Point kInTitleBar{150, 12};

struct Interaction {
    std::string name;
    std::vector<std::string> changed; // controls whose content changes
    std::string why;                  // what changes beyond the colour, where worth saying
    std::function<void(Session&)> setup;
    // The measured input events; the union of their pixels is the interaction's repaint.
    std::function<std::vector<Measure>(Session&)> act;
    std::optional<std::array<int, 3>> ink; // the ink swatch afterwards, if fixed
    bool perStep = false;                  // a drag: time per pointer step, not the slowest event
    bool dragPanel = false;                // expected area: the panel's old and new places
};

void SetInkBlack(Session& s) {
    s.ClickPanel(Cell(kCellBlack));
}

// The usual setup: black ink, the pointer resting on where the measured input goes.
std::function<void(Session&)> FromBlackAt(Point p) {
    return [p](Session& s) {
        SetInkBlack(s);
        s.MoveToPanel(p);
        s.Quiet();
    };
}

// A pixel of the panel, in the panel's coordinates.
std::optional<std::array<int, 3>> PanelPixel(Session& s, Point p) {
    return s.Pixel({kPanel.x + p.x, kPanel.y + p.y});
}

// One measured input event, labelled.
void Measured(std::vector<Measure>& m, Session& s, const char* label, const std::function<void()>& input) {
    m.push_back(s.Act(input));
    m.back().label = label;
}

// A click measured as its two input events, each answered before the next is sent, as a user's
// press and release come apart in time.
std::vector<Measure> MeasuredClick(Session& s) {
    std::vector<Measure> m;
    Measured(m, s, "press", [&] { s.Button(true); });
    Measured(m, s, "release", [&] { s.Button(false); });
    return m;
}

std::vector<Measure> MeasuredKey(Session& s, KeySym sym) {
    std::vector<Measure> m;
    Measured(m, s, "key down", [&] { s.KeyEvent(sym, true); });
    Measured(m, s, "key up", [&] { s.KeyEvent(sym, false); });
    return m;
}

// One full repaint each way: the window one pixel taller and back; each resize renders everything.
std::pair<Measure, Measure> FullRepaint(Session& s) {
    Measure grow = s.Act([&] { s.Resize(s.Width(), s.Height() + 1); }, false);
    Measure back = s.Act([&] { s.Resize(s.Width(), s.Height()); }, false);
    return {std::move(grow), std::move(back)};
}

// Each interaction's setup puts the state where the measured input makes the same change every
// time. The order matters for the keyboard focus: the arrow step takes it from the brightness bar
// (where the typed value's Tab leaves it), the thumb drag from the green bar, the brightness step
// from the red bar; a scroll bar with the focus shows a dotted frame on its thumb.
std::vector<Interaction> Interactions() {
    const std::vector<std::string> allValues{"QueInk", "EdtRed", "EdtGreen", "EdtBlue",
                                             "BarRed", "BarGre", "BarBlu"};
    std::vector<Interaction> list;

    Interaction palette;
    palette.name = "palette pick";
    palette.changed = {"QueInk", "EdtRed", "BarRed"};
    palette.why = "black to red";
    palette.setup = FromBlackAt(Cell(kCellRed));
    palette.act = MeasuredClick;
    palette.ink = std::array<int, 3>{255, 0, 0};
    list.push_back(palette);

    Interaction spectrum;
    spectrum.name = "spectrum pick";
    spectrum.changed = allValues;
    spectrum.why = "black to a light colour";
    spectrum.setup = FromBlackAt(kSpectrumPoint);
    spectrum.act = MeasuredClick;
    list.push_back(spectrum);

    Interaction arrow;
    arrow.name = "value-bar arrow step";
    arrow.changed = {"QueInk", "EdtGreen", "BarGre", "GrayBar"};
    arrow.why = "green 0 to 1; the focus frame leaves GrayBar";
    arrow.setup = FromBlackAt(kBarGreAddArrow);
    arrow.act = MeasuredClick;
    arrow.ink = std::array<int, 3>{0, 1, 0};
    list.push_back(arrow);

    Interaction thumb;
    thumb.name = "thumb drag, full range";
    thumb.changed = {"QueInk", "EdtRed", "BarRed", "BarGre"};
    thumb.why = "red 0 to 255 in 29 steps; the focus frame leaves BarGre";
    thumb.setup = FromBlackAt(kBarRedThumbAt0);
    thumb.act = [](Session& s) {
        std::vector<Measure> steps;
        Measured(steps, s, "press", [&] { s.Button(true); });
        for (int dx = 1; dx <= kBarRedThumbTravel; ++dx)
            Measured(steps, s, "move", [&] { s.MoveToPanel({kBarRedThumbAt0.x + dx, kBarRedThumbAt0.y}); });
        Measured(steps, s, "release", [&] { s.Button(false); });
        return steps;
    };
    thumb.ink = std::array<int, 3>{255, 0, 0};
    thumb.perStep = true;
    list.push_back(thumb);

    Interaction gray;
    gray.name = "brightness step";
    gray.changed = allValues;
    gray.changed.push_back("GrayBar");
    gray.why = "all three 0 to 1";
    gray.setup = FromBlackAt(kGrayBarAddArrow);
    gray.act = MeasuredClick;
    gray.ink = std::array<int, 3>{1, 1, 1};
    list.push_back(gray);

    Interaction swap;
    swap.name = "swap";
    swap.changed = allValues;
    swap.changed.push_back("QuePap");
    swap.changed.push_back("GiroCor");
    swap.why = "black ink, white paper; the button is drawn down and up";
    swap.setup = [](Session& s) {
        s.ClickPanel(Cell(kCellWhite));
        s.ClickPanel(kGiroCor);
        SetInkBlack(s);
        s.MoveToPanel(kGiroCor);
        s.Quiet();
    };
    swap.act = MeasuredClick;
    swap.ink = std::array<int, 3>{255, 255, 255};
    list.push_back(swap);

    Interaction typed;
    typed.name = "typed value + Enter";
    typed.changed = {"QueInk", "BarBlu"};
    typed.why = "\"200\" in the blue box, which already shows it";
    typed.setup = [](Session& s) {
        SetInkBlack(s);
        s.ClickPanel(kEdtBlue);
        s.Key(XK_End);
        for (int i = 0; i < 4; ++i)
            s.Key(XK_BackSpace);
        s.Key(XK_2);
        s.Key(XK_0);
        s.Key(XK_0);
        // Well short of the caret's first blink after the last key.
        s.Quiet();
    };
    typed.act = [](Session& s) {
        auto m = MeasuredKey(s, XK_Return);
        // Leave the box (its exit commits the same value again) so its caret does not blink
        // through the next measurements.
        s.Key(XK_Tab);
        s.Quiet();
        return m;
    };
    typed.ink = std::array<int, 3>{0, 0, 200};
    list.push_back(typed);

    Interaction drag;
    drag.name = "panel drag, one step";
    drag.why = "8 right and 6 down, then back";
    drag.setup = [](Session& s) {
        s.MoveToPanel(kBarCorGrip);
        s.Quiet();
        s.Button(true);
        s.Quiet();
    };
    drag.act = [](Session& s) {
        std::vector<Measure> m;
        const Point grip{s.PanelAt().x + kBarCorGrip.x, s.PanelAt().y + kBarCorGrip.y};
        Measured(m, s, "move there", [&] { s.MoveToClient({grip.x + kDragDx, grip.y + kDragDy}); });
        s.MovePanelBy(kDragDx, kDragDy);
        s.Button(false);
        s.Quiet();
        // And back, so the panel is where the other interactions expect it.
        s.Button(true);
        s.Quiet();
        Measured(m, s, "move back", [&] { s.MoveToClient(grip); });
        s.MovePanelBy(-kDragDx, -kDragDy);
        s.Button(false);
        s.Quiet();
        return m;
    };
    drag.perStep = true;
    drag.dragPanel = true;
    list.push_back(drag);
    return list;
}

// The most controls that one of the interactions changes.
int BusiestInteractionControls(const std::vector<Interaction>& list) {
    std::size_t most = 1;
    for (const Interaction& in : list)
        most = std::max(most, in.changed.size());
    return static_cast<int>(most);
}

struct FloorPress {
    std::vector<double> times; // of the presses that recoloured every label
    long px = 0;               // repainted by one of them
};

// Presses on the floor's first label, with the floor showing `labels` labels; a press counts only
// when it recoloured the labels and repainted `labels` times what one label takes (`onePx`; 0 when
// that is what is being measured).
FloorPress MeasureFloorPress(XConn& x, const Options& o, const std::string& display, const std::string& log,
                             int labels, long onePx) {
    FloorPress result;
    Session f(x, o);
    std::string error;
    if (!f.Start(o.floor, display, log, &error, {"MIVELO_FLOOR_LABELS=" + std::to_string(labels)}))
        return result;
    f.MoveToClient(kFloorLabel);
    f.Quiet();
    for (int i = -1; i < 2 * o.reps; ++i) {
        const Measure press = f.Act([&] { f.Button(true); });
        f.Act([&] { f.Button(false); }, false);
        const long px = press.pixels.Count();
        if (i >= 0 && press.repainted && press.changed.Count() > 0 && (onePx == 0 || px == labels * onePx)) {
            result.times.push_back(press.ms);
            result.px = px;
        }
    }
    return result;
}

PixelSet ExpectedMask(const Interaction& in, int w, int h) {
    PixelSet m(w, h);
    for (const std::string& name : in.changed)
        if (auto r = ControlRect(name))
            m.Add(*r);
    if (in.dragPanel) {
        m.Add(InPanel(0, 0, 304, 122));
        m.Add(InPanel(kDragDx, kDragDy, 304, 122));
    }
    return m;
}

// Which controls the pixels outside the expected area belong to (topmost listed first), and how
// many of them show a different colour afterwards.
std::string Attribute(const PixelSet& got, const PixelSet& expected, const PixelSet& changed) {
    std::map<std::string, std::pair<long, long>> byControl;
    for (int y = 0; y < got.Height(); ++y)
        for (int x = 0; x < got.Width(); ++x) {
            if (!got.At(x, y) || expected.At(x, y))
                continue;
            std::string owner = "window outside the panel";
            for (const Control& c : Controls())
                if (x >= c.r.x && y >= c.r.y && x < c.r.x + c.r.w && y < c.r.y + c.r.h) {
                    owner = c.name;
                    break;
                }
            auto& [n, differ] = byControl[owner];
            ++n;
            differ += changed.At(x, y);
        }
    std::string s;
    for (const auto& [name, counts] : byControl)
        s += (s.empty() ? "" : ", ") + name + " " + std::to_string(counts.first) + " px (" +
             std::to_string(counts.second) + " of them changed colour)";
    return s;
}

std::string RectList(const std::vector<Rect>& rects) {
    std::vector<std::string> seen;
    for (const Rect& r : rects) {
        const std::string t = std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) +
                              "+" + std::to_string(r.y);
        if (std::find(seen.begin(), seen.end(), t) == seen.end())
            seen.push_back(t);
    }
    std::string s;
    for (const std::string& t : seen)
        s += (s.empty() ? "" : " ") + t;
    return s;
}

// ---- Callgrind -------------------------------------------------------------------------------

// One profile file: the name the program gave its dump (empty for the final one) and its total.
struct Dump {
    std::string name;
    long long total = 0;
};

std::optional<Dump> ReadDump(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    Dump d;
    const std::string trigger = "desc: Trigger: Client Request: ";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(trigger, 0) == 0)
            d.name = line.substr(trigger.size());
        for (const char* key : {"totals:", "summary:"}) {
            if (line.rfind(key, 0) == 0) {
                d.total = std::atoll(line.c_str() + std::strlen(key));
                return d;
            }
        }
    }
    return std::nullopt;
}

// Total instructions of the first dump (start-up up to the first frame), or of the whole run when
// the program made no dump of its own.
std::optional<long long> CallgrindTotal(const std::string& base) {
    for (const std::string& path : {base + ".1", base})
        if (const auto d = ReadDump(path))
            return d->total;
    return std::nullopt;
}

// The interaction counts: each dump named "name|units" holds the instructions of that many units
// (repetitions or pointer steps) of one interaction; the others (warm-up rounds) are left out.
struct Counted {
    std::string name;
    double perUnit = 0;
};

std::vector<Counted> InteractionCounts(const std::string& base) {
    std::vector<Counted> out;
    for (int n = 1;; ++n) {
        const auto d = ReadDump(base + "." + std::to_string(n));
        if (!d)
            break;
        const auto bar = d->name.rfind('|');
        if (bar == std::string::npos)
            continue;
        const int units = std::atoi(d->name.c_str() + bar + 1);
        if (units > 0)
            out.push_back({d->name.substr(0, bar), static_cast<double>(d->total) / units});
    }
    return out;
}

// ---- Printing --------------------------------------------------------------------------------

std::string Fixed(double v, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string Range(const Stats& s, int decimals) {
    return Fixed(s.median, decimals) + " (" + Fixed(s.min, decimals) + "-" + Fixed(s.max, decimals) + ")";
}

std::string Verdict(double ratio, double target) {
    return ratio <= target ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = ParseOptions(argc, argv);
    if (!parsed)
        return 2;
    const Options o = *parsed;
    mkdir(o.workDir.c_str(), 0755);
    const std::string log = o.workDir + "/programs.log";
    std::remove(log.c_str());

    OwnServer server;
    std::string display;
    const char* env = std::getenv("DISPLAY");
    if (o.ownDisplay || !env || !*env) {
        if (!server.Start(o.workDir + "/xvfb.log")) {
            std::fprintf(stderr, "cannot start Xvfb (see %s/xvfb.log)\n", o.workDir.c_str());
            return 1;
        }
        display = server.display;
    } else {
        display = env;
    }

    XConn x;
    std::string error;
    if (!x.Open(display, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The pointer away from where the windows come up.
    XTestFakeMotionEvent(x.dpy, DefaultScreen(x.dpy), 1000, 750, CurrentTime);
    x.Sync();

    std::printf("Mivelo benchmarks on display %s%s; %d start-ups of each program, alternating; "
                "interactions repeated %d times; quiet period %d ms\n",
                display.c_str(), server.pid > 0 ? " (own Xvfb 1024x768x24)" : "", o.runs, o.reps, o.quietMs);
    std::fflush(stdout);

    // ---- Start-up, alternating; one unrecorded start of each first, so both find warm caches.
    RunStartup(x, o.program, display, log);
    RunStartup(x, o.floor, display, log);
    std::vector<double> frame[2], mapped[2], rss[2], priv[2], pairRatio;
    int late = 0, failed = 0;
    for (int i = 0; i < o.runs; ++i) {
        double pair[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const int which = (i % 2 == 0) ? k : 1 - k;
            const StartupSample s = RunStartup(x, which == 0 ? o.program : o.floor, display, log);
            if (!s.ok) {
                ++failed;
                continue;
            }
            // A window mapped before its damage object existed may have drawn unseen; such a
            // start-up is left out.
            if (s.late) {
                ++late;
                continue;
            }
            pair[which] = s.frameMs;
            frame[which].push_back(s.frameMs);
            mapped[which].push_back(s.mapMs);
            rss[which].push_back(static_cast<double>(s.memory.rssKiB));
            priv[which].push_back(static_cast<double>(s.memory.privateKiB));
        }
        if (pair[0] > 0 && pair[1] > 0)
            pairRatio.push_back(pair[0] / pair[1]);
    }
    // CPU time of the start-up executables, alternating likewise: less sensitive than the wall
    // clock to what else the machine is doing.
    std::vector<double> cpu[2];
    if (!o.programStartup.empty() && !o.floorStartup.empty()) {
        for (int i = 0; i < o.runs; ++i)
            for (int k = 0; k < 2; ++k) {
                const int which = (i % 2 == 0) ? k : 1 - k;
                if (auto ms = RunStartupCpu(which == 0 ? o.programStartup : o.floorStartup, display, log))
                    cpu[which].push_back(*ms);
            }
    }
    const Stats fP = Summarise(frame[0]), fF = Summarise(frame[1]);
    const Stats mP = Summarise(mapped[0]), mF = Summarise(mapped[1]);
    const Stats rP = Summarise(rss[0]), rF = Summarise(rss[1]);
    const Stats pP = Summarise(priv[0]), pF = Summarise(priv[1]);

    std::printf("\n%-37s %-22s %-22s %-13s %s\n", "Start-up (median, min-max)", "mivelo", "floor",
                "mivelo/floor", "target");
    auto row = [](const char* what, const Stats& a, const Stats& b, int dec, const char* target, double t) {
        const double ratio = b.median > 0 ? a.median / b.median : 0;
        std::printf("  %-35s %-22s %-22s %-13s %-8s %s\n", what, Range(a, dec).c_str(), Range(b, dec).c_str(),
                    Fixed(ratio, 3).c_str(), target, t > 0 ? Verdict(ratio, t).c_str() : "");
    };
    row("window mapped, ms", mP, mF, 1, "", 0);
    row("first frame drawn, ms", fP, fF, 1, "<= 1.15", 1.15);
    const Stats pr = Summarise(pairRatio);
    std::printf("  %-35s %-22s %-22s %-13s\n", "  ratio of each adjacent pair", "", "",
                (Fixed(pr.median, 3) + " (" + Fixed(pr.min, 2) + "-" + Fixed(pr.max, 2) + ")").c_str());
    if (!cpu[0].empty() && !cpu[1].empty())
        row("CPU, first frame and exit, ms", Summarise(cpu[0]), Summarise(cpu[1]), 1, "", 0);
    row("Rss once shown, KiB", rP, rF, 0, "", 0);
    row("private once shown, KiB", pP, pF, 0, "<= 1.30", 1.30);
    std::printf(
        "  (first frame: process start to the first damage report of the main window; memory from\n"
        "  smaps_rollup once the window is quiet, private = Private_Clean + Private_Dirty; CPU: user +\n"
        "  system time of the *_startup executables, which end right after their first frame)\n");
    if (late || failed)
        std::printf(
            "  (left out: %d start-ups that failed, %d whose window was mapped before the driver saw it)\n",
            failed, late);
    std::fflush(stdout);

    // ---- The floor's answer to a press on its label, which only recolours the label: what the
    // toolkit and the X server take for the smallest repaint that input can cause. And the same
    // with as many labels recoloured at once as the busiest interaction changes controls.
    std::vector<Interaction> list = Interactions();
    FloorPress floorPress, floorPressMany;
    const int manyLabels = BusiestInteractionControls(list);
    if (!o.probe) {
        floorPress = MeasureFloorPress(x, o, display, log, 1, 0);
        if (!floorPress.times.empty())
            floorPressMany = MeasureFloorPress(x, o, display, log, manyLabels, floorPress.px);
    }

    // ---- Interaction
    Session s(x, o);
    if (!s.Start(o.program, display, log, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (o.probe) {
        // Any program: clicks at one point of its window, each event measured on its own.
        std::vector<double> press, release;
        long px = 0;
        s.MoveToClient(*o.probe);
        s.Quiet();
        for (int i = 0; i < 10 * o.reps; ++i) {
            const auto m = MeasuredClick(s);
            if (m[0].repainted)
                press.push_back(m[0].ms);
            if (m[1].repainted)
                release.push_back(m[1].ms);
            px = m[0].pixels.Count() + m[1].pixels.Count();
        }
        const auto [grow, back] = FullRepaint(s);
        std::printf(
            "probe at %d,%d: press %s ms (n=%d), release %s ms (n=%d), %ld px; resize %.2f / %.2f ms\n",
            o.probe->x, o.probe->y, Range(Summarise(press), 2).c_str(), static_cast<int>(press.size()),
            Range(Summarise(release), 2).c_str(), static_cast<int>(release.size()), px, grow.ms, back.ms);
        return 0;
    }
    s.MoveToClient(kLigaSeletor);
    s.Quiet();
    s.Click();
    s.Quiet();
    const auto teal = PanelPixel(s, kInTitleBar);
    if (!teal || (*teal)[0] != 0 || (*teal)[1] != 128 || (*teal)[2] != 128) {
        std::fprintf(stderr, "the selector panel did not open (title bar not teal)\n");
        s.Snapshot(o.workDir + "/panel-not-open.ppm");
        return 1;
    }
    s.Snapshot(o.workDir + "/panel-open.ppm");

    if (!o.only.empty())
        std::erase_if(list, [&](const Interaction& in) { return in.name.find(o.only) == std::string::npos; });
    struct Result {
        std::vector<double> times, firsts;       // per repetition (slowest event) or per drag step
        std::vector<long> unionPx;               // per repetition
        std::optional<PixelSet> pixels, changed; // the first recorded repetition's
        std::vector<Measure> firstEvents;        // and its input events
        int checksOk = 0, checksDone = 0;
    };
    std::vector<Result> results(list.size());
    std::vector<double> fullResize, fullResizeFirst, fullExpose;
    long fullResizePx = 0, fullExposePx = 0;

    // Round -1 is not recorded: it brings every control into the state the recorded rounds start
    // from (the focus where the last interaction leaves it, caches filled).
    for (int rep = -1; rep < o.reps; ++rep) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Interaction& in = list[i];
            Result& r = results[i];
            in.setup(s);
            if (o.trace)
                std::printf("[trace] %.6f begin %s\n", WallNow(), in.name.c_str());
            std::vector<Measure> got = in.act(s);
            if (rep < 0)
                continue;
            PixelSet u(s.Width(), s.Height());
            PixelSet changed(s.Width(), s.Height());
            const Measure* slowest = nullptr;
            for (const Measure& m : got) {
                u.Add(m.pixels);
                changed.Add(m.changed);
                if (!m.repainted)
                    continue;
                if (in.perStep) {
                    r.times.push_back(m.ms);
                    r.firsts.push_back(m.firstMs);
                } else if (!slowest || m.ms > slowest->ms) {
                    slowest = &m;
                }
            }
            if (slowest) {
                r.times.push_back(slowest->ms);
                r.firsts.push_back(slowest->firstMs);
            }
            r.unionPx.push_back(u.Count());
            if (!r.pixels) {
                r.pixels = u;
                r.changed = changed;
                r.firstEvents = got;
            }
            ++r.checksDone;
            if (in.ink) {
                if (PanelPixel(s, kInkInside) == in.ink)
                    ++r.checksOk;
            } else if (!in.dragPanel) {
                const auto c = PanelPixel(s, kInkInside);
                if (c && *c != std::array<int, 3>{0, 0, 0})
                    ++r.checksOk;
            } else {
                const auto t = PanelPixel(s, kInTitleBar);
                if (t && (*t)[1] == 128)
                    ++r.checksOk;
            }
        }
        if (o.trace)
            std::printf("[trace] %.6f begin full repaint\n", WallNow());
        const auto [grow, back] = FullRepaint(s);
        if (rep < 0)
            continue;
        for (const Measure* m : {&grow, &back})
            if (m->repainted) {
                fullResize.push_back(m->ms);
                fullResizeFirst.push_back(m->firstMs);
            }
        fullResizePx = back.pixels.Count();
        // For comparison: covered and uncovered, which the toolkit answers from its backing store.
        const Window cover = s.Cover();
        s.Quiet();
        const Measure exposed = s.Act([&] { s.Uncover(cover); }, false);
        if (exposed.repainted)
            fullExpose.push_back(exposed.ms);
        fullExposePx = exposed.pixels.Count();
    }
    s.Snapshot(o.workDir + "/after-interactions.ppm");

    const Stats full = Summarise(fullResize);
    const auto shareOfFull = [&](double ms) { return full.median > 0 ? ms / full.median : 0; };
    const Stats fullFirst = Summarise(fullResizeFirst);
    const Stats expose = Summarise(fullExpose);
    std::printf("\nInteraction (selector panel open; window %dx%d = %d px)\n", s.Width(), s.Height(),
                s.Width() * s.Height());
    std::printf(
        "  reference, full repaint by resize: %s ms, first repaint after %s ms, %ld px repainted (n=%d)\n",
        Range(full, 2).c_str(), Fixed(fullFirst.median, 2).c_str(), fullResizePx, full.n);
    std::printf("  for comparison, uncover (blit from the backing store): %s ms, %ld px (n=%d)\n",
                Range(expose, 2).c_str(), fullExposePx, expose.n);
    if (!floorPress.times.empty()) {
        const Stats fp = Summarise(floorPress.times);
        std::printf(
            "  for comparison, the floor recolouring its one label on a press: %s ms, %ld px (n=%d),\n"
            "    %s of the full repaint above\n",
            Range(fp, 2).c_str(), floorPress.px, fp.n, Fixed(shareOfFull(fp.median), 2).c_str());
        if (!floorPressMany.times.empty()) {
            const Stats fm = Summarise(floorPressMany.times);
            std::printf(
                "  and recolouring %d labels at once, as many controls as the busiest interaction changes:\n"
                "    %s ms, %ld px (n=%d), %s of the full repaint above\n",
                manyLabels, Range(fm, 2).c_str(), floorPressMany.px, fm.n,
                Fixed(shareOfFull(fm.median), 2).c_str());
        } else {
            std::printf("  (the floor with %d labels did not repaint all of them on a press; left out)\n",
                        manyLabels);
        }
    }
    std::printf("\n  %-22s %9s %9s %9s %7s  %-22s %5s %6s  %-6s %-6s %s\n", "interaction", "repainted",
                "changed", "controls", "extra", "time ms (median, min-max)", "/full", "1st ms", "pixels",
                "time", "check");
    std::printf("  %-22s %9s %9s %9s %7s  %-22s %5s %6s  %-6s %-6s %s\n", "", "px", "px", "px", "px", "", "",
                "", "", "<=0.5", "");
    std::vector<std::string> notes;
    // Repaints outside the changed controls and wrong results repeat exactly, unlike the times: a
    // run that finds any ends with an error once the table is out.
    int faults = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Interaction& in = list[i];
        const Result& r = results[i];
        const Stats t = Summarise(r.times);
        const Stats first = Summarise(r.firsts);
        const PixelSet expected = ExpectedMask(in, s.Width(), s.Height());
        const PixelSet& got = *r.pixels;
        const long extra = got.CountOutside(expected);
        const auto [lo, hi] = std::minmax_element(r.unionPx.begin(), r.unionPx.end());
        std::string px = std::to_string(got.Count());
        if (*lo != *hi)
            px += " (" + std::to_string(*lo) + "-" + std::to_string(*hi) + ")";
        const double ratio = shareOfFull(t.median);
        std::printf("  %-22s %9s %9ld %9ld %7ld  %-22s %5s %6s  %-6s %-6s %d/%d\n", in.name.c_str(),
                    px.c_str(), r.changed->Count(), expected.Count(), extra, Range(t, 2).c_str(),
                    Fixed(ratio, 2).c_str(), Fixed(first.median, 2).c_str(), extra == 0 ? "met" : "MISSED",
                    Verdict(ratio, 0.5).c_str(), r.checksOk, r.checksDone);
        if (extra > 0 || r.checksOk != r.checksDone)
            ++faults;
        if (extra > 0)
            notes.push_back(in.name + ": " + std::to_string(extra) + " px outside the changed controls, in " +
                            Attribute(got, expected, *r.changed));
        if (o.details || extra > 0)
            for (const Measure& m : r.firstEvents)
                if (m.repainted && (o.details || m.pixels.CountOutside(expected) > 0))
                    notes.push_back("    " + (o.details ? in.name + ", " : std::string()) + m.label + " (" +
                                    Fixed(m.ms, 2) + " ms), rectangles WxH+X+Y: " + RectList(m.rects));
    }
    std::printf("\n  What each interaction changes, and the controls counted as changing:\n");
    for (const Interaction& in : list) {
        std::string names;
        for (const std::string& n : in.changed)
            names += (names.empty() ? "" : " ") + n;
        if (in.dragPanel)
            names = "the panel's old and new places";
        std::printf("    %-22s %s: %s\n", in.name.c_str(), in.why.c_str(), names.c_str());
    }
    std::printf(
        "\n  repainted: union of the damage reported from each input event to the quiet period after it;\n"
        "  changed: pixels whose colour differs afterwards; controls: area of the controls above; extra:\n"
        "  repainted outside them; time: input event to the last repaint before the quiet period, for a\n"
        "  click or key its slower event (press and release are sent apart, each after the quiet\n"
        "  period), for the drags each pointer step; 1st ms: to the first repaint; check: repetitions\n"
        "  after which the ink swatch (or the panel's title bar) showed what it should.\n");
    if (!notes.empty()) {
        std::printf("\n  Repaints beyond the controls that changed:\n");
        for (const std::string& n : notes)
            std::printf("  %s\n", n.c_str());
    }
    std::fflush(stdout);

    // ---- Instruction counts
    if (o.callgrind) {
        std::printf(
            "\nInstructions to the first frame (valgrind --tool=callgrind of mivelo_bench_startup and "
            "mivelo_floor_startup)\n");
        std::fflush(stdout);
        struct Run {
            std::string exe, out;
            pid_t pid;
        };
        std::vector<Run> runs = {{o.programStartup, o.workDir + "/callgrind.mivelo.out", -1},
                                 {o.floorStartup, o.workDir + "/callgrind.floor.out", -1}};
        for (Run& r : runs) {
            std::remove(r.out.c_str());
            std::remove((r.out + ".1").c_str());
            auto envList = ProgramEnv(display);
            r.pid = Spawn({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + r.out, r.exe}, envList,
                          o.workDir + "/callgrind.log");
        }
        for (Run& r : runs)
            if (!WaitFor(r.pid, std::chrono::seconds(180)))
                Stop(r.pid);
        const auto a = CallgrindTotal(runs[0].out), b = CallgrindTotal(runs[1].out);
        if (a && b) {
            std::printf("  %-35s %-22s %-22s %-13s\n", "Ir", std::to_string(*a).c_str(),
                        std::to_string(*b).c_str(),
                        Fixed(static_cast<double>(*a) / static_cast<double>(*b), 3).c_str());
            std::printf("  (profiles: %s.1, %s.1; callgrind_annotate shows where they go)\n",
                        runs[0].out.c_str(), runs[1].out.c_str());
        } else {
            std::printf("  callgrind gave no totals (see %s/callgrind.log)\n", o.workDir.c_str());
        }
    }
    if (o.callgrind && !o.interactions.empty()) {
        std::printf(
            "\nInstructions of each interaction (valgrind --tool=callgrind of mivelo_bench_interactions,\n"
            "Qt's offscreen platform: the program's own handling and painting, without the X server)\n");
        std::fflush(stdout);
        const std::string out = o.workDir + "/callgrind.interactions.out";
        // The dumps of an earlier run, numbered from 1, would be read as this run's.
        for (int n = 1; std::remove((out + "." + std::to_string(n)).c_str()) == 0; ++n) {
        }
        std::remove(out.c_str());
        const pid_t pid = Spawn({"valgrind", "--tool=callgrind", "--collect-atstart=no",
                                 "--callgrind-out-file=" + out, o.interactions},
                                {"QT_QPA_PLATFORM=offscreen"}, o.workDir + "/callgrind.log");
        int status = 0;
        const bool ended = WaitFor(pid, std::chrono::seconds(300), &status);
        if (!ended)
            Stop(pid);
        const std::vector<Counted> counts = InteractionCounts(out);
        const auto fullCount = std::find_if(counts.begin(), counts.end(),
                                            [](const Counted& c) { return c.name == "full repaint"; });
        if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || fullCount == counts.end()) {
            std::printf("  the counting run failed (see %s/callgrind.log)\n", o.workDir.c_str());
        } else {
            std::printf("  %-22s %12s %7s\n", "", "Ir", "/full");
            for (const Counted& c : counts)
                std::printf("  %-22s %12.0f %7s\n", c.name.c_str(), c.perUnit,
                            Fixed(c.perUnit / fullCount->perUnit, 3).c_str());
            std::printf(
                "  (each click or key: press and release; each drag step: one pointer event; full repaint:\n"
                "  a one-pixel resize, as above; every repetition checked afterwards; profiles: %s.N)\n",
                out.c_str());
        }
    }
    if (faults > 0) {
        std::fprintf(stderr, "bench: %d interaction(s) repainted outside their controls or ended wrong\n",
                     faults);
        return 3;
    }
    return 0;
}
