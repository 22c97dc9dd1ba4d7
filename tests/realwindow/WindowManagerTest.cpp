// The built program as a user on a desktop meets it: a real window manager of the desktop's kind
// runs on the suite's own X server, frames the window, moves the keyboard focus between it and
// another program's window, and the program is judged by what its window shows. Each scenario
// gets a fresh server, window manager and program.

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
#include "TestBus.h"
#include "TestLocale.h"
#include "VirtualServer.h"
#include "WindowPoints.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
using namespace xsupport;
using namespace windowpoints;
using realwindow::ProgramUnderTest;

// Another program's window, away from the form, and a spot in it that does nothing when clicked.
constexpr Rect kOther{650, 450, 300, 120};
constexpr Point kInOther{800, 490};

::Window ParentOf(Display* dpy, ::Window w) {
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
std::optional<Rect> FrameOf(Display* dpy, ::Window w) {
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
void AskWindowManager(Display* dpy, ::Window w, const char* type, std::initializer_list<long> data) {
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
void AskToActivate(Display* dpy, ::Window w) {
    AskWindowManager(dpy, w, "_NET_ACTIVE_WINDOW", {kFromATaskBar, CurrentTime});
}

// What a window's own minimise button asks of the window manager, in the way every kind honours.
void AskToMinimise(Display* dpy, ::Window w) {
    AskWindowManager(dpy, w, "WM_CHANGE_STATE", {IconicState});
}

// What the frame's maximise button asks of a desktop-standard window manager, and its restore.
void AskToMaximise(Display* dpy, ::Window w, bool maximised) {
    AskWindowManager(dpy, w, "_NET_WM_STATE",
                     {maximised ? 1 : 0, // add or remove
                      static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                      static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                      kFromATaskBar});
}

// The windows on the screen's top level that are shown: frames, and icons of minimised windows.
std::vector<::Window> ShownTopLevels(Display* dpy) {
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

void PrintTo(const WindowManager& wm, std::ostream* os) {
    *os << wm.name;
}

// openbox follows the desktop standards and gives the focus on a click; twm predates them and
// gives it to the window under the pointer. Both run with the configuration that their Debian
// packages install, whatever a home folder holds.
const WindowManager kOpenbox{
    "openbox", {"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, Activation::TaskBar};
const WindowManager kWindowManagers[] = {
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

// The panel is open and none of its boxes has been entered. The user works in another program for
// a moment and comes back, by a click on a blank spot of the window or by the window manager's
// own means. The keyboard is where it was, with the window and none of its boxes: keys typed now
// go nowhere, and Tab enters the first box.
TEST_P(UnderAWindowManager, ComingBackEntersNoBoxOfItsOwn) {
    enum class Back { ClickOnBlank, WindowManager };
    for (const Back back : {Back::ClickOnBlank, Back::WindowManager}) {
        SCOPED_TRACE(back == Back::ClickOnBlank ? "back by a click" : "back by the window manager");
        Click(kLigaSeletor);
        ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the panel did not open";
        ASSERT_EQ(SeenAt(InPanel(kInkInside), kBlack), kBlack);

        ClickOnScreen(kInOther);
        ASSERT_TRUE(Focused(*otherWindow_)) << "the window manager gave the other program no focus";
        // The user stays there a moment: longer than Qt waits, after the focus has left, before it
        // takes the window's activation away. Nothing on the screen tells when that has happened.
        std::this_thread::sleep_for(1s);
        if (back == Back::ClickOnBlank) {
            Click(kBlank);
        } else if (GetParam().activation == Activation::TaskBar) {
            Park();
            AskToActivate(x_->Handle(), *window_);
        } else {
            x_->MoveTo(OnScreen(kBlank));
        }
        ASSERT_TRUE(Focused(*window_)) << "the window manager gave the window no focus";

        ASSERT_TRUE(x_->Type("7"));
        x_->Tap(Key::Return);
        x_->Tap(Key::Tab);
        x_->Tap(Key::End);
        for (int i = 0; i < 4; ++i)
            x_->Tap(Key::BackSpace);
        ASSERT_TRUE(x_->Type("$FF"));
        x_->Tap(Key::Return);
        EXPECT_EQ(SeenAt(InPanel(kInkInside), (Rgb{255, 0, 0})), (Rgb{255, 0, 0}))
            << "the keys before Tab reached a box, or Tab did not enter the first one";

        // The next round starts afresh: black ink, and no box has ever held the focus.
        if (back == Back::ClickOnBlank) {
            EndProgram();
            ASSERT_NO_FATAL_FAILURE(StartProgram());
        }
    }
}

// A value typed into the red box, not yet entered; the window minimised and brought back, at once
// or after a while: longer than Qt waits, after the focus has left, before it takes the window's
// activation away. Minimising does not count as leaving the box; back in the window the box
// holds the focus and the typed value, and the user goes on as if nothing had happened: Enter
// applies it, Tab or a click into another box commits it and moves on, OK applies it to the test
// text.
TEST_P(UnderAWindowManager, AMinimisedWindowComesBackWithTheBoxAsLeft) {
    enum class Then { Enter, Tab, ClickIntoBlue, Ok };
    struct Case {
        const char* name;
        std::chrono::milliseconds away;
        Then then;
    };
    const Case cases[] = {
        {"Enter, back at once", 0ms, Then::Enter},
        {"Enter, back after a while", 500ms, Then::Enter},
        {"Tab, back after a while", 500ms, Then::Tab},
        {"a click into the blue box, back after a while", 500ms, Then::ClickIntoBlue},
        {"OK, back at once", 0ms, Then::Ok},
        {"OK, back after a while", 500ms, Then::Ok},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            EndProgram();
            ASSERT_NO_FATAL_FAILURE(StartProgram());
        }
        first = false;
        const std::optional<Picture> closed = x_->Grab(area_);
        ASSERT_TRUE(closed);
        const Rgb background = closed->At(kBlank);
        Click(kLigaSeletor);
        ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the panel did not open";
        ASSERT_NO_FATAL_FAILURE(ClickIntoBox(kEdtRed));
        ASSERT_NO_FATAL_FAILURE(Retype("50"));

        ASSERT_NO_FATAL_FAILURE(MinimiseAndBringBack(c.away));
        ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the window was not drawn again";
        EXPECT_EQ(SeenAt(InPanel(kInkInside), kBlack), kBlack) << "minimising applied the typed value";

        const Rgb typed{50, 0, 0};
        switch (c.then) {
        case Then::Enter:
            x_->Tap(Key::Return);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), typed), typed) << "Enter did not apply the typed value";
            break;
        case Then::Tab:
            x_->Tap(Key::Tab);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), typed), typed) << "Tab did not commit the typed value";
            ASSERT_NO_FATAL_FAILURE(Retype("60"));
            x_->Tap(Key::Return);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), (Rgb{50, 60, 0})), (Rgb{50, 60, 0}))
                << "Tab did not move on to the green box";
            break;
        case Then::ClickIntoBlue:
            ASSERT_NO_FATAL_FAILURE(ClickIntoBox(kEdtBlue));
            EXPECT_EQ(SeenAt(InPanel(kInkInside), typed), typed)
                << "the click did not commit the typed value";
            ASSERT_NO_FATAL_FAILURE(Retype("70"));
            x_->Tap(Key::Return);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), (Rgb{50, 0, 70})), (Rgb{50, 0, 70}))
                << "the keys did not reach the blue box";
            break;
        case Then::Ok: {
            Click(InPanel(kOkCor));
            EXPECT_EQ(SeenAt(InPanel(kInBarCor), background), background) << "OK did not hide the panel";
            int inked = 0;
            Rgb paper{-1, -1, -1};
            PollUntil(kReact, [&] {
                const std::optional<Picture> shot = x_->Grab(area_);
                if (!shot)
                    return false;
                paper = shot->At(kLabTest.x, kLabTest.y);
                inked = shot->Count(kLabTest, typed);
                return paper == kWhite && inked >= 200;
            });
            EXPECT_EQ(paper, kWhite) << "the test text's background";
            EXPECT_GE(inked, 200) << "pixels of the test text in the typed colour";
            break;
        }
        }
    }
}

