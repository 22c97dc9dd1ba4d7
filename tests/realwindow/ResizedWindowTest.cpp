// The program in a real window made smaller than its content, scrolled and grown back.

#include "RealWindowFixture.h"

namespace realwindow {
namespace {

// The window at another size than its layout: made smaller from outside, as a window manager, a
// tiling one or a user dragging the frame does, then grown back. Where the window scrolls, the
// panel is found on the screen by its title bar, and every click goes where the panel is seen.
class ResizedWindow : public RealWindow {
protected:
    // Resizes the window's inside from outside and waits until it is drawn at the new size.
    void ResizeTo(int width, int height) {
        x_->Resize(*window_, width, height);
        ASSERT_TRUE(PollUntil(kReact,
                              [&] {
                                  const auto area = x_->Area(*window_);
                                  return area && area->width == width && area->height == height;
                              }))
            << "the window did not take the size " << width << " x " << height;
        area_ = *x_->Area(*window_);
        SettledShot();
    }

    // Drags a scroll bar's thumb past the end of its trough, as far as the window scrolls.
    void ScrollToEnd(Direction d) {
        const Point from = Thumb(Shot(), d);
        const Point to =
            d == Direction::Across ? Point{area_.width + 10, from.y} : Point{from.x, area_.height + 10};
        x_->MoveTo(OnScreen(from));
        x_->Press(kLeft);
        for (int step = 1; step <= 4; ++step) {
            x_->MoveTo(OnScreen(from + Point{(to.x - from.x) * step / 4, (to.y - from.y) * step / 4}));
            PauseBriefly();
        }
        x_->Release(kLeft);
        Park();
        SettledShot();
    }

    // Where the panel's top-left corner is seen in the client area, found by its title bar.
    std::optional<Point> PanelSeen() {
        const std::optional<Point> bar = Shot().First(kTeal);
        return bar ? std::optional<Point>(*bar - kBarCorAt) : std::nullopt;
    }
};

// Smaller than its content, the window shows both scroll bars; scrolled to their ends, it shows
// the whole content moved by the same amount, and each pick takes what is under the pointer.
TEST_F(ResizedWindow, ScrolledToItsEndsTheWindowShowsItsContentMovedAndPicksWhereClicked) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture laidOut = SettledShot();
    ASSERT_NO_FATAL_FAILURE(ResizeTo(400, 220));
    const Point viewSize{400 - kScrollBar, 220 - kScrollBar};
    ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
    ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
    // Across, the content ends with the test text and the panel at 481; down, with the credit
    // lines below the panel.
    const int scrolledX = kPanelAt.x - (kLabTest.x + kLabTest.width - viewSize.x);
    std::optional<Point> panel;
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              panel = PanelSeen();
                              return panel && panel->x == scrolledX && panel->y < kPanelAt.y;
                          }))
        << "scrolled to the ends, the panel is seen at " << panel.value_or(Point{-1, -1});
    ASSERT_TRUE(panel) << "the title bar is not on the screen";
    ASSERT_LT(panel->y, kPanelAt.y) << "the window did not scroll down";
    const Point offset = kPanelAt - *panel;

    int differing = 0;
    Point first{-1, -1};
    PollUntil(kReact, [&] {
        const Picture scrolled = Shot();
        differing = 0;
        for (int y = 0; y < viewSize.y; ++y)
            for (int x = 0; x < viewSize.x; ++x)
                if (scrolled.At(x, y) != laidOut.At(Point{x, y} + offset) && differing++ == 0)
                    first = {x, y};
        return differing == 0;
    });
    EXPECT_EQ(differing, 0) << "pixels differ from the laid-out window moved by " << offset
                            << ", the first at " << first;

    const QImage spectrum = SpectrumPicture();
    auto stored = [&](Point p) {
        const QRgb c = spectrum.pixel(p.x, p.y);
        return Rgb{qRed(c), qGreen(c), qBlue(c)};
    };
    struct Case {
        const char* what;
        Point at; // in the panel
        int button;
        Rgb ink;
    };
    const Case cases[] = {
        {"palette, red", kCorBas + Point{8, 56}, kLeft, kRed},
        {"palette, navy", kCorBas + Point{16, 0}, kRight, kNavy},
        {"palette, white, its last pixel", kCorBas + Point{63, 63}, kLeft, kWhite},
        {"spectrum", kTruCor + Point{40, 50}, kLeft, stored({40, 50})},
        {"spectrum, its first pixel", kTruCor + Point{0, 0}, kMiddle, stored({0, 0})},
        {"palette, black, its first pixel", kCorBas, kLeft, kBlack},
        {"red bar's trough", kBarRedTrough, kLeft, {16, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(*panel + c.at, c.button);
        EXPECT_EQ(SeenAt(*panel + kInkInside, c.ink), c.ink);
    }
}

// Maximised and restored, or made smaller and grown back: at the layout's size again the window
// shows no scroll bar and every pixel as before, wherever it had been scrolled to.
TEST_F(ResizedWindow, GrownBackToItsLayoutTheWindowShowsEveryPixelAsBefore) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kCorBas + Point{8, 56})); // red, so that the panel shows more than its start
    ASSERT_EQ(Ink(kRed), kRed);
    const Picture laidOut = SettledShot();
    struct Case {
        const char* what;
        Point size;
        bool scroll;
    };
    const Case cases[] = {
        {"maximised", {1024 - kWindow.x, 768 - kWindow.y}, false},
        {"smaller, not scrolled", {300, 150}, false},
        {"smaller, scrolled to the ends", {300, 150}, true},
        {"narrower, scrolled across", {420, kWindow.height}, true},
        {"lower, scrolled down", {kWindow.width, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ResizeTo(c.size.x, c.size.y));
        if (c.scroll) {
            if (c.size.x < kWindow.width) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
            }
            if (c.size.y < kWindow.height) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
            }
            ASSERT_NE(PanelSeen(), std::optional<Point>(kPanelAt)) << "the window did not scroll";
        }
        ASSERT_NO_FATAL_FAILURE(ResizeTo(kWindow.width, kWindow.height));
        int differing = 0;
        Point first{-1, -1};
        PollUntil(kReact, [&] {
            const Picture back = Shot();
            differing = 0;
            for (int y = 0; y < back.Height(); ++y)
                for (int x = 0; x < back.Width(); ++x)
                    if (back.At(x, y) != laidOut.At(x, y) && differing++ == 0)
                        first = {x, y};
            return differing == 0;
        });
        EXPECT_EQ(differing, 0) << "pixels differ from the laid-out window, the first at " << first;
    }
}

