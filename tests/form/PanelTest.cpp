/*
 * Drives the form with simulated clicks and keys and checks what the colour panel shows
 * afterwards. The tests open the panel with OpenPanel, change the ink through a palette cell, a
 * bar or the swap button, and read the three number boxes back as one Shown value. Ink and
 * GrayLast hold the colour and the brightness position outside the form, and some tests compare
 * them with the controls. Many expected numbers rest on one fact: a click in a bar's trough moves
 * it by 16. The last test wraps each bar's OnScroll handler, so that it sees the reports as well
 * as their effect.
 */
#include <QKeySequence>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FormFixture.h"

using ui::TroughPoint;

// Runs without OpenPanel, so it sees the form before anything is applied. The test text stands on
// clBtnFace here; closing the panel is what gives it a paper colour.
TEST_F(FormTest, StartsWithThePanelHiddenAndTheTestTextBlackOnTheWindow) {
    EXPECT_FALSE(form->Mivelo->isVisible());
    EXPECT_EQ(form->Caption(), QStringLiteral("Form1"));
    EXPECT_EQ(form->ClientWidth(), 509);
    EXPECT_EQ(form->ClientHeight(), 273);
    EXPECT_EQ(form->LabTest->Font().Color, clBlack);
    EXPECT_EQ(form->LabTest->Color(), clBtnFace);
}

TEST_F(FormTest, FirstOpeningShowsBlackInkOnWhitePaper) {
    OpenPanel();
    EXPECT_EQ(Boxes(), (Shown{0, 0, 0}));
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(form->QueInk->Color(), clBlack);
    EXPECT_EQ(form->QuePap->Color(), clWhite);
}

TEST_F(FormTest, OpeningTwiceLeavesThePanelAsItWas) {
    OpenPanel();
    // Olive with the brightness at 16 makes a state unlike the defaults in both the boxes and the
    // bar: 128 + 16 = 144 twice, and 0 + 16 = 16. A second opening that reset anything would show
    // up in the checks below.
    PickCell(2, 1);
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    ASSERT_EQ(Boxes(), (Shown{144, 144, 16}));
    ui::Click(form->SpeedButton1);
    EXPECT_TRUE(form->Mivelo->isVisible());
    EXPECT_EQ(Boxes(), (Shown{144, 144, 16}));
    EXPECT_EQ(form->GrayBar->Position(), 16);
}

TEST_F(FormTest, PalettePicksTheTableColourWithAnyButton) {
    OpenPanel();
    struct Case {
        QPoint at;
        Qt::MouseButton button;
        Shown expected;
    };
    // Cells are 16 pixels square, and the points sit on their edges: 15, 15 still belongs to the
    // first cell while 16, 0 starts the next, and x 47 and 48 at row 32 fall to either side of a
    // border. 63 is the last pixel of the four-cell palette. The buttons vary because the choice
    // must not depend on them.
    const Case cases[] = {
        {{0, 0}, Qt::LeftButton, {0, 0, 0}},          {{16, 0}, Qt::RightButton, {0, 0, 128}},
        {{15, 15}, Qt::LeftButton, {0, 0, 0}},        {{0, 16}, Qt::MiddleButton, {128, 0, 0}},
        {{63, 20}, Qt::RightButton, {192, 192, 192}}, {{48, 32}, Qt::LeftButton, {0, 255, 255}},
        {{47, 32}, Qt::LeftButton, {0, 255, 0}},      {{63, 63}, Qt::RightButton, {255, 255, 255}},
        {{20, 50}, Qt::LeftButton, {255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x() << ", " << c.at.y());
        ui::Click(form->CorBas, c.at, c.button);
        EXPECT_EQ(Boxes(), c.expected);
        EXPECT_EQ(form->QueInk->Color(), Ink);
    }
}

TEST_F(FormTest, PickSwapAndSpectrumSetTheBrightnessBarBackToZero) {
    OpenPanel();
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    // The bar has to stand away from zero first; otherwise the check after the pick would hold
    // even if the pick left the bar alone. The swap and the spectrum click below get the same
    // preparation.
    ASSERT_EQ(form->GrayBar->Position(), 16);
    PickCell(1, 0);
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(GrayLast, 0);

    ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    ui::Click(form->GiroCor);
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(GrayLast, 0);

    ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    ui::Click(form->TruCor, QPoint(10, 10));
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(GrayLast, 0);
}

TEST_F(FormTest, TroughClickMovesAValueBarByItsLargeStepAndTheRowFollows) {
    OpenPanel();
    ui::Click(form->BarGre, TroughPoint(form->BarGre->Widget(), true));
    EXPECT_EQ(Boxes(), (Shown{0, 16, 0}));
    EXPECT_EQ(form->EdtGreen->Text(), QStringLiteral("16"));
    EXPECT_EQ(form->QueInk->Color(), RGBColor(0, 16, 0));
    ui::Click(form->BarRed, TroughPoint(form->BarRed->Widget(), true));
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu->Widget(), true));
    // The second click in the same trough shows that steps add up, taking blue from 16 to 32. The
    // later click on the other side of the thumb takes one step off again, back to 16.
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu->Widget(), true));
    EXPECT_EQ(Boxes(), (Shown{16, 16, 32}));
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu->Widget(), false));
    EXPECT_EQ(Boxes(), (Shown{16, 16, 16}));
}