// Framed by the window manager, the window stands with its frame's top-left corner where it asks
// to be, and the client area has the layout's size: the program asks for its place in the way the
// window managers of both kinds honour (a position the user chose, with the frame's corner fixed).
TEST_P(UnderAWindowManager, StandsWithItsFrameWhereLaidOut) {
    const std::optional<Rect> frame = FrameOf(x_->Handle(), *window_);
    ASSERT_TRUE(frame);
    EXPECT_EQ((Point{frame->x, frame->y}), (Point{199, 100})) << "the frame's corner";
    EXPECT_EQ((Point{area_.width, area_.height}), (Point{509, 273})) << "the client area's size";
}

INSTANTIATE_TEST_SUITE_P(Desktop, UnderAWindowManager, testing::ValuesIn(kWindowManagers),
                         [](const testing::TestParamInfo<WindowManager>& p) {
                             return std::string(p.param.name);
                         });

// A panel of the desktop along one whole edge of the screen: a dock window whose strut keeps that
// strip clear of other windows, as task bars ask of the window manager.
enum class Edge { Left, Right, Top, Bottom };
struct Panel {
    Edge edge;
    int thickness;
};

// Where the window's frame stands along one direction: at its laid-out place, or moved so that
// its far (right or bottom) edge meets the free area's, or stopped at the free area's near (left
// or top) edge.
enum class Stands { AsLaidOut, AtTheFarEdge, AtTheNearEdge };

