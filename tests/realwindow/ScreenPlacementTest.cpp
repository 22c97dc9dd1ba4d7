// Where the window stands at start on screens of several sizes, some with a desktop's panels
// along their edges, under a window manager, without one, and after one went away.

#include "WindowManagerFixture.h"

namespace windowmanager {
namespace {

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

} // namespace
} // namespace windowmanager
