// The built program as a user meets it: started in a virtual X server of the suite's own, driven
// by pointer and keys injected through XTEST, and judged only by what its window shows on the
// screen. Each scenario gets a fresh program.

#include "RealWindowFixture.h"

namespace realwindow {
namespace {

TEST_F(RealWindow, StartsUpAsForm1WithItsLabelsAndNoPanel) {
    EXPECT_EQ(x_->WmName(*window_), "Form1");
    EXPECT_EQ(x_->NetWmName(*window_), "Form1");
    // Minimised, the window is named after the application.
    EXPECT_EQ(x_->WmIconName(*window_), "Mivelo");
    EXPECT_EQ(x_->NetWmIconName(*window_), "Mivelo");
    const std::vector<std::pair<int, int>> icon{{32, 32}};
    EXPECT_EQ(x_->IconSizes(*window_), icon) << "the window carries the 32 x 32 application icon";
    EXPECT_EQ(area_.width, kWindow.width);
    EXPECT_EQ(area_.height, kWindow.height);
    EXPECT_EQ((Point{area_.x, area_.y}), (Point{kWindow.x, kWindow.y}));

    const Picture shot = Shot();
    const Rgb background = shot.At(kBlank);

    struct Case {
        const char* label;
        Rect where;
        Rgb colour;
        int minInk; // small text is too thin to have pixels of pure colour
    };
    const Case cases[] = {
        {"Label1", {10, 10, 230, 30}, kAqua, 200},
        {"Label2", {10, 45, 150, 20}, kYellow, 50},
        {"Label3", {10, 235, 200, 14}, kBlack, 0},
        {"Label4", {10, 250, 200, 14}, kBlack, 0},
        {"LabTest, first line", kLabTestTop, kBlack, 200},
        {"LabTest, second line", kLabTestBottom, kBlack, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TextPixels text = ReadText(shot, c.where, background, c.colour);
        EXPECT_EQ(text.mostCommon, background) << "the label's background is not the window's";
        EXPECT_EQ(text.strays, 0) << text;
        if (c.minInk > 0) {
            EXPECT_GE(text.ink, c.minInk) << text;
        }
        EXPECT_GT(text.deepest, 0.8) << "no text in the label's colour: " << text;
    }

    EXPECT_EQ(shot.Count(kPanel, background), kPanel.width * kPanel.height) << "the panel shows at start";
}

TEST_F(RealWindow, LigaSeletorOpensThePanelOnReleaseWithBlackInkOnWhitePaper) {
    const Rgb background = Shot().At(kBlank);

    x_->MoveTo(OnScreen(kLigaSeletor));
    x_->Press(kLeft);
    EXPECT_EQ(SeenAt(InPanel(kInBarCor), kTeal, 300ms), background) << "the press alone opened the panel";
    x_->Release(kLeft);
    Park();
    ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal);
    EXPECT_EQ(Ink(kBlack), kBlack);
    EXPECT_EQ(Paper(kWhite), kWhite);

    // The title bar is exactly where the panel puts it: its top-left corner is the first teal
    // pixel on the window, and it ends at its width.
    const Picture shot = Shot();
    EXPECT_EQ(shot.First(kTeal), InPanel(kBarCorAt));
    EXPECT_EQ(shot.At(InPanel(kBarCorAt + Point{kBarCorWidth - 1, 0})), kTeal);
    EXPECT_NE(shot.At(InPanel(kBarCorAt + Point{kBarCorWidth, 0})), kTeal);

    // The ink swatch's inside fills its box but for the one-pixel bevel: exactly so many black
    // pixels, from the corner just inside its top-left to the one just inside its bottom-right.
    const Rect swatch = InPanel(kInkSwatch);
    EXPECT_EQ(shot.Count(swatch, kBlack), (swatch.width - 2) * (swatch.height - 2));
    EXPECT_EQ(shot.At(swatch.x + 1, swatch.y + 1), kBlack);
    EXPECT_EQ(shot.At(swatch.x + swatch.width - 2, swatch.y + swatch.height - 2), kBlack);
}

TEST_F(RealWindow, PaletteClicksWithAnyButtonPickTheTableColour) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    struct Case {
        Point at; // in the palette picture; cells are 16 x 16
        int button;
        Rgb ink;
    };
    // Consecutive cases differ, so each shows its own pick. The picture's own mid tones are 132
    // and 198; the ink takes the table's values.
    const Case cases[] = {
        {{16, 0}, kLeft, {0, 0, 128}},       // navy, first column of its cell
        {{63, 20}, kRight, {192, 192, 192}}, // silver
        {{8, 40}, kLeft, {128, 128, 128}},   // gray
        {{47, 48}, kRight, {255, 255, 0}},   // yellow, first row of its cell
        {{31, 31}, kMiddle, {128, 0, 128}},  // purple, last pixel of its cell
        {{40, 20}, kLeft, {128, 128, 0}},    // olive
        {{20, 60}, kRight, {255, 0, 255}},   // fuchsia
        {{35, 10}, kLeft, {0, 128, 0}},      // green
        {{63, 63}, kLeft, {255, 255, 255}},  // white, the last pixel
        {{50, 40}, kMiddle, {0, 255, 255}},  // aqua
        {{0, 0}, kRight, {0, 0, 0}},         // black, the first pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "palette point " << c.at << ", button " << c.button);
        Click(InPanel(kCorBas + c.at), c.button);
        EXPECT_EQ(Ink(c.ink), c.ink);
    }
}

TEST_F(RealWindow, SpectrumClickPicksTheStoredPixel) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const QImage spectrum = SpectrumPicture();
    const struct {
        Point at;
        int button;
    } cases[] = {{{63, 32}, kLeft},   {{0, 0}, kRight},  {{20, 10}, kLeft},
                 {{40, 50}, kMiddle}, {{31, 63}, kLeft}, {{10, 36}, kRight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "spectrum point " << c.at);
        const QRgb stored = spectrum.pixel(c.at.x, c.at.y);
        const Rgb want{qRed(stored), qGreen(stored), qBlue(stored)};
        EXPECT_EQ(Shot().At(InPanel(kTruCor + c.at)), want) << "the spectrum is not shown as stored";
        Click(InPanel(kTruCor + c.at), c.button);
        EXPECT_EQ(Ink(want), want);
    }
}

