// The built program as a user on a desktop meets it: a real window manager of the desktop's kind
// runs on the suite's own X server, frames the window, moves the keyboard focus between it and
// another program's window, and the program is judged by what its window shows. Each scenario
// gets a fresh server, window manager and program.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "TestBus.h"
#include "TestLocale.h"
#include "VirtualServer.h"
#include "WindowPoints.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
using namespace xsupport;
using namespace windowpoints;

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

// What a task bar asks of a desktop-standard window manager when the user picks the window there.
void AskToActivate(Display* dpy, ::Window w) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // from a pager or task bar
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(dpy, False);
}

// How a window manager gives the keyboard back to a window without a click inside it.
enum class Activation {
    TaskBar,       // on request, the way the desktop standards provide
    PointerEnters, // focus follows the pointer
};

struct WindowManager {
    const char* name;
    std::vector<std::string> command; // program and arguments
    Activation activation;
};

void PrintTo(const WindowManager& wm, std::ostream* os) {
    *os << wm.name;
}

// openbox follows the desktop standards and gives the focus on a click; twm predates them and
// gives it to the window under the pointer. Both run with the configuration that their Debian
// packages install, whatever a home folder holds.
const WindowManager kWindowManagers[] = {
    {"openbox", {"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, Activation::TaskBar},
    {"twm", {"twm", "-f", "/etc/X11/twm/system.twmrc"}, Activation::PointerEnters},
};

class UnderAWindowManager : public testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        char dir[] = "/tmp/mivelo-wm-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr) << std::strerror(errno);
        home_ = dir;
        std::string error;
        ASSERT_TRUE(server_.Start(1024, 768, &error)) << error;
        ASSERT_TRUE(x_->Open(server_.Display())) << "cannot connect to " << server_.Display();

        const WindowManager& wm = GetParam();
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
                "QT_QPA_PLATFORM=xcb"};
    }

    // Starts the program and waits until the window manager has framed its window and it is drawn.
    void StartProgram() {
        std::string error;
        ASSERT_TRUE(program_.Start(MIVELO_PROGRAM, {}, Environment(), -1, &error)) << error;
        ASSERT_TRUE(PollUntil(kStart, [&] {
            window_ = x_->FindWindow("Form1");
            return window_ && ParentOf(x_->Handle(), *window_) != x_->Root() && x_->Area(*window_);
        })) << "no framed window titled Form1 came up";
        area_ = *x_->Area(*window_);
        std::optional<Picture> last;
        ASSERT_TRUE(PollUntil(kStart, [&] {
            auto now = x_->Grab(area_);
            const bool settled = now && last && *now == *last && now->At(kBlank) != kBlack;
            last = std::move(now);
            return settled;
        })) << "the window was not drawn";
        Park();
    }

    void EndProgram() {
        program_.Kill();
        PollUntil(kReact, [&] { return !x_->FindWindow("Form1"); });
        window_.reset();
    }

    void TearDown() override {
        x_->ReleaseButtons();
        program_.Kill();
        other_.Kill();
        wm_.Kill();
        x_.reset(); // the connection goes before the server it talks to
        server_.Stop();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    void Park() { x_->MoveTo({1000, 740}); }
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

    VirtualServer server_;
    std::unique_ptr<XSession> x_ = std::make_unique<XSession>();
    Process wm_;
    Process other_;
    Process program_;
    std::string home_;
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

} // namespace

int main(int argc, char** argv) {
    PinTestLocale();
    PinNoSessionBus();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