TEST_F(FormTest, BrightnessUpAndBackClampsOnTheWay) {
    OpenPanel();
    // Ink 200, 100, 0 through the value bars' keys.
    form->BarRed->Widget()->setFocus();
    // Twelve pages of 16 make 192, and the eight single steps below bring red to 200. Green gets
    // there by 100 single steps, since 100 is no multiple of 16.
    for (int i = 0; i < 12; ++i)
        ui::Key(form->BarRed, Qt::Key_PageDown);
    for (int i = 0; i < 8; ++i)
        ui::Key(form->BarRed, Qt::Key_Right);
    form->BarGre->Widget()->setFocus();
    for (int i = 0; i < 100; ++i)
        ui::Key(form->BarGre, Qt::Key_Right);
    ASSERT_EQ(Boxes(), (Shown{200, 100, 0}));

    // Each step shifts the colour now shown, not a remembered original. Red goes 216, 232, 248 and
    // then stops at 255 instead of 264, so the four steps back end at 255 - 64 = 191. Green and
    // blue never reach a limit and return to 100 and 0.
    for (int i = 0; i < 4; ++i)
        ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    EXPECT_EQ(form->GrayBar->Position(), 64);
    EXPECT_EQ(Boxes(), (Shown{255, 164, 64}));
    for (int i = 0; i < 4; ++i)
        ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), false));
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(Boxes(), (Shown{191, 100, 0}));
}

TEST_F(FormTest, ValueBarAwayFromBrightnessZeroChangesOnlyItsComponent) {
    OpenPanel();
    PickCell(2, 1); // olive 128, 128, 0
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    ASSERT_EQ(Boxes(), (Shown{144, 144, 16}));
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu->Widget(), true));
    EXPECT_EQ(Boxes(), (Shown{144, 144, 32}));
    EXPECT_EQ(form->GrayBar->Position(), 16);
    // The next brightness step shifts from where the bar stands.
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    // Blue was set to 32 by its own bar, so a further 16 gives 48. Shifting again from the picked
    // olive would have given 160, 160, 32 and lost that change.
    EXPECT_EQ(Boxes(), (Shown{160, 160, 48}));
}

// The boxes and value bars always describe the ink, so a swap makes them show the old paper: white
// first, then navy again after the second swap.
TEST_F(FormTest, SwapShowsTheFormerPaperAsInk) {
    OpenPanel();
    PickCell(1, 0);
    ui::Click(form->GiroCor);
    EXPECT_EQ(Boxes(), (Shown{255, 255, 255}));
    EXPECT_EQ(form->QueInk->Color(), clWhite);
    EXPECT_EQ(form->QuePap->Color(), clNavy);
    ui::Click(form->GiroCor);
    EXPECT_EQ(Boxes(), (Shown{0, 0, 128}));
    EXPECT_EQ(form->QuePap->Color(), clWhite);
}

