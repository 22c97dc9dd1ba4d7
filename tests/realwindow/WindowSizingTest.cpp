// The window sized by a window manager: maximised and restored by a desktop-standard one, and
// tiled, made full-screen and grown back by a tiling one.

#include "WindowManagerFixture.h"

namespace windowmanager {
namespace {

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
} // namespace windowmanager
