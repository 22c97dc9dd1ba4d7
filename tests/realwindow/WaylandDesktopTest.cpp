// The program in a real window on a Wayland desktop: its compositor headless beside the X
// display, or nested in an X server at scale 2.

#include "RealWindowFixture.h"
#include "TempDir.h"
#include "WaylandCompositor.h"

#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace realwindow {
namespace {

// Everything a file holds; empty when there is none.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A Wayland desktop publishes its compositor beside the X server that runs X programs (Xwayland).
// Where nothing names a platform, the window is the compositor's own: the program is a Wayland
// client, which makes its window there and draws into it, and no window comes up on the X display.
// Where the user names the X platform, or the session says it is an X one, the window opens on
// the X display, where it stands as laid out and carries the application's name for when it is
// minimised, and the program says nothing.
struct WaylandDesktopCase {
    const char* name;
    std::vector<std::string> env; // on top of the Wayland desktop's
    bool onWayland;
};

std::ostream& operator<<(std::ostream& os, const WaylandDesktopCase& c) {
    return os << c.name;
}

// Stands for a compositor's socket left behind, made by the scenario.
const std::string kStaleSocket = "WAYLAND_DISPLAY=stale";

class WaylandDesktop : public RealWindow, public testing::WithParamInterface<WaylandDesktopCase> {};

TEST_P(WaylandDesktop, OpensTheWindowOnThePlatformOfTheSession) {
    const WaylandDesktopCase& c = GetParam();
    EndProgram();
    WaylandCompositor compositor;
    std::string error;
    ASSERT_TRUE(compositor.StartHeadless(&error)) << error;
    TempDir dir;
    ASSERT_TRUE(dir.Make("mivelo-wayland-desktop", &error)) << error;
    const std::string errors = dir.Path() + "/stderr";
    std::vector<std::string> env = compositor.Environment();
    env.emplace_back("QT_QPA_PLATFORM"); // no platform asked for, as on a desktop
    for (std::string mine : c.env) {
        if (mine == kStaleSocket) {
            // A socket that no compositor listens on any more, as one that crashed leaves.
            const std::string path = dir.Path() + "/stale-0";
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            close(fd);
            mine = "WAYLAND_DISPLAY=" + path;
        }
        const auto name = [](const std::string& e) { return e.substr(0, e.find('=')); };
        std::erase_if(env, [&](const std::string& e) { return name(e) == name(mine); });
        env.push_back(mine);
    }
    if (!c.onWayland) {
        ASSERT_NO_FATAL_FAILURE(StartProgram(env, errors));
        EXPECT_EQ((Point{area_.x, area_.y}), (Point{kWindow.x, kWindow.y}));
        EXPECT_EQ(x_->WmIconName(*window_), "Mivelo");
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        EXPECT_EQ(Ink(kBlack), kBlack);
        EXPECT_EQ(FileText(errors), "");
        return;
    }
    // The client library writes the requests it sends when asked to, one a line.
    env.emplace_back("WAYLAND_DEBUG=client");
    env.emplace_back("DISPLAY=" + display_);
    Process::Setup setup;
    setup.env = env;
    setup.errorFile = errors;
    ASSERT_TRUE(program_.Start(setup, &error)) << error;
    // The window's surface, titled, and a frame drawn into it.
    const auto drawn = [&] {
        const std::string said = FileText(errors);
        const std::size_t titled = said.find("xdg_toplevel@");
        return titled != std::string::npos &&
               said.find(".set_title(\"Form1\")", titled) != std::string::npos &&
               said.find(".attach(wl_buffer@", titled) != std::string::npos;
    };
    EXPECT_TRUE(PollUntil(kStart, [&] { return drawn() || Ended(); }))
        << "no window of the compositor's was titled and drawn; the program said:\n"
        << FileText(errors);
    EXPECT_FALSE(Ended()) << "the program ended, wait status " << program_.ExitStatus().value_or(0);
    EXPECT_FALSE(x_->FindWindow(ProgramUnderTest::kTitle)) << "a window came up on the X display";
}

const WaylandDesktopCase kWaylandDesktopCases[] = {
    {"NoPlatformNamed", {}, true},
    {"XPlatformNamed", {"QT_QPA_PLATFORM=xcb"}, false},
    {"XSessionBesideACompositor", {"XDG_SESSION_TYPE=x11"}, false},
    {"CompositorNamedButGone", {"WAYLAND_DISPLAY=mivelo-no-such-compositor"}, false},
    {"CompositorGoneItsSocketLeft", {kStaleSocket}, false},
};

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandDesktop, testing::ValuesIn(kWaylandDesktopCases),
                         [](const testing::TestParamInfo<WaylandDesktopCase>& p) {
                             return std::string(p.param.name);
                         });