TEST_F(FormTest, OkAndTheCloseMarkApplyTheSameWay) {
    for (TSpeedButton* closer : {form->OkCor, form->FecCor}) {
        SCOPED_TRACE(closer == form->OkCor ? "OK" : "close mark");
        ResetColorState();
        OpenPanel();
        // A pick changes the ink and leaves the paper alone. To colour the paper, the test picks
        // red, swaps it over to the paper side and then picks the navy ink.
        PickCell(0, 3); // red
        ui::Click(form->GiroCor);
        PickCell(1, 0); // navy ink on red paper
        ui::Click(closer);
        EXPECT_FALSE(form->Mivelo->isVisible());
        EXPECT_EQ(form->LabTest->Font().Color, clNavy);
        EXPECT_EQ(form->LabTest->Color(), clRed);
    }
}

// The paper starts as white while the label starts on clBtnFace, so closing changes the label's
// background even though no colour was picked.
TEST_F(FormTest, ClosingUnchangedStillAppliesBlackOnWhite) {
    OpenPanel();
    ui::Click(form->OkCor);
    EXPECT_EQ(form->LabTest->Font().Color, clBlack);
    EXPECT_EQ(form->LabTest->Color(), clWhite);
}

TEST_F(FormTest, ReopeningShowsTheCurrentInkAndTheBrightnessWhereLeft) {
    OpenPanel();
    PickCell(3, 0);
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar->Widget(), true));
    ui::Click(form->FecCor);
    OpenPanel();
    // The picked cell is 0, 128, 128, and one brightness step makes it 16, 144, 144. Reopening
    // neither applies the shift a second time nor returns the bar to zero as a new pick would.
    EXPECT_EQ(Boxes(), (Shown{16, 144, 144}));
    EXPECT_EQ(form->GrayBar->Position(), 16);
}

