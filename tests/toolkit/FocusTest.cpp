#include "ToolkitFixture.h"

// Windowless controls and panels never take the focus: a press on any of them leaves the focus,
// and the text being typed, in the box.
TEST_F(ToolkitTest, PressOnControlsThatTakeNoFocusKeepsTheBoxFocused) {
    int exits = 0;
    edit1->OnExit = [&](TObject*) { ++exits; };
    ui::Click(edit1);
    ui::Type(edit1, "12");
    for (const ui::Control& w :
         std::initializer_list<ui::Control>{button, label, image, bevel, inner, panel}) {
        SCOPED_TRACE(w.Kind());
        ui::Click(w, QPoint(2, 2));
        ui::Click(w, QPoint(2, 2), Qt::RightButton);
        EXPECT_TRUE(edit1->hasFocus());
    }
    ui::Type(edit1, "3");
    EXPECT_EQ(edit1->Text(), QStringLiteral("123"));
    EXPECT_EQ(exits, 0);
}

TEST_F(ToolkitTest, TabAndShiftTabFollowTheTabOrder) {
    ui::Click(edit1);
    ui::Key(edit1, Qt::Key_Tab);
    EXPECT_TRUE(edit2->hasFocus());
    ui::Key(edit1, Qt::Key_Tab);
    EXPECT_TRUE(bar->hasFocus());
    ui::Key(edit1, Qt::Key_Backtab);
    EXPECT_TRUE(edit2->hasFocus());
    ui::Key(edit1, Qt::Key_Backtab);
    EXPECT_TRUE(edit1->hasFocus());
}
