#include "FormFixture.h"

using ui::TroughPoint;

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
    PickCell(2, 1);
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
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
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
    ASSERT_EQ(form->GrayBar->Position(), 16);
    PickCell(1, 0);
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(GrayLast, 0);

    ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
    ui::Click(form->GiroCor);
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(GrayLast, 0);

    ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
    ui::Click(form->TruCor, QPoint(10, 10));
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(GrayLast, 0);
}

TEST_F(FormTest, TroughClickMovesAValueBarByItsLargeStepAndTheRowFollows) {
    OpenPanel();
    ui::Click(form->BarGre, TroughPoint(form->BarGre, true));
    EXPECT_EQ(Boxes(), (Shown{0, 16, 0}));
    EXPECT_EQ(form->EdtGreen->Text(), QStringLiteral("16"));
    EXPECT_EQ(form->QueInk->Color(), RGBColor(0, 16, 0));
    ui::Click(form->BarRed, TroughPoint(form->BarRed, true));
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu, true));
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu, true));
    EXPECT_EQ(Boxes(), (Shown{16, 16, 32}));
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu, false));
    EXPECT_EQ(Boxes(), (Shown{16, 16, 16}));
}

TEST_F(FormTest, BrightnessUpAndBackClampsOnTheWay) {
    OpenPanel();
    // Ink 200, 100, 0 through the value bars' keys.
    form->BarRed->setFocus();
    for (int i = 0; i < 12; ++i)
        ui::Key(form->BarRed, Qt::Key_PageDown);
    for (int i = 0; i < 8; ++i)
        ui::Key(form->BarRed, Qt::Key_Right);
    form->BarGre->setFocus();
    for (int i = 0; i < 100; ++i)
        ui::Key(form->BarGre, Qt::Key_Right);
    ASSERT_EQ(Boxes(), (Shown{200, 100, 0}));

    for (int i = 0; i < 4; ++i)
        ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
    EXPECT_EQ(form->GrayBar->Position(), 64);
    EXPECT_EQ(Boxes(), (Shown{255, 164, 64}));
    for (int i = 0; i < 4; ++i)
        ui::Click(form->GrayBar, TroughPoint(form->GrayBar, false));
    EXPECT_EQ(form->GrayBar->Position(), 0);
    EXPECT_EQ(Boxes(), (Shown{191, 100, 0}));
}

TEST_F(FormTest, ValueBarAwayFromBrightnessZeroChangesOnlyItsComponent) {
    OpenPanel();
    PickCell(2, 1); // olive 128, 128, 0
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
    ASSERT_EQ(Boxes(), (Shown{144, 144, 16}));
    ui::Click(form->BarBlu, TroughPoint(form->BarBlu, true));
    EXPECT_EQ(Boxes(), (Shown{144, 144, 32}));
    EXPECT_EQ(form->GrayBar->Position(), 16);
    // The next brightness step shifts from where the bar stands.
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
    EXPECT_EQ(Boxes(), (Shown{160, 160, 48}));
}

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
        PickCell(0, 3); // red
        ui::Click(form->GiroCor);
        PickCell(1, 0); // navy ink on red paper
        ui::Click(closer);
        EXPECT_FALSE(form->Mivelo->isVisible());
        EXPECT_EQ(form->LabTest->Font().Color, clNavy);
        EXPECT_EQ(form->LabTest->Color(), clRed);
    }
}

TEST_F(FormTest, ClosingUnchangedStillAppliesBlackOnWhite) {
    OpenPanel();
    ui::Click(form->OkCor);
    EXPECT_EQ(form->LabTest->Font().Color, clBlack);
    EXPECT_EQ(form->LabTest->Color(), clWhite);
}

TEST_F(FormTest, ReopeningShowsTheCurrentInkAndTheBrightnessWhereLeft) {
    OpenPanel();
    PickCell(3, 0);
    ui::Click(form->GrayBar, TroughPoint(form->GrayBar, true));
    ui::Click(form->FecCor);
    OpenPanel();
    EXPECT_EQ(Boxes(), (Shown{16, 144, 144}));
    EXPECT_EQ(form->GrayBar->Position(), 16);
}

TEST_F(FormTest, TabOrderRunsThroughBoxesThenBrightnessThenValueBars) {
    OpenPanel();
    ui::Click(form->EdtRed);
    ASSERT_TRUE(form->EdtRed->hasFocus());
    QWidget* const order[] = {form->EdtGreen, form->EdtBlue, form->GrayBar, form->BarRed,
                              form->BarGre,   form->BarBlu,  form->EdtRed};
    for (QWidget* next : order) {
        ui::Key(form.get(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(FormTest, ClosingTheWindowWithThePanelOpenAsksNothing) {
    OpenPanel();
    ui::Click(form->EdtRed);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
}