TEST_F(FormTest, TabOrderRunsThroughBoxesThenBrightnessThenValueBars) {
    OpenPanel();
    ui::Click(form->EdtRed);
    ASSERT_TRUE(form->EdtRed->Widget()->hasFocus());
    // The list starts after the red box, which has the focus already, and ends with it, so the
    // seventh Tab also proves that the order wraps round.
    QWidget* const order[] = {form->EdtGreen->Widget(), form->EdtBlue->Widget(), form->GrayBar->Widget(),
                              form->BarRed->Widget(),   form->BarGre->Widget(),  form->BarBlu->Widget(),
                              form->EdtRed->Widget()};
    for (QWidget* next : order) {
        ui::Key(form.get(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(FormTest, ClosingTheWindowWithThePanelOpenAsksNothing) {
    OpenPanel();
    // The focus is put in a number box so that the window closes while an edit is under way.
    // close() returns true only if the window accepted the request.
    ui::Click(form->EdtRed);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
}

namespace {

using Report = std::pair<TScrollCode, int>;

const char* CodeName(TScrollCode c) {
    switch (c) {
    case TScrollCode::scLineUp:
        return "scLineUp";
    case TScrollCode::scLineDown:
        return "scLineDown";
    case TScrollCode::scPageUp:
        return "scPageUp";
    case TScrollCode::scPageDown:
        return "scPageDown";
    case TScrollCode::scPosition:
        return "scPosition";
    case TScrollCode::scTrack:
        return "scTrack";
    case TScrollCode::scTop:
        return "scTop";
    case TScrollCode::scBottom:
        return "scBottom";
    case TScrollCode::scEndScroll:
        return "scEndScroll";
    }
    // Reached for a value that matches no case above; the failure message then still has something
    // to print.
    return "?";
}

// Used for the failure message alone. A left key on a bar at 128 reads as "scLineUp 127;
// scEndScroll 127; ".
std::string Reports(const std::vector<Report>& reports) {
    std::string s;
    for (const auto& [code, pos] : reports)
        s += std::string(CodeName(code)) + " " + std::to_string(pos) + "; ";
    return s;
}

} // namespace

// Every key that a focused bar takes, on each of the four bars, from a gray ink of 128, 128, 128:
// the report it gives (one step, then the end of the action) and the colour that follows.
TEST_F(FormTest, EachKeyAFocusedBarTakesReportsItsStepAndTheColourFollows) {
    OpenPanel();
    struct KeyCase {
        Qt::Key key;
        TScrollCode code;
        int from128, fromZero; // where the key takes a value bar at 128 and the brightness bar at 0
    };
    // Arrows move by 1 and pages by 16. Home and End go to the limits, which differ between bars:
    // 0 and 255 for a value bar, -255 and 255 for the brightness bar.
    const KeyCase keys[] = {
        {Qt::Key_Left, TScrollCode::scLineUp, 127, -1},
        {Qt::Key_Up, TScrollCode::scLineUp, 127, -1},
        {Qt::Key_Right, TScrollCode::scLineDown, 129, 1},
        {Qt::Key_Down, TScrollCode::scLineDown, 129, 1},
        {Qt::Key_PageUp, TScrollCode::scPageUp, 112, -16},
        {Qt::Key_PageDown, TScrollCode::scPageDown, 144, 16},
        {Qt::Key_Home, TScrollCode::scTop, 0, -255},
        {Qt::Key_End, TScrollCode::scBottom, 255, 255},
    };
    struct BarCase {
        const char* name;
        TScrollBar* bar;
        // The rows shown once the bar has gone to `position`.
        std::function<Shown(int position)> rows;
    };
    // The brightness bar moves all three components together, each held within 0 to 255. From 128,
    // a position of -16 gives 112, while 255 and -255 give 255 and 0.
    const auto shifted = [](int by) {
        const int v = std::clamp(128 + by, 0, 255);
        return Shown{v, v, v};
    };
    const BarCase bars[] = {
        {"BarRed", form->BarRed,
         [](int p) {
             return Shown{p, 128, 128};
         }},
        {"BarGre", form->BarGre,
         [](int p) {
             return Shown{128, p, 128};
         }},
        {"BarBlu", form->BarBlu,
         [](int p) {
             return Shown{128, 128, p};
         }},
        {"GrayBar", form->GrayBar, shifted},
    };
    for (const BarCase& b : bars) {
        std::vector<Report> reports;
        // The form's own handler is kept and called from the wrapper, because the colour would not
        // follow the bar without it. The position is recorded before the handler runs, which gets
        // it by reference and may change it.
        const TScrollEvent handler = b.bar->OnScroll;
        b.bar->OnScroll = [&](TObject* sender, TScrollCode code, int& pos) {
            reports.emplace_back(code, pos);
            handler(sender, code, pos);
        };
        for (const KeyCase& k : keys) {
            SCOPED_TRACE(testing::Message()
                         << b.name << ", " << QKeySequence(k.key).toString().toStdString());
            // Each key starts from the same gray, so no result depends on the key before it. The
            // reports are cleared after this reset and the focus change, leaving just those of the
            // key under test.
            PickCell(0, 2); // gray: 128, 128, 128, the brightness bar at 0
            b.bar->Widget()->setFocus();
            ASSERT_TRUE(b.bar->Widget()->hasFocus());
            reports.clear();
            ui::Key(b.bar, k.key);
            const int to = b.bar == form->GrayBar ? k.fromZero : k.from128;
            // Both reports carry the same position: the end of the action repeats where the step
            // arrived.
            const std::vector<Report> expected{{k.code, to}, {TScrollCode::scEndScroll, to}};
            EXPECT_EQ(reports, expected) << Reports(reports);
            EXPECT_EQ(b.bar->Position(), to);
            const Shown rows = b.rows(to);
            EXPECT_EQ(Boxes(), rows);
            EXPECT_EQ(form->QueInk->Color(), RGBColor(rows.red, rows.green, rows.blue));
            EXPECT_TRUE(b.bar->Widget()->hasFocus());
        }
        // The wrapper refers to this pass's reports and handler, which end with the loop body, so
        // the form's handler must be back in place before then.
        b.bar->OnScroll = handler;
    }
}
