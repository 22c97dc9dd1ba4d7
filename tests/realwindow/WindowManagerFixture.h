#pragma once
// The window-manager scenarios' common ground: what a task bar and a window's frame ask of a
// window manager, the window managers run, and the fixture that starts a fresh X server, another
// program's window, a window manager and the program for each scenario, and reads the window.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "ProgramUnderTest.h"
#include "VirtualServer.h"
#include "WindowPoints.h"
#include "XSession.h"

namespace windowmanager {

using namespace std::chrono_literals;
using namespace xsupport;
using namespace windowpoints;
using realwindow::ProgramUnderTest;

// Another program's window, away from the form, and a spot in it that does nothing when clicked.
constexpr Rect kOther{650, 450, 300, 120};
constexpr Point kInOther{800, 490};

inline ::Window ParentOf(Display* dpy, ::Window w) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n) == 0)
        return 0;
    if (children != nullptr)
        XFree(children);
    return parent;
}

// The frame that the window manager put the window into: the window's ancestor among the root's
// children, with its outer corner (outside its border) on the screen.
inline std::optional<Rect> FrameOf(Display* dpy, ::Window w) {
    const ::Window root = DefaultRootWindow(dpy);
    for (::Window parent = ParentOf(dpy, w); parent != root; parent = ParentOf(dpy, w)) {
        if (parent == 0)
            return std::nullopt;
        w = parent;
    }
    ::Window r = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (XGetGeometry(dpy, w, &r, &x, &y, &width, &height, &border, &depth) == 0)
        return std::nullopt;
    return Rect{x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

// Asks the window manager, as a task bar or a window's frame does: a message about the window sent
// to the root window.
inline void AskWindowManager(Display* dpy, ::Window w, const char* type, std::initializer_list<long> data) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, type, False);
    e.xclient.format = 32;
    std::copy(data.begin(), data.end(), e.xclient.data.l);
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(dpy, False);
}

constexpr long kFromATaskBar = 2; // the source a pager or task bar gives its requests

// What a task bar asks of a desktop-standard window manager when the user picks the window there.
inline void AskToActivate(Display* dpy, ::Window w) {
    AskWindowManager(dpy, w, "_NET_ACTIVE_WINDOW", {kFromATaskBar, CurrentTime});
}

// What a window's own minimise button asks of the window manager, in the way every kind honours.
inline void AskToMinimise(Display* dpy, ::Window w) {
    AskWindowManager(dpy, w, "WM_CHANGE_STATE", {IconicState});
}

// What the frame's maximise button asks of a desktop-standard window manager, and its restore.
inline void AskToMaximise(Display* dpy, ::Window w, bool maximised) {
    AskWindowManager(dpy, w, "_NET_WM_STATE",
                     {maximised ? 1 : 0, // add or remove
                      static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                      static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                      kFromATaskBar});
}

// The windows on the screen's top level that are shown: frames, and icons of minimised windows.
inline std::vector<::Window> ShownTopLevels(Display* dpy) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int n = 0;
    std::vector<::Window> shown;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n) == 0)
        return shown;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) != 0 && a.map_state == IsViewable)
            shown.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

// How a window manager gives the keyboard back to a window without a click inside it, and how the
// user brings back a minimised window.
enum class Activation {
    TaskBar,       // on request, the way the desktop standards provide; a task bar brings it back
    PointerEnters, // focus follows the pointer; a click on the window's icon brings it back
};

struct WindowManager {
    const char* name;
    std::vector<std::string> command; // program and arguments
    Activation activation;
    Point screen{1024, 768};
    Point park{1000, 740}; // where the pointer rests, away from the program's window
    // A configuration of the scenario's own, written under the home folder's configuration
    // folder, for a window manager that has one there.
    const char* configPath = nullptr;
    const char* config = nullptr;
};

inline void PrintTo(const WindowManager& wm, std::ostream* os) {
    *os << wm.name;
}