// The panel dragged beyond the window's edge, the window scrolled after it, and the panel dragged
// back: the content the window can scroll shrinks under the pointer, and the title bar must stay
// with the pointer all the same, its grab point under it after each movement, whichever button
// drags it. Once the button is up, the panel has moved by the pointer's movements and no more.
TEST_F(ResizedWindow, ATitleBarDragBackFromAScrolledEdgeKeepsTheGrabPointUnderThePointer) {
    struct Case {
        const char* what;
        Point out;  // the first drag, with the window not scrolled
        Point back; // the second, after scrolling to the ends
    };
    const Case cases[] = {
        {"out right, back left", {60, 0}, {-40, 0}},
        {"out down, back up", {0, 60}, {0, -40}},
        {"out right and down, back left and up", {60, 60}, {-40, -40}},
    };
    const struct {
        const char* name;
        int button;
    } buttons[] = {{"left", kLeft}, {"right", kRight}, {"middle", kMiddle}};
    bool first = true;
    for (const auto& [which, b] : buttons) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", with the " << which << " button");
            if (!first) {
                EndProgram();
                ASSERT_NO_FATAL_FAILURE(StartProgram({}));
            }
            first = false;
            ASSERT_NO_FATAL_FAILURE(OpenPanel());
            ASSERT_NO_FATAL_FAILURE(ResizeTo(400, 220));
            DragTitleBar(kPanelAt, c.out);
            ASSERT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt + c.out; }));
            if (c.out.x != 0) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
            }
            if (c.out.y != 0) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
            }
            // Scrolled to the end in a direction it was dragged, the panel reaches farthest: its far
            // edge stands at the client area's.
            const Point viewSize{400 - kScrollBar, 220 - kScrollBar};
            const Point atEnd{c.out.x != 0 ? viewSize.x - kPanel.width : kPanelAt.x,
                              c.out.y != 0 ? viewSize.y - kPanel.height : kPanelAt.y};
            std::optional<Point> panel;
            ASSERT_TRUE(PollUntil(kReact,
                                  [&] {
                                      panel = PanelSeen();
                                      return panel == atEnd;
                                  }))
                << "scrolled to the end, the panel is seen at " << panel.value_or(Point{-1, -1});
            const Point scrolled = kPanelAt + c.out - *panel;

            const Point grab = *panel + Point{150, 10};
            x_->MoveTo(OnScreen(grab));
            x_->Press(b);
            for (int step = 1; step <= 4; ++step) {
                const Point moved{c.back.x * step / 4, c.back.y * step / 4};
                x_->MoveTo(OnScreen(grab + moved));
                std::optional<Point> seen;
                const bool followed = PollUntil(kReact, [&] {
                    seen = PanelSeen();
                    return seen == *panel + moved;
                });
                EXPECT_TRUE(followed) << "moved by " << moved << ", the panel is seen at "
                                      << seen.value_or(Point{-1, -1}) << " instead of " << *panel + moved;
                if (!followed)
                    break;
            }
            x_->Release(b);
            Park();

            // Once the button is up, the content is again as large as the panel reaches: scrolled to
            // the ends, the panel's far edges stand at the client area's edges in the directions moved.
            if (c.out.x != 0) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
            }
            if (c.out.y != 0) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
            }
            EXPECT_TRUE(PollUntil(kReact,
                                  [&] {
                                      panel = PanelSeen();
                                      return panel && (c.out.x == 0 || panel->x == atEnd.x) &&
                                             (c.out.y == 0 || panel->y == atEnd.y);
                                  }))
                << "after the drag, scrolled to the end, the panel is seen at "
                << panel.value_or(Point{-1, -1});

            // At the layout's size nothing reaches beyond: the panel stands where the two drags put it.
            ASSERT_NO_FATAL_FAILURE(ResizeTo(kWindow.width, kWindow.height));
            EXPECT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt + c.out + c.back; }))
                << "the panel stands at " << PanelSeen().value_or(Point{-1, -1}) << " after scrolling by "
                << scrolled;
        }
    }
}

} // namespace
} // namespace realwindow