struct Size {
    int width, height;
};

// Where ref's pixels stand in shot: the offset at which every 8th pixel of every 8th row of ref
// is found, tried wherever ref's first pixel of the anchor colour would fall. A few may differ,
// where the compositor's pointer stands over the window.
std::optional<Point> Find(const Picture& shot, const Picture& ref, Rgb anchor) {
    const std::optional<Point> a = ref.First(anchor);
    if (!a)
        return std::nullopt;
    const int samples = ((ref.Width() + 7) / 8) * ((ref.Height() + 7) / 8);
    for (int y = a->y; y + ref.Height() - a->y <= shot.Height(); ++y)
        for (int x = a->x; x + ref.Width() - a->x <= shot.Width(); ++x) {
            if (shot.At(x, y) != anchor)
                continue;
            const Point at{x - a->x, y - a->y};
            int differing = 0;
            for (int ry = 0; differing <= samples / 50 && ry < ref.Height(); ry += 8)
                for (int rx = 0; rx < ref.Width(); rx += 8)
                    differing += shot.At(at.x + rx, at.y + ry) != ref.At(rx, ry);
            if (differing <= samples / 50)
                return at;
        }
    return std::nullopt;
}

// Pixels of r (in a's coordinates) that differ from b's at the same place moved by offset.
int Differing(const Picture& a, Rect r, const Picture& b, Point offset) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            n += a.At(x, y) != b.At(x + offset.x, y + offset.y);
    return n;
}

// The program on a Wayland desktop at scale 2, on the compositor's own: its window's buffer is
// drawn at the output's resolution, pixel for pixel as the program draws itself at 2 x on an X
// display (QT_SCALE_FACTOR=2), not a 1 x picture the compositor enlarges; and the panel opens,
// takes a palette pick and a typed value, follows its title bar, and closes by OK and by its
// close mark, each action at its place on the device pixels. The program says nothing.
class ScaledWaylandDesktop : public RealWindow {
protected:
    static constexpr int kScale = 2;