// openbox follows the desktop standards and gives the focus on a click; twm predates them and
// gives it to the window under the pointer. Both run with the configuration that their Debian
// packages install, whatever a home folder holds.
inline const WindowManager kOpenbox{
    "openbox", {"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, Activation::TaskBar};
inline const WindowManager kWindowManagers[] = {
    kOpenbox,
    {"twm", {"twm", "-f", "/etc/X11/twm/system.twmrc"}, Activation::PointerEnters},
};

class UnderAWindowManager : public testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        char dir[] = "/tmp/mivelo-wm-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr) << std::strerror(errno);
        home_ = dir;
        const WindowManager& wm = GetParam();
        park_ = wm.park;
        if (wm.config) {
            const std::filesystem::path file = home_ + "/" + wm.configPath;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << wm.config;
        }
        std::string error;
        ASSERT_TRUE(server_.Start(wm.screen.x, wm.screen.y, &error)) << error;
        ASSERT_TRUE(x_->Open(server_.Display())) << "cannot connect to " << server_.Display();

        // Another program of the desktop, with a window of its own. It comes up first: a window
        // manager frames the windows it finds when it starts, while one that asks to be shown
        // during the manager's start-up may be missed.
        Process::Setup quiet;
        quiet.env = Environment();
        quiet.outputFile = home_ + "/other.log";
        ASSERT_TRUE(other_.Start("xmessage",
                                 {"-buttons", "", "-geometry",
                                  std::to_string(kOther.width) + "x" + std::to_string(kOther.height) + "+" +
                                      std::to_string(kOther.x) + "+" + std::to_string(kOther.y),
                                  "another program"},
                                 quiet, &error))
            << error;
        ASSERT_TRUE(PollUntil(kStart, [&] {
            otherWindow_ = x_->FindWindow("xmessage");
            return otherWindow_.has_value();
        })) << "the other program's window did not come up";

        // Running once it has framed that window.
        quiet.outputFile = home_ + "/wm.log";
        ASSERT_TRUE(wm_.Start(wm.command.front(), {wm.command.begin() + 1, wm.command.end()}, quiet, &error))
            << error;
        ASSERT_TRUE(PollUntil(
            kStart,
            [&] { return ParentOf(x_->Handle(), *otherWindow_) != x_->Root() && x_->Area(*otherWindow_); }))
            << wm.name << " did not frame the other program's window";

        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }

    std::vector<std::string> Environment() const {
        return {"DISPLAY=" + server_.Display(), "HOME=" + home_, "XDG_CONFIG_HOME=" + home_,
                "XDG_RUNTIME_DIR=" + home_, "QT_QPA_PLATFORM=xcb"};
    }

    // Starts the program and waits until the window manager has framed its window and it is drawn.
    void StartProgram() {
        std::string error;
        Process::Setup setup;
        setup.env = Environment();
        ASSERT_TRUE(program_.Start(setup, &error)) << error;
        window_ = program_.AwaitWindow(*x_, kStart, [&](XSession::Window w) {
            return ParentOf(x_->Handle(), w) != x_->Root() && x_->Area(w);
        });
        ASSERT_TRUE(window_) << "no framed window titled Form1 came up";
        area_ = *x_->Area(*window_);
        ASSERT_TRUE(ProgramUnderTest::AwaitDrawn(*x_, area_, kStart)) << "the window was not drawn";
        Park();
    }

    void EndProgram() {
        program_.End(x_.get(), kReact);
        window_.reset();
    }

    void TearDown() override {
        x_->ReleaseButtons();
        program_.End();
        other_.Kill();
        wm_.Kill();
        x_.reset(); // the connection goes before the server it talks to
        server_.Stop();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    void Park() { x_->MoveTo(park_); }
    Point OnScreen(Point client) const { return {area_.x + client.x, area_.y + client.y}; }

    void ClickOnScreen(Point screen) {
        x_->MoveTo(screen);
        x_->Press(1);
        x_->Release(1);
    }
    void Click(Point client) { ClickOnScreen(OnScreen(client)); }

    Rgb SeenAt(Point client, Rgb want) {
        Rgb seen{-1, -1, -1};
        PollUntil(kReact, [&] {
            if (auto shot = x_->Grab(area_))
                seen = shot->At(client);
            return seen == want;
        });
        return seen;
    }

    bool Focused(XSession::Window w) {
        return PollUntil(kReact, [&] { return x_->FocusedWindow() == w; });
    }

    // Clicks into a box of the panel and waits, as the user does, for the caret to show there. A
    // window manager that focuses and raises a window on a click takes each click first and hands
    // it on only then; keys typed meanwhile would reach the window before the click.
    void ClickIntoBox(Point box) {
        const Rect inside{area_.x + kPanelAt.x + box.x - 12, area_.y + kPanelAt.y + box.y - 6, 24, 12};
        const std::optional<Picture> before = x_->Grab(inside);
        ASSERT_TRUE(before);
        Click(InPanel(box));
        ASSERT_TRUE(PollUntil(kReact, [&] {
            const std::optional<Picture> now = x_->Grab(inside);
            return now && !(*now == *before);
        })) << "no caret showed in the box clicked";
    }

    void Retype(const char* text) {
        x_->Tap(Key::End);
        for (int i = 0; i < 4; ++i)
            x_->Tap(Key::BackSpace);
        ASSERT_TRUE(x_->Type(text));
    }

    // Minimises the window with the standard request and brings it back as its user does: from
    // the task bar, or by a click on its icon and the pointer into the window where the focus
    // follows the pointer. Returns once the window has the keyboard focus again, which is when the
    // user can type into it.
    void MinimiseAndBringBack(std::chrono::milliseconds away) {
        const std::vector<::Window> before = ShownTopLevels(x_->Handle());
        AskToMinimise(x_->Handle(), *window_);
        ASSERT_TRUE(PollUntil(kReact, [&] { return !x_->Area(*window_); })) << "the window was not minimised";
        std::this_thread::sleep_for(away);
        if (GetParam().activation == Activation::TaskBar) {
            AskToActivate(x_->Handle(), *window_);
        } else {
            std::optional<Rect> icon;
            ASSERT_TRUE(PollUntil(kReact, [&] {
                for (const ::Window w : ShownTopLevels(x_->Handle()))
                    if (std::find(before.begin(), before.end(), w) == before.end())
                        icon = x_->Area(w);
                return icon.has_value();
            })) << "no icon showed for the minimised window";
            // twm's own binding: the middle button on the icon brings the window back; the left
            // one starts a move first.
            x_->MoveTo({icon->x + icon->width / 2, icon->y + icon->height / 2});
            x_->Press(2);
            x_->Release(2);
        }
        // Where the window manager shows the window going away and coming back, it is back once it
        // stands where it was.
        ASSERT_TRUE(PollUntil(kReact, [&] { return x_->Area(*window_) == area_; }))
            << "the window did not come back where it was";
        if (GetParam().activation == Activation::PointerEnters)
            x_->MoveTo(OnScreen(kBlank));
        ASSERT_TRUE(Focused(*window_)) << "the window manager gave the window no focus";
    }

    // Waits until the window's inside is as wanted, lies on the screen and holds still for two
    // reads in a row (a window manager may size and place it in steps), and takes it as area_.
    bool AreaBecomes(const std::function<bool(const Rect&)>& want) {
        const Point screen = GetParam().screen;
        std::optional<Rect> last;
        return PollUntil(kReact, [&] {
            std::optional<Rect> area = x_->Area(*window_);
            if (area && !(want(*area) && area->x >= 0 && area->y >= 0 && area->x + area->width <= screen.x &&
                          area->y + area->height <= screen.y))
                area.reset();
            const bool still = area && area == last;
            last = area;
            if (still)
                area_ = *area;
            return still;
        });
    }

    Picture Shot() {
        if (auto shot = x_->Grab(area_))
            return *shot;
        ADD_FAILURE() << "cannot read the screen's pixels";
        return Picture(area_, std::vector<Rgb>(static_cast<std::size_t>(area_.width * area_.height)));
    }

    Picture SettledShot() {
        return Settled(kReact, [&] { return Shot(); });
    }

    std::optional<Point> PanelSeen() {
        const std::optional<Point> bar = Shot().First(kTeal);
        return bar ? std::optional<Point>(*bar - kBarCorAt) : std::nullopt;
    }

    // No scroll bar along the bottom edge: its rows show the window's background only, as the
    // corner above the heading does.
    bool NoBarAcross() {
        const Picture shot = Shot();
        const Rect strip{0, area_.height - kScrollBar, area_.width, kScrollBar};
        return shot.Count(strip, shot.At(5, 5)) == strip.width * strip.height;
    }

    // Drags with the left button from a point of the client area by a movement, in a few steps.
    void Drag(Point from, Point by) {
        x_->MoveTo(OnScreen(from));
        x_->Press(1);
        for (int step = 1; step <= 4; ++step) {
            x_->MoveTo(OnScreen(from + Point{by.x * step / 4, by.y * step / 4}));
            PauseBriefly();
        }
        x_->Release(1);
        Park();
    }

    static constexpr int kContentRight = 481; // the test text's and the panel's right edges

    VirtualServer server_;
    std::unique_ptr<XSession> x_ = std::make_unique<XSession>();
    Process wm_;
    Process other_;
    ProgramUnderTest program_;
    std::string home_;
    Point park_;
    std::optional<XSession::Window> window_;
    std::optional<XSession::Window> otherWindow_;
    Rect area_;
};

} // namespace windowmanager