// After a left press on a picture, a press of another button reaches that picture wherever the
// pointer is, with a position outside it; the palette then picks the nearest cell.
TEST_F(RealWindow, ASecondButtonDuringALeftHoldReachesThePictureHeld) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    x_->MoveTo(OnScreen(InPanel(kCorBas + Point{5, 5})));
    x_->Press(kLeft);
    ASSERT_EQ(Ink(kBlack), kBlack);
    // Over the spectrum: 260, 40 in the palette's coordinates, nearest cell column 3, row 2.
    x_->MoveTo(OnScreen(InPanel(kTruCor + Point{40, 40})));
    x_->Press(kRight);
    x_->Release(kRight);
    x_->Release(kLeft);
    Park();
    EXPECT_EQ(Ink(kAqua), kAqua);
}

TEST_F(RealWindow, SwapExchangesInkAndPaper) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kCorBas + Point{8, 56})); // red
    ASSERT_EQ(Ink(kRed), kRed);
    ASSERT_EQ(Paper(kWhite), kWhite);

    Click(InPanel(kGiroCor));
    EXPECT_EQ(Ink(kWhite), kWhite);
    EXPECT_EQ(Paper(kRed), kRed);

    Click(InPanel(kGiroCor));
    EXPECT_EQ(Ink(kRed), kRed);
    EXPECT_EQ(Paper(kWhite), kWhite);
}

TEST_F(RealWindow, ValueBarTroughClickAddsALargeStep) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_EQ(Ink(kBlack), kBlack);
    Click(InPanel(kBarRedTrough));
    EXPECT_EQ(Ink(Rgb{16, 0, 0}), (Rgb{16, 0, 0}));
    Click(InPanel(kBarGreTrough));
    EXPECT_EQ(Ink(Rgb{16, 16, 0}), (Rgb{16, 16, 0}));
    Click(InPanel(kBarRedTrough));
    EXPECT_EQ(Ink(Rgb{32, 16, 0}), (Rgb{32, 16, 0}));
}