    // The program's client area on server's screen once drawn and still, with env on top of a
    // plain X display's.
    void XShot(const std::vector<std::string>& env, Size size, std::optional<Picture>* shot) {
        ProgramUnderTest program;
        Process::Setup setup;
        setup.env = {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb"};
        setup.env.insert(setup.env.end(), env.begin(), env.end());
        std::string error;
        ASSERT_TRUE(program.Start(setup, &error)) << error;
        const std::optional<XSession::Window> w = program.AwaitWindow(*x_, kStart);
        ASSERT_TRUE(w);
        const std::optional<Rect> area = x_->Area(*w);
        ASSERT_TRUE(area);
        ASSERT_EQ((Point{area->width, area->height}), (Point{size.width, size.height}));
        const Point blank{kBlank.x * size.width / kWindow.width, kBlank.y * size.height / kWindow.height};
        *shot = ProgramUnderTest::AwaitDrawn(*x_, *area, kStart, blank);
        ASSERT_TRUE(*shot);
        program.End(x_, kReact);
    }

    // The compositor's output on the screen.
    Picture Output() { return ShotOf(output_); }

    // A point of the client area, in logical pixels, on the screen: the middle of its device pixels.
    Point At(Point client) const {
        return {origin_.x + client.x * kScale + kScale / 2, origin_.y + client.y * kScale + kScale / 2};
    }
    Rgb SeenAt(Point client, Rgb want, std::chrono::milliseconds timeout = kReact) {
        Rgb seen = kUnread;
        const Point p = At(client);
        PollUntil(timeout, [&] {
            seen = ShotOf({p.x, p.y, 1, 1}).At(0, 0);
            return seen == want;
        });
        return seen;
    }
    void Click(Point client) {
        x_->MoveTo(At(client));
        x_->Press(kLeft);
        x_->Release(kLeft);
        x_->MoveTo(parked_);
    }

    VirtualServer server_;
    XSession session_;
    Rect output_;
    Point origin_; // of the client area on the screen
    // Where the pointer rests: off the compositor's output, and beside the window once found.
    inline static constexpr Point kParked{1590, 990};
    Point parked_ = kParked;
};

TEST_F(ScaledWaylandDesktop, DrawsAtTheOutputsResolutionAndTakesInputThere) {
    EndProgram();
    std::string error;
    ASSERT_TRUE(server_.Start(1600, 1000, &error)) << error;
    ASSERT_TRUE(session_.Open(server_.Display()));
    x_ = &session_;
    x_->MoveTo(kParked);

    const Size scaled{kWindow.width * kScale, kWindow.height * kScale};
    std::optional<Picture> drawn1, drawn2;
    ASSERT_NO_FATAL_FAILURE(XShot({}, {kWindow.width, kWindow.height}, &drawn1));
    ASSERT_NO_FATAL_FAILURE(XShot({"QT_SCALE_FACTOR=2"}, scaled, &drawn2));

    // The heading, with room around it.
    const Rect heading{5 * kScale, 5 * kScale, 200 * kScale, 35 * kScale};
    {
        // The 2 x heading is no 1 x one enlarged: the comparison below tells the two apart.
        std::vector<Rgb> pixels;
        for (int y = 0; y < scaled.height; ++y)
            for (int x = 0; x < scaled.width; ++x)
                pixels.push_back(drawn1->At(x / kScale, y / kScale));
        const Picture enlarged({0, 0, scaled.width, scaled.height}, std::move(pixels));
        ASSERT_GT(Differing(*drawn2, heading, enlarged, {0, 0}), 1000);
    }

    WaylandCompositor compositor;
    ASSERT_TRUE(compositor.StartNested(server_.Display(), 780, 440, kScale, &error)) << error;
    std::optional<XSession::Window> output;
    ASSERT_TRUE(PollUntil(kStart, [&] {
        return (output = x_->FindWindow(WaylandCompositor::kOutputTitle)).has_value();
    })) << "the compositor's output did not come up";
    const std::optional<Rect> outputArea = x_->Area(*output);
    ASSERT_TRUE(outputArea);
    output_ = *outputArea;
    ASSERT_TRUE(x_->Focus(*output)) << "cannot give the compositor the keyboard";

    TempDir dir;
    ASSERT_TRUE(dir.Make("mivelo-nested-program", &error)) << error;
    const std::string errors = dir.Path() + "/stderr";
    std::vector<std::string> env = compositor.Environment();
    env.insert(env.end(), {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM"});
    Process::Setup setup;
    setup.env = env;
    setup.errorFile = errors;
    ASSERT_TRUE(program_.Start(setup, &error)) << error;

    // Found once drawn and still, wherever the compositor put it.
    std::optional<Point> found;
    std::optional<Picture> last;
    PollUntil(kStart, [&] {
        Picture now = Output();
        const bool settled = last && now == *last;
        last = std::move(now);
        return settled && (found = Find(*last, *drawn2, kAqua)).has_value();
    });
    ASSERT_TRUE(found) << "the window's 2 x drawing is not on the compositor's output; the program said:\n"
                       << FileText(errors);
    EXPECT_FALSE(x_->FindWindow(ProgramUnderTest::kTitle)) << "a window came up on the X display";
    origin_ = {output_.x + found->x, output_.y + found->y};
    // The compositor draws its pointer wherever the pointer last was on its output: from now on
    // it rests there beside the window, in the wider of the two margins, and the window is read
    // again.
    const int leftMargin = found->x, rightMargin = output_.width - found->x - scaled.width;
    parked_ = {output_.x + (leftMargin > rightMargin ? leftMargin / 4 : output_.width - rightMargin * 3 / 4),
               origin_.y + scaled.height / 2};
    x_->MoveTo(parked_);
    const Picture shot = Settled(kReact, [&] { return Output(); });
    EXPECT_EQ(Differing(*drawn2, heading, shot, *found), 0)
        << "the heading's pixels differ from the 2 x drawing";
    EXPECT_EQ(Differing(*drawn2, {0, 0, scaled.width, scaled.height}, shot, *found), 0)
        << "the window's pixels differ from the 2 x drawing";

    // Open, a palette pick, a typed value.
    Click(kLigaSeletor);
    ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the panel did not open";
    Click(InPanel(kCorBas + Point{24, 8}));
    EXPECT_EQ(SeenAt(InPanel(kInkInside), kNavy), kNavy);
    Click(InPanel(kEdtGreen));
    x_->Tap(Key::End);
    for (int i = 0; i < 4; ++i)
        x_->Tap(Key::BackSpace);
    ASSERT_TRUE(x_->Type("77"));
    x_->Tap(Key::Return);
    const Rgb ink{0, 77, 128};
    EXPECT_EQ(SeenAt(InPanel(kInkInside), ink), ink);

    // The panel follows its title bar by the pointer's movement, in logical pixels.
    const Point move{-120, -40};
    const Point grab = InPanel(Point{150, 10});
    x_->MoveTo(At(grab));
    x_->Press(kLeft);
    for (int step = 1; step <= 4; ++step) {
        x_->MoveTo(At(grab + Point{move.x * step / 4, move.y * step / 4}));
        PauseBriefly();
    }
    x_->Release(kLeft);
    x_->MoveTo(parked_);
    const Point panel = kPanelAt + move;
    EXPECT_EQ(SeenAt(panel + kInBarCor, kTeal), kTeal) << "the panel did not follow its title bar";
    EXPECT_EQ(SeenAt(panel + kInkInside, ink), ink);

    // OK paints the test text; the panel opens again where it was left and its close mark closes it.
    const Rgb face = drawn1->At(kBlank);
    const Point inPalette = panel + kCorBas + Point{40, 40}; // on the window's plain face when closed
    Click(panel + kOkCor);
    EXPECT_EQ(SeenAt(inPalette, face), face) << "OK did not close the panel";
    EXPECT_EQ(SeenAt({kLabTest.x + 1, kLabTest.y + 1}, kWhite), kWhite) << "the test text's paper";
    const Rect text{origin_.x + kLabTest.x * kScale, origin_.y + kLabTest.y * kScale, kLabTest.width * kScale,
                    kLabTest.height * kScale};
    EXPECT_GT(ShotOf(text).Count({0, 0, text.width, text.height}, ink), 1000) << "the test text's ink";
    Click(kLigaSeletor);
    EXPECT_EQ(SeenAt(panel + kInBarCor, kTeal), kTeal) << "the panel did not open again";
    EXPECT_NE(SeenAt(inPalette, face, 0ms), face) << "the palette is not where the panel was left";
    Click(panel + kFecCor);
    EXPECT_EQ(SeenAt(inPalette, face), face) << "the close mark did not close the panel";

    EXPECT_FALSE(Ended()) << "the program ended, wait status " << program_.ExitStatus().value_or(0);
    EXPECT_EQ(FileText(errors), "");
    program_.End();
    x_ = gX;
}

} // namespace
} // namespace realwindow