// openbox; or none, and no frame; or none since one went away and left on the root window the list
// of what it offers, a request for the frame's extents among it.
enum class Manager { Openbox, NoManager, GoneLeavingItsList };

struct ScreenCase {
    const char* name;
    Point screen;
    Manager manager;
    std::vector<Panel> panels;
    Stands across, down;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

// At start, on screens of several sizes, some with panels, the frame stands at its laid-out place
// where it fits inside the part of the screen that the panels leave free; where it does not, it
// moves left and up by just as much as needed, and no further than that part's left and top edges.
// The frame is the real one the window manager drew.
class OnTheScreen : public testing::TestWithParam<ScreenCase> {
protected:
    void TearDown() override {
        program_.End();
        wm_.Kill();
        x_.reset();
        server_.Stop();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // The free part of the screen, by the panels' edges.
    static Rect FreeArea(const ScreenCase& c) {
        Rect area{0, 0, c.screen.x, c.screen.y};
        for (const Panel& p : c.panels) {
            area.x += p.edge == Edge::Left ? p.thickness : 0;
            area.y += p.edge == Edge::Top ? p.thickness : 0;
            (p.edge == Edge::Left || p.edge == Edge::Right ? area.width : area.height) -= p.thickness;
        }
        return area;
    }

    void ShowPanel(const Panel& p) {
        Display* dpy = x_->Handle();
        const Point s = GetParam().screen;
        const int t = p.thickness;
        const Rect r = p.edge == Edge::Left    ? Rect{0, 0, t, s.y}
                       : p.edge == Edge::Right ? Rect{s.x - t, 0, t, s.y}
                       : p.edge == Edge::Top   ? Rect{0, 0, s.x, t}
                                               : Rect{0, s.y - t, s.x, t};
        // The thickness at the left, right, top or bottom (the order of Edge), then where each
        // strip starts and ends along its edge: here the whole edge.
        long strut[12] = {};
        const auto side = static_cast<std::size_t>(p.edge);
        strut[side] = t;
        strut[5 + 2 * side] = (side < 2 ? s.y : s.x) - 1;
        const ::Window w =
            XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), r.x, r.y, static_cast<unsigned>(r.width),
                                static_cast<unsigned>(r.height), 0, 0, 0);
        Atom dock = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dock), 1);
        XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
        XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(strut), 4);
        XMapWindow(dpy, w);
        XSync(dpy, False);
    }

    // The free area as the window manager publishes it to its programs (_NET_WORKAREA).
    std::optional<Rect> WorkArea() {
        Display* dpy = x_->Handle();
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<Rect> area;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_WORKAREA", False), 0, 4,
                               False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
            format == 32 && n == 4) {
            const auto* v = reinterpret_cast<const long*>(data);
            area = Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3])};
        }
        if (data != nullptr)
            XFree(data);
        return area;
    }

    VirtualServer server_;
    std::unique_ptr<XSession> x_ = std::make_unique<XSession>();
    Process wm_;
    ProgramUnderTest program_;
    std::string home_;
};