// Both of the panel's closing controls hide it and hand the colours to the test text.
class ClosingControl : public RealWindow, public testing::WithParamInterface<Point> {};

TEST_P(ClosingControl, PaintsTheTestTextInInkOnPaper) {
    const Rgb background = Shot().At(kBlank);
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kCorBas + Point{24, 8})); // navy
    ASSERT_EQ(Ink(kNavy), kNavy);
    Click(InPanel(kGiroCor));
    ASSERT_EQ(Paper(kNavy), kNavy);
    Click(InPanel(kCorBas + Point{40, 56})); // yellow
    ASSERT_EQ(Ink(kYellow), kYellow);

    // Until the panel closes, the test text keeps its black on the window's background.
    EXPECT_EQ(ReadText(Shot(), kLabTest, background, kBlack).strays, 0);

    Click(InPanel(GetParam()));
    ASSERT_TRUE(PanelGone(background)) << "the panel did not close";
    ExpectTestTextIn(kYellow, kNavy);
}

INSTANTIATE_TEST_SUITE_P(Panel, ClosingControl, testing::Values(kOkCor, kFecCor),
                         [](const testing::TestParamInfo<Point>& p) {
                             return std::string(p.param == kOkCor ? "Ok" : "CloseMark");
                         });

TEST_F(RealWindow, TitleBarDragMovesThePanelByThePointerMovement) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Point panel = kPanelAt;
    // Each move starts where the last one left the panel. The bar is found as the topmost teal,
    // so after the moves downwards a bar still drawn at its old place would be found instead.
    const Point moves[] = {{-120, -80}, {45, 30}, {7, -3}, {0, 1}};
    for (const Point move : moves) {
        SCOPED_TRACE(testing::Message() << "move by " << move);
        DragTitleBar(panel, move);
        panel = panel + move;

        const Point bar = panel + kBarCorAt;
        std::optional<Point> first;
        PollUntil(kReact, [&] {
            first = Shot().First(kTeal);
            return first == bar;
        });
        EXPECT_EQ(first, bar) << "the title bar's top-left corner";
        // The whole panel came along, not only its bar.
        EXPECT_EQ(SeenAt(panel + kInkInside, kBlack), kBlack);
        EXPECT_EQ(SeenAt(panel + kPaperInside, kWhite), kWhite);
    }
}

// A moved panel is shifted on the server from what the window showed, and what a click repainted
// inside it just before must come along: each pixel shows at its new place as it was at the old.
TEST_F(RealWindow, APanelMovedAfterAClickShowsEveryPixelAsBefore) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Point panel = kPanelAt;
    const struct {
        Point pick; // a palette cell, as an offset from the palette's corner
        Point move;
    } steps[] = {{{8, 56}, {-9, -7}}, {{40, 8}, {6, 4}}, {{24, 40}, {-30, 12}}, {{56, 24}, {0, -1}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "move by " << step.move);
        const Point cell = panel + kCorBas + step.pick;
        Click(cell);
        // Settled: two shots in a row agree.
        Picture before = PanelShot(panel);
        PollUntil(kReact, [&] {
            PauseBriefly();
            Picture again = PanelShot(panel);
            const bool same = again == before;
            before = std::move(again);
            return same;
        });

        DragTitleBar(panel, step.move);
        panel = panel + step.move;
        EXPECT_TRUE(PollUntil(kReact, [&] { return PanelShot(panel) == before; }))
            << "the moved panel differs from what it showed before the move";
    }
}

