// Dragging the selector panel by its title bar, through real mouse events.

#include <QCursor>
#include <QScrollBar>

#include "FormFixture.h"

namespace {

class DragTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        OpenPanel();
    }

    // Presses on the title bar at (x, y), moves by (dx, dy) in small steps, releases.
    void Drag(QPoint grab, QPoint by, Qt::MouseButton b = Qt::LeftButton) {
        TLabel* bar = form->BarCor;
        const QPoint start = ui::InWindow(bar, grab);
        QTest::mousePress(ui::WindowOf(bar), b, {}, start);
        const int steps = 5;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(ui::WindowOf(bar), start + by * i / steps);
        QTest::mouseRelease(ui::WindowOf(bar), b, {}, start + by);
    }
};

} // namespace

TEST_F(DragTest, PanelFollowsThePointerWithTheGrabPointUnderIt) {
    const QPoint grab(30, 7);
    const QPoint start = ui::InWindow(form->BarCor, grab);
    QTest::mousePress(ui::WindowOf(form->BarCor), Qt::LeftButton, {}, start);
    QTest::mouseMove(ui::WindowOf(form->BarCor), start + QPoint(25, 0));
    QTest::mouseMove(ui::WindowOf(form->BarCor), start + QPoint(50, 0));
    EXPECT_EQ(form->Mivelo->Left(), 177 + 50);
    EXPECT_EQ(form->Mivelo->Top(), 130);
    // The pointer is again 30 pixels from the title bar's left end.
    EXPECT_EQ(start + QPoint(50, 0) - ui::InWindow(form->BarCor, QPoint()), grab);
    QTest::mouseRelease(ui::WindowOf(form->BarCor), Qt::LeftButton, {}, start + QPoint(50, 0));
    EXPECT_EQ(DragOn, 0);
}

TEST_F(DragTest, MovingOverTheTitleBarWithNoButtonDoesNothing) {
    ui::MoveTo(form->BarCor, QPoint(10, 5));
    ui::MoveTo(form->BarCor, QPoint(60, 9));
    EXPECT_EQ(form->Mivelo->Left(), 177);
    EXPECT_EQ(form->Mivelo->Top(), 130);
}

TEST_F(DragTest, AnyButtonDragsAndTheDragFollowsBeyondTheTitleBar) {
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
        SCOPED_TRACE(b);
        const QPoint before = form->Mivelo->pos();
        // Up and left by more than the title bar's height, so the pointer leaves it on the way.
        Drag(QPoint(100, 7), QPoint(-40, -30), b);
        EXPECT_EQ(form->Mivelo->pos(), before + QPoint(-40, -30));
        EXPECT_EQ(DragOn, 0);
    }
}

// A drag whose release never reaches the window ends as a release would: the bare pointer then
// moves nothing, and the next click on a palette cell picks that cell.
TEST_F(DragTest, ADragWhoseHoldIsLostEndsAndTheNextClickPicks) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool hideWindow; // the window hidden and shown again before the button goes up unseen
        int column, row; // the palette cell clicked afterwards
        TColor ink;
    };
    const Case cases[] = {
        {"left released unseen", Qt::LeftButton, false, 0, 3, clRed},
        {"right released unseen", Qt::RightButton, false, 1, 0, clNavy},
        {"window hidden during a left drag", Qt::LeftButton, true, 3, 2, clAqua},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLabel* bar = form->BarCor;
        const QPoint start = ui::InWindow(bar, QPoint(100, 7));
        QTest::mousePress(ui::WindowOf(bar), c.button, {}, start);
        QTest::mouseMove(ui::WindowOf(bar), start + QPoint(-12, -6));
        const QPoint place = form->Mivelo->pos();
        ASSERT_EQ(DragOn, 1);
        if (c.hideWindow) {
            form->hide();
            EXPECT_EQ(DragOn, 0) << "hiding the window did not end the drag";
            ASSERT_TRUE(ui::ShowAndActivate(form.get()));
        }
        ui::LoseRelease(c.button);
        for (const QPoint p : {QPoint(300, 40), QPoint(60, 9), QPoint(-20, 30), QPoint(150, 8)})
            ui::MoveTo(bar, p);
        EXPECT_EQ(DragOn, 0);
        EXPECT_EQ(form->Mivelo->pos(), place) << "the panel followed the bare pointer";
        PickCell(c.column, c.row);
        EXPECT_EQ(Ink, c.ink) << "the click on the palette picked nothing";
        EXPECT_EQ(form->Mivelo->pos(), place);
    }
}