TEST_P(OnTheScreen, StandsWhereLaidOutOrAsFarAsItsFrameFits) {
    const ScreenCase& c = GetParam();
    char dir[] = "/tmp/mivelo-screen-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr) << std::strerror(errno);
    home_ = dir;
    std::string error;
    ASSERT_TRUE(server_.Start(c.screen.x, c.screen.y, &error)) << error;
    ASSERT_TRUE(x_->Open(server_.Display())) << "cannot connect to " << server_.Display();
    const std::vector<std::string> env{"DISPLAY=" + server_.Display(), "HOME=" + home_,
                                       "XDG_CONFIG_HOME=" + home_, "XDG_RUNTIME_DIR=" + home_,
                                       "QT_QPA_PLATFORM=xcb"};
    const Rect free = FreeArea(c);
    if (c.manager == Manager::GoneLeavingItsList) {
        Display* dpy = x_->Handle();
        Atom offered[] = {XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False),
                          XInternAtom(dpy, "_NET_FRAME_EXTENTS", False)};
        XChangeProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(offered), 2);
        XSync(dpy, False);
    }
    if (c.manager == Manager::Openbox) {
        for (const Panel& p : c.panels)
            ShowPanel(p);
        Process::Setup quiet;
        quiet.env = env;
        quiet.outputFile = home_ + "/wm.log";
        ASSERT_TRUE(wm_.Start(kOpenbox.command.front(),
                              {kOpenbox.command.begin() + 1, kOpenbox.command.end()}, quiet, &error))
            << error;
        ASSERT_TRUE(PollUntil(kStart, [&] { return WorkArea() == free; }))
            << "the window manager publishes the free area " << WorkArea().value_or(Rect{}) << ", not "
            << free;
    }
    Process::Setup setup;
    setup.env = env;
    ASSERT_TRUE(program_.Start(setup, &error)) << error;

    // The frame, once the window is shown in it and it holds still for two reads in a row.
    std::optional<Rect> frame, last, inside;
    ASSERT_TRUE(program_.AwaitWindow(*x_, kStart, [&](XSession::Window w) {
        inside = x_->Area(w);
        frame = inside && (c.manager != Manager::Openbox || ParentOf(x_->Handle(), w) != x_->Root())
                    ? FrameOf(x_->Handle(), w)
                    : std::nullopt;
        const bool still = frame && frame == last;
        last = frame;
        return still;
    })) << "no window titled Form1 came up";
    EXPECT_EQ((Point{inside->width, inside->height}), (Point{509, 273})) << "the client area's size";
    const Rect f = *frame;
    auto expect = [](Stands stands, int at, int size, int areaStart, int areaSize, int laidOut) {
        switch (stands) {
        case Stands::AsLaidOut:
            EXPECT_EQ(at, laidOut) << "not at its laid-out place";
            break;
        case Stands::AtTheFarEdge:
            EXPECT_LT(at, laidOut) << "not moved";
            EXPECT_EQ(at + size, areaStart + areaSize) << "its far edge is not at the free area's";
            break;
        case Stands::AtTheNearEdge:
            EXPECT_EQ(at, areaStart) << "not at the free area's near edge";
            break;
        }
    };
    SCOPED_TRACE(testing::Message() << "the frame " << f << " in the free area " << free);
    {
        SCOPED_TRACE("across");
        expect(c.across, f.x, f.width, free.x, free.width, 199);
    }
    {
        SCOPED_TRACE("down");
        expect(c.down, f.y, f.height, free.y, free.height, 100);
    }
}

// The frame is 511 x 300 under openbox, and the window 509 x 273 without a window manager; laid
// out at 199, 100 it reaches to 710, 400.
const ScreenCase kScreenCases[] = {
    {"RoomEnough", {800, 600}, Manager::Openbox, {}, Stands::AsLaidOut, Stands::AsLaidOut},
    {"TooNarrow", {640, 480}, Manager::Openbox, {}, Stands::AtTheFarEdge, Stands::AsLaidOut},
    {"TooNarrowWithAPanelOnTheRight",
     {760, 480},
     Manager::Openbox,
     {{Edge::Right, 64}},
     Stands::AtTheFarEdge,
     Stands::AsLaidOut},
    {"TooLowWithAPanelAtTheBottom",
     {800, 420},
     Manager::Openbox,
     {{Edge::Bottom, 32}},
     Stands::AsLaidOut,
     Stands::AtTheFarEdge},
    {"SmallerThanTheWindowWithPanelsLeftAndTop",
     {480, 260},
     Manager::Openbox,
     {{Edge::Left, 40}, {Edge::Top, 24}},
     Stands::AtTheNearEdge,
     Stands::AtTheNearEdge},
    {"TooNarrowWithoutAWindowManager",
     {640, 480},
     Manager::NoManager,
     {},
     Stands::AtTheFarEdge,
     Stands::AsLaidOut},
    {"TooNarrowAfterAWindowManagerWentAway",
     {640, 480},
     Manager::GoneLeavingItsList,
     {},
     Stands::AtTheFarEdge,
     Stands::AsLaidOut},
};

