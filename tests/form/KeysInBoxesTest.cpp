// Keys typed into the red, green and blue boxes stay in the box: whether or not the window shows
// scroll bars, none of them scrolls the window, and the box goes on editing its text.

#include <QScrollBar>

#include "FormFixture.h"

namespace {

class KeysInBoxesTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        OpenPanel();
    }

    // Drags the panel beyond the right and bottom edges, so that the window shows both scroll
    // bars, and scrolls the window half-way in both directions.
    void ScrollTheWindow() {
        const QPoint start = ui::InWindow(form->BarCor, QPoint(100, 7));
        QTest::mousePress(ui::WindowOf(form->BarCor), Qt::LeftButton, {}, start);
        QTest::mouseMove(ui::WindowOf(form->BarCor), start + QPoint(120, 90));
        QTest::mouseRelease(ui::WindowOf(form->BarCor), Qt::LeftButton, {}, start + QPoint(120, 90));
        ASSERT_TRUE(form->horizontalScrollBar()->isVisible());
        ASSERT_TRUE(form->verticalScrollBar()->isVisible());
        for (QScrollBar* bar : {form->horizontalScrollBar(), form->verticalScrollBar()}) {
            ASSERT_GE(bar->maximum(), 40);
            bar->setValue(bar->maximum() / 2);
        }
    }

    QPoint Scrolled() const {
        return {form->horizontalScrollBar()->value(), form->verticalScrollBar()->value()};
    }
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString textAfter; // the box held "123" with the caret after the 2
    int caretAfter;
};

const KeyCase kKeys[] = {
    {"Up", Qt::Key_Up, {}, QStringLiteral("123"), 2},
    {"Down", Qt::Key_Down, {}, QStringLiteral("123"), 2},
    {"PageUp", Qt::Key_PageUp, {}, QStringLiteral("123"), 2},
    {"PageDown", Qt::Key_PageDown, {}, QStringLiteral("123"), 2},
    {"Left", Qt::Key_Left, {}, QStringLiteral("123"), 1},
    {"Right", Qt::Key_Right, {}, QStringLiteral("123"), 3},
    {"Home", Qt::Key_Home, {}, QStringLiteral("123"), 0},
    {"End", Qt::Key_End, {}, QStringLiteral("123"), 3},
    {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, QStringLiteral("123"), 2},
    {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, QStringLiteral("123"), 2},
    {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, QStringLiteral("123"), 2},
    {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, QStringLiteral("123"), 2},
    {"Space", Qt::Key_Space, {}, QStringLiteral("12 3"), 3},
    {"Backspace", Qt::Key_Backspace, {}, QStringLiteral("13"), 1},
    {"Delete", Qt::Key_Delete, {}, QStringLiteral("12"), 2},
    {"Escape", Qt::Key_Escape, {}, QStringLiteral("123"), 2},
    {"F1", Qt::Key_F1, {}, QStringLiteral("123"), 2},
};

} // namespace

TEST_F(KeysInBoxesTest, NoKeyTypedIntoABoxScrollsTheWindow) {
    for (const bool scrolled : {false, true}) {
        if (scrolled) {
            ASSERT_NO_FATAL_FAILURE(ScrollTheWindow());
        }
        for (TEdit* box : {form->EdtRed, form->EdtGreen, form->EdtBlue}) {
            for (const KeyCase& k : kKeys) {
                SCOPED_TRACE(testing::Message()
                             << (scrolled ? "scrolled window, " : "no scroll bars, ")
                             << box->Widget()->accessibleName().toStdString() << ", " << k.name);
                ui::Click(box);
                ASSERT_TRUE(box->Widget()->hasFocus());
                box->SetText(QStringLiteral("123"));
                box->Widget()->setCursorPosition(2);
                const QPoint before = Scrolled();
                const QPoint boxAt = box->Widget()->mapTo(form.get(), QPoint(0, 0));
                ui::Key(box, k.key, k.modifiers);
                EXPECT_EQ(Scrolled(), before) << "the window scrolled";
                EXPECT_EQ(box->Widget()->mapTo(form.get(), QPoint(0, 0)), boxAt)
                    << "the box moved in the window";
                EXPECT_TRUE(box->Widget()->hasFocus());
                EXPECT_EQ(box->Text(), k.textAfter);
                EXPECT_EQ(box->Widget()->cursorPosition(), k.caretAfter);
            }
        }
    }
}

// Tab and Shift+Tab still move the focus from box to box. A box moved to that is already in view
// does not scroll the window, even close to its edge; a control out of view is brought into it.
TEST_F(KeysInBoxesTest, TabAndShiftTabStillMoveTheFocusAndScrollOnlyToAControlOutOfView) {
    ASSERT_NO_FATAL_FAILURE(ScrollTheWindow());
    // The blue box a few pixels above the bottom edge of the client area.
    QScrollBar* v = form->verticalScrollBar();
    const int blueBottom =
        form->EdtBlue->Widget()->mapTo(form->Client(), QPoint(0, form->EdtBlue->Widget()->height())).y();
    v->setValue(blueBottom + 4 - form->ClientHeight());
    ASSERT_EQ(v->value(), blueBottom + 4 - form->ClientHeight());
    ui::Click(form->EdtRed);
    const QPoint before = Scrolled();
    const struct {
        Qt::Key key;
        QWidget* focus;
    } steps[] = {{Qt::Key_Tab, form->EdtGreen->Widget()},
                 {Qt::Key_Tab, form->EdtBlue->Widget()},
                 {Qt::Key_Backtab, form->EdtGreen->Widget()},
                 {Qt::Key_Backtab, form->EdtRed->Widget()}};
    for (const auto& s : steps) {
        ui::Key(form.get(), s.key);
        EXPECT_EQ(QApplication::focusWidget(), s.focus);
        EXPECT_EQ(Scrolled(), before) << "the window scrolled to a box in view";
    }
    // The brightness bar lies beyond the bottom edge: Tab brings it just into view.
    ui::Key(form.get(), Qt::Key_Tab);
    ui::Key(form.get(), Qt::Key_Tab);
    ui::Key(form.get(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->GrayBar->Widget());
    const QRect bar(form->GrayBar->Widget()->mapTo(form.get(), QPoint(0, 0)),
                    form->GrayBar->Widget()->size());
    EXPECT_TRUE(form->viewport()->geometry().contains(bar)) << "the focused bar is out of view";
}