TEST_F(DragTest, PanelBeyondTheLeftEdgeIsClippedAndKeepsItsPlace) {
    Drag(QPoint(10, 7), QPoint(-227, 0));
    EXPECT_EQ(form->Mivelo->Left(), -50);
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    ui::Click(form->OkCor);
    ui::Click(form->SpeedButton1);
    EXPECT_EQ(form->Mivelo->Left(), -50);
    EXPECT_EQ(form->Mivelo->Top(), 130);
}

TEST_F(DragTest, BeyondTheRightEdgeAScrollBarAppearsAndBringsThePanelBack) {
    Drag(QPoint(10, 7), QPoint(100, 0));
    EXPECT_EQ(form->Mivelo->Left(), 277);
    QScrollBar* h = form->horizontalScrollBar();
    ASSERT_TRUE(h->isVisible());
    h->setValue(h->maximum());
    const QPoint rightEnd = form->Mivelo->mapTo(form.get(), QPoint(form->Mivelo->Width(), 0));
    EXPECT_EQ(rightEnd.x(), form->ClientWidth());
    // Dragged back inside, the scroll bar goes.
    Drag(QPoint(10, 7), QPoint(-150, 0));
    EXPECT_FALSE(h->isVisible());
}

TEST_F(DragTest, BeyondTheBottomEdgeAVerticalScrollBarAppears) {
    Drag(QPoint(10, 7), QPoint(0, 60));
    EXPECT_TRUE(form->verticalScrollBar()->isVisible());
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
}

TEST_F(DragTest, PanelOverTheTestTextHidesThatPart) {
    Drag(QPoint(10, 7), QPoint(100, -60)); // panel now at 277, 70, over the test text's lower part
    const QImage shot = form->Client()->grab().toImage();
    // Points of the panel inside the test text's box: the title bar past its caption, and the
    // panel's face below it.
    EXPECT_EQ(shot.pixelColor(277 + 190, 70 + 8), QColor(0, 128, 128));
    EXPECT_EQ(shot.pixelColor(277 + 180, 70 + 21), form->palette().color(QPalette::Button));
    // Beside the panel the test text still shows.
    EXPECT_EQ(shot.pixelColor(276, 70 + 8), form->palette().color(QPalette::Button));
}

// Over the "Liga Seletor" button, the panel takes the clicks on its own face and on its swatches:
// none reaches the button beneath, whose click would refresh the panel and drop a typed value.
TEST_F(DragTest, PanelOverTheButtonTakesTheClicksOnItsFaceAndSwatches) {
    struct Case {
        const char* name;
        QPoint at; // in the panel
    };
    const Case cases[] = {
        {"the face between the palette frame and the captions", {76, 55}},
        {"the paper swatch", {93, 87}},
        {"the ink swatch", {113, 103}},
    };
    const QPoint button = ui::InClient(form->Client(), form->SpeedButton1).center();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(QPoint(200, 7), button - c.at - form->Mivelo->pos());
        ASSERT_EQ(form->Mivelo->pos() + c.at, button);
        ui::Click(form->EdtRed);
        ui::Key(form->EdtRed, Qt::Key_A, Qt::ControlModifier);
        ui::Type(form->EdtRed, "7");
        const QString typed = form->EdtRed->Text();
        ASSERT_EQ(typed, QStringLiteral("7"));

        ui::Click(form->Mivelo, c.at);
        EXPECT_EQ(form->EdtRed->Text(), typed);
        EXPECT_TRUE(form->EdtRed->Widget()->hasFocus());
    }
}

// The move arithmetic at the ends of the 16-bit range: the low 16 bits of each sum.
TEST_F(DragTest, PositionsWrapInSixteenBits) {
    struct Case {
        int left, top; // panel position before
        int grabX, grabY;
        int x, y; // pointer in the title bar's coordinates
        int newLeft, newTop;
    };
    const Case cases[] = {
        {32767, 0, 0, 0, 1, 0, -32768, 0},
        {-32768, -32768, 10, 10, 9, 9, 32767, 32767},
        {0, 0, 5, 5, -32768, 32767, -32773 + 65536, 32762},
        {100, 100, 65535, 0, -1, 0, 100, 100},
        {100, 100, 0, 0, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top << " grab " << c.grabX << ", " << c.grabY
                                        << " to " << c.x << ", " << c.y);
        form->Mivelo->SetBounds(static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(c.top), 304,
                                122);
        form->BarCorMouseDown(form->BarCor, TMouseButton::mbLeft, 0, c.grabX, c.grabY);
        form->BarCorMouseMove(form->BarCor, 0, c.x, c.y);
        EXPECT_EQ(form->Mivelo->Left(), c.newLeft);
        EXPECT_EQ(form->Mivelo->Top(), c.newTop);
        form->BarCorMouseUp(form->BarCor, TMouseButton::mbLeft, 0, c.x, c.y);
    }
}