INSTANTIATE_TEST_SUITE_P(Sizes, OnTheScreen, testing::ValuesIn(kScreenCases),
                         [](const testing::TestParamInfo<ScreenCase>& p) {
                             return std::string(p.param.name);
                         });

// The window maximised and restored through a window manager that follows the desktop standards,
// as by its frame's buttons. Maximised there is room for everything and no scroll bar; restored,
// the window has its size again and shows what it showed before, also when it had been made
// smaller and scrolled: the scrolling went with the room to scroll.
class UnderAStandardWindowManager : public UnderAWindowManager {};

TEST_P(UnderAStandardWindowManager, MaximisedAndRestoredShowsWhatItShowed) {
    Click(kLigaSeletor);
    ASSERT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt; })) << "the panel did not open";
    struct Case {
        const char* what;
        Point size; // of the client area before maximising
        bool scroll;
    };
    const Case cases[] = {
        {"at the layout's size", {area_.width, area_.height}, false},
        {"made smaller and scrolled across", {400, area_.height}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sized = [&](Point size) {
            return AreaBecomes([&](const Rect& a) { return a.width == size.x && a.height == size.y; });
        };
        if (area_.width != c.size.x || area_.height != c.size.y) {
            x_->Resize(*window_, c.size.x, c.size.y);
            ASSERT_TRUE(sized(c.size)) << "the window manager did not resize the window";
            ASSERT_TRUE(PollUntil(kReact, [&] { return !NoBarAcross(); }))
                << "made narrower than its content, the window shows no scroll bar";
        }
        const Picture before = SettledShot();
        if (c.scroll) {
            const Point from = Thumb(before, Direction::Across);
            Drag(from, {area_.width + 10 - from.x, 0});
            ASSERT_TRUE(PollUntil(kReact, [&] { return PanelSeen().value_or(kPanelAt).x < kPanelAt.x; }))
                << "the window did not scroll";
        }

        AskToMaximise(x_->Handle(), *window_, true);
        ASSERT_TRUE(AreaBecomes([](const Rect& a) { return a.width > 600 && a.height > 400; }))
            << "the window was not maximised";
        EXPECT_TRUE(PollUntil(kReact, [&] { return NoBarAcross(); }))
            << "maximised, the window still shows a scroll bar";
        EXPECT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt; }))
            << "maximised, the panel is seen at " << PanelSeen().value_or(Point{-1, -1});

        AskToMaximise(x_->Handle(), *window_, false);
        ASSERT_TRUE(sized(c.size)) << "the window did not get its size back";
        EXPECT_TRUE(PollUntil(kReact, [&] { return Shot() == before; }))
            << "restored, the window shows other pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, UnderAStandardWindowManager, testing::Values(kOpenbox),
                         [](const testing::TestParamInfo<WindowManager>& p) {
                             return std::string(p.param.name);
                         });

// A tiling window manager sizes the window itself: beside another program on a small screen its
// tile is narrower than the content. The window scrolls in its tile; made full-screen and back, it
// shows what it showed; and when the other program closes and the tile grows, the scroll bar goes.
class TiledByAWindowManager : public UnderAWindowManager {
protected:
    // Waits until the window manager has given the window an inside of that width, or any wider
    // than the content when width is 0, and it is drawn there.
    bool Retiled(int width) {
        return AreaBecomes(
            [&](const Rect& a) { return width == 0 ? a.width > kContentRight : a.width == width; });
    }