// A drag of the title bar whose hold is lost: the window is unmapped during the drag, as a window
// manager does when it minimises it or switches desktops, and the button is let go where the
// window cannot see it, or held on after the window is back. The drag ends with the unmapping:
// back in the window, the pointer moves nothing, and the next click on a palette cell picks it.
TEST_F(RealWindow, ADragWhoseHoldIsLostEndsAndTheNextClickPicks) {
    enum class Release { WhileUnmapped, BesideTheMappedWindow, OverTheWindowAfterMoving };
    struct Case {
        const char* name;
        Release release;
        Point cell; // in the palette
        Rgb ink;
    };
    const Case cases[] = {
        {"released while unmapped", Release::WhileUnmapped, {8, 56}, kRed},
        {"released beside the window once mapped again", Release::BesideTheMappedWindow, {24, 8}, kNavy},
        {"held on over the window once mapped again", Release::OverTheWindowAfterMoving, {56, 40}, kAqua},
    };
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Point panel = kPanelAt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point grab = panel + Point{150, 10};
        const Point moved{-20, -10};
        x_->MoveTo(OnScreen(grab));
        x_->Press(kLeft);
        x_->MoveTo(OnScreen(grab + moved));
        panel = panel + moved;
        ASSERT_TRUE(PollUntil(kReact, [&] { return Shot().First(kTeal) == panel + kBarCorAt; }))
            << "the drag did not start";

        ASSERT_TRUE(x_->Unmap(*window_));
        const Point outside{area_.x + area_.width + 40, area_.y + 40};
        switch (c.release) {
        case Release::WhileUnmapped:
            x_->MoveTo(outside);
            x_->Release(kLeft);
            ASSERT_TRUE(x_->Map(*window_));
            break;
        case Release::BesideTheMappedWindow:
            ASSERT_TRUE(x_->Map(*window_));
            x_->MoveTo(outside);
            x_->Release(kLeft);
            break;
        case Release::OverTheWindowAfterMoving:
            ASSERT_TRUE(x_->Map(*window_));
            for (const Point p : {grab + Point{10, 30}, grab + Point{-40, 60}}) {
                x_->MoveTo(OnScreen(p));
                PauseBriefly();
            }
            x_->Release(kLeft);
            break;
        }
        // Bare movement back into the window, across the panel and its title bar.
        for (const Point p : {kBlank, panel + Point{100, 10}, panel + Point{60, 8}, kBlank}) {
            x_->MoveTo(OnScreen(p));
            PauseBriefly();
        }
        Click(panel + kCorBas + c.cell);
        EXPECT_EQ(SeenAt(panel + kInkInside, c.ink), c.ink) << "the click on the palette picked nothing";
        EXPECT_EQ(Shot().First(kTeal), panel + kBarCorAt) << "the panel moved after the drag ended";
    }
}

// A value bar's arrow held while the window is unmapped, the button let go meanwhile: once the
// window is back and the pointer moves over it, the bar has stopped stepping and the ink holds
// still.
TEST_F(RealWindow, AHeldBarArrowWhoseReleaseIsLostStopsStepping) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Point arrow{154 + 70 - 5, 35}; // BarRed's right arrow
    x_->MoveTo(OnScreen(InPanel(arrow)));
    x_->Press(kLeft);
    ASSERT_TRUE(PollUntil(kReact, [&] { return Shot().At(InPanel(kInkInside)).r > 0; }))
        << "the arrow did not step";
    ASSERT_TRUE(x_->Unmap(*window_));
    x_->MoveTo({area_.x + area_.width + 40, area_.y + 40});
    x_->Release(kLeft);
    ASSERT_TRUE(x_->Map(*window_));
    for (const Point p : {kBlank, Point{kBlank.x + 10, kBlank.y + 5}}) {
        x_->MoveTo(OnScreen(p));
        PauseBriefly();
    }
    Rgb before = kUnread;
    ASSERT_TRUE(PollUntil(kStart, [&] {
        before = Shot().At(InPanel(kInkInside));
        return before != kUnread && before.r > 0;
    })) << "the window was not drawn again";
    // Longer than the delay before a held arrow repeats, and many repeats after it.
    std::this_thread::sleep_for(1500ms);
    const Rgb after = Shot().At(InPanel(kInkInside));
    EXPECT_EQ(after, before) << "the bar went on stepping";
    EXPECT_LT(after.r, 255);
    Park();
}

TEST_F(RealWindow, ClosingTheWindowWithThePanelOpenAndABoxFocusedExitsWithZero) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtGreen, "77"));
    ASSERT_TRUE(x_->RequestClose(*window_));
    std::optional<int> status;
    PollUntil(10s, [&] {
        if (Ended())
            status = program_.ExitStatus();
        return status.has_value();
    });
    ASSERT_TRUE(status) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "the program died by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

} // namespace
} // namespace realwindow