    // Asks the window manager, as its key bindings would, to do a command to the window.
    bool Command(const std::string& command) {
        Process msg;
        Process::Setup setup;
        setup.env = Environment();
        setup.outputFile = home_ + "/msg.log";
        std::string error;
        if (!msg.Start("i3-msg", {"[title=\"Form1\"] " + command}, setup, &error))
            return false;
        const std::optional<int> status = msg.Wait(kReact);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }
};

TEST_P(TiledByAWindowManager, ScrollsInItsTileAndGrowsBackWithIt) {
    ASSERT_TRUE(AreaBecomes([](const Rect& a) { return a.width < kContentRight; }))
        << "the tile is as wide as the content, " << area_;
    const int tileWidth = area_.width;
    ASSERT_TRUE(PollUntil(kReact, [&] { return !NoBarAcross(); }))
        << "no scroll bar in a tile narrower than the content";
    Click(kLigaSeletor);
    ASSERT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt; })) << "the panel did not open";
    const Picture tiled = SettledShot();

    // Full-screen there is room for everything; back in the tile, the window is as it was.
    ASSERT_TRUE(Command("fullscreen enable"));
    ASSERT_TRUE(Retiled(GetParam().screen.x));
    EXPECT_TRUE(PollUntil(kReact, [&] { return NoBarAcross(); }))
        << "full-screen, the window still shows a scroll bar";
    EXPECT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt; }));
    ASSERT_TRUE(Command("fullscreen disable"));
    ASSERT_TRUE(Retiled(tileWidth));
    EXPECT_TRUE(PollUntil(kReact, [&] { return Shot() == tiled; }))
        << "back in its tile the window shows other pixels";

    // Scrolled across to the end, the content's right edge meets the tile's.
    const Point from = Thumb(Shot(), Direction::Across);
    Drag(from, {area_.width + 10 - from.x, 0});
    const int scrolledX = kPanelAt.x - (kContentRight - area_.width);
    std::optional<Point> panel;
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              panel = PanelSeen();
                              return panel && panel->x == scrolledX;
                          }))
        << "scrolled to the end, the panel is seen at " << panel.value_or(Point{-1, -1});
    ASSERT_TRUE(panel) << "the title bar is not on the screen";
    struct Pick {
        Point at; // in the panel
        Rgb ink;
    };
    const Pick picks[] = {
        {kCorBas + Point{8, 56}, kRed},    {kCorBas + Point{24, 8}, kNavy},
        {kCorBas + Point{63, 63}, kWhite}, {kCorBas, kBlack},
        {kBarRedTrough, {16, 0, 0}},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(testing::Message() << "click at " << p.at << " in the panel");
        Click(*panel + p.at);
        EXPECT_EQ(SeenAt(*panel + kInkInside, p.ink), p.ink);
    }
    const Point move{-30, 20};
    Drag(*panel + Point{150, 10}, move);
    EXPECT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == *panel + move; }))
        << "the dragged panel is seen at " << PanelSeen().value_or(Point{-1, -1});

    // The other program closes: the window's tile takes the whole screen, and the scroll bar goes.
    other_.Kill();
    ASSERT_TRUE(Retiled(0)) << "the tile did not grow";
    EXPECT_TRUE(PollUntil(kReact, [&] { return NoBarAcross(); }))
        << "a tile wider than the content still shows a scroll bar";
    EXPECT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt + move; }))
        << "the panel is seen at " << PanelSeen().value_or(Point{-1, -1});
}

// i3 runs with a configuration of the scenario's own: no status bar, new windows side by side,
// and the keyboard with the window that was clicked, not with the one under the pointer.
const WindowManager kTilingWindowManagers[] = {
    {"i3",
     {"i3"},
     Activation::TaskBar,
     {640, 480},
     {100, 240},
     "i3/config",
     "# i3 config file (v4)\n"
     "font pango:monospace 8\n"
     "default_orientation horizontal\n"
     "focus_follows_mouse no\n"},
};

INSTANTIATE_TEST_SUITE_P(Tiling, TiledByAWindowManager, testing::ValuesIn(kTilingWindowManagers),
                         [](const testing::TestParamInfo<WindowManager>& p) {
                             return std::string(p.param.name);
                         });

} // namespace

int main(int argc, char** argv) {
    PinTestLocale();
    PinNoSessionBus();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
