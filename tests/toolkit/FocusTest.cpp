/*
 * Checks where the keyboard focus goes in a window: mouse presses on controls that take no focus
 * must leave it where it was, and Tab and Shift+Tab must walk the controls in their tab order. The
 * order is tested twice over, as the numbers the controls report and as the path the focus really
 * takes. A table of moves drives the parameterised test, which builds a fresh window for each row.
 * The last test nests a box in a panel to show that places are counted separately within each
 * parent.
 */
#include <string>
#include <utility>
#include <vector>

#include "TTabOrder.h"
#include "ToolkitFixture.h"

// Windowless controls and panels never take the focus: a press on any of them leaves the focus,
// and the text being typed, in the box.
TEST_F(ToolkitTest, PressOnControlsThatTakeNoFocusKeepsTheBoxFocused) {
    // Counted because a focus that left the box and came back within one click would pass the
    // hasFocus check.
    int exits = 0;
    edit1->OnExit = [&](TObject*) { ++exits; };
    ui::Click(edit1);
    ui::Type(edit1, "12");
    for (const ui::Control& w :
         std::initializer_list<ui::Control>{button, label, image, bevel, inner, panel}) {
        SCOPED_TRACE(w.Kind());
        ui::Click(w, QPoint(2, 2));
        ui::Click(w, QPoint(2, 2), Qt::RightButton);
        EXPECT_TRUE(edit1->Widget()->hasFocus());
    }
    // Typed without clicking the box again, so the 3 lands after 12 only if the presses left the
    // cursor alone as well.
    ui::Type(edit1, "3");
    EXPECT_EQ(edit1->Text(), QStringLiteral("123"));
    EXPECT_EQ(exits, 0);
}

TEST_F(ToolkitTest, TabAndShiftTabFollowTheTabOrder) {
    ui::Click(edit1);
    ui::Key(edit1, Qt::Key_Tab);
    EXPECT_TRUE(edit2->Widget()->hasFocus());
    // The call still names edit1 although edit2 has the focus: the key is expected to act on the
    // focused control, not on the one named.
    ui::Key(edit1, Qt::Key_Tab);
    EXPECT_TRUE(bar->Widget()->hasFocus());
    ui::Key(edit1, Qt::Key_Backtab);
    EXPECT_TRUE(edit2->Widget()->hasFocus());
    ui::Key(edit1, Qt::Key_Backtab);
    EXPECT_TRUE(edit1->Widget()->hasFocus());
}

namespace {

struct TabOrderCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* name;
    std::vector<std::pair<char, int>> moves; // control, place given to it, in this order
    const char* order;                       // the controls as Tab visits them afterwards
};

// Three boxes a, b, c and a bar d on one panel, created in that order.
class TabOrderTest : public ::testing::TestWithParam<TabOrderCase> {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetClientSize(300, 200);
        auto* panel = new TPanel(form->Client());
        panel->SetBounds(0, 0, 300, 200);
        for (int i = 0; i < 3; ++i) {
            boxes[i] = new TEdit(panel);
            boxes[i]->SetBounds(5, static_cast<std::int16_t>(5 + 20 * i), 60, 16);
        }
        bar = new TScrollBar(panel);
        bar->SetBounds(5, 70, 100, 14);
        ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    }

    // Takes only a to d: the three boxes are found by their distance from 'a', and the bar stands
    // apart as d.
    QWidget* Control(char name) const {
        return name == 'd' ? static_cast<QWidget*>(bar->Widget()) : boxes[name - 'a']->Widget();
    }
    int TabOrder(char name) const { return name == 'd' ? bar->TabOrder() : boxes[name - 'a']->TabOrder(); }
    void SetTabOrder(char name, int order) {
        if (name == 'd')
            bar->SetTabOrder(order);
        else
            boxes[name - 'a']->SetTabOrder(order);
    }
    char Focused() const {
        for (char name : {'a', 'b', 'c', 'd'})
            if (Control(name)->hasFocus())
                return name;
        // A character no order contains, so a lost focus shows up as a mismatch in the visited
        // string.
        return '-';
    }

    std::unique_ptr<TForm> form;
    TEdit* boxes[3] = {};
    TScrollBar* bar = nullptr;
};

} // namespace

TEST_P(TabOrderTest, TabVisitsTheControlsInTheirTabOrder) {
    const TabOrderCase& c = GetParam();
    for (const auto& [name, order] : c.moves)
        SetTabOrder(name, order);
    const std::string order = c.order;
    // Places must run from 0 without gaps: for "cabd", c reports 0, a 1, b 2 and d 3.
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(TabOrder(order[i]), static_cast<int>(i)) << "control " << order[i];

    Control(order.front())->setFocus(Qt::TabFocusReason);
    std::string forward(1, Focused());
    // One Tab fewer than there are controls, so the walk stops on the last one, where the backward
    // walk starts.
    for (std::size_t i = 1; i < order.size(); ++i) {
        ui::Key(bar, Qt::Key_Tab);
        forward += Focused();
    }
    EXPECT_EQ(forward, order);
    std::string backward(1, Focused());
    for (std::size_t i = 1; i < order.size(); ++i) {
        ui::Key(bar, Qt::Key_Backtab);
        backward += Focused();
    }
    EXPECT_EQ(backward, std::string(order.rbegin(), order.rend()));
}

// A place outside the range is brought to the nearest end. Moves build on each other: in the last
// row abcd becomes dabc, then dcab, then dcba.
INSTANTIATE_TEST_SUITE_P(
    Moves, TabOrderTest,
    ::testing::Values(TabOrderCase{"CreationOrder", {}, "abcd"},
                      TabOrderCase{"ToTheFront", {{'c', 0}}, "cabd"},
                      TabOrderCase{"ToTheEnd", {{'a', 3}}, "bcda"},
                      TabOrderCase{"PastTheEndIsLast", {{'a', 99}}, "bcda"},
                      TabOrderCase{"BelowZeroIsFirst", {{'d', -5}}, "dabc"},
                      TabOrderCase{"ToItsOwnPlaceChangesNothing", {{'b', 1}}, "abcd"},
                      TabOrderCase{"OneAfterAnother", {{'d', 0}, {'c', 1}, {'b', 2}}, "dcba"}),
    [](const ::testing::TestParamInfo<TabOrderCase>& tested) { return std::string(tested.param.name); });

// A panel whose box Tab visits holds one place in its parent's tab order, and moving another
// control in front of it takes the box along.
TEST(TabOrder, APanelHoldsOnePlaceForTheControlsInsideIt) {
    TForm form;
    form.SetClientSize(300, 200);
    auto* first = new TEdit(form.Client());
    first->SetBounds(5, 5, 60, 16);
    auto* panel = new TPanel(form.Client());
    panel->SetBounds(5, 30, 100, 40);
    auto* inside = new TEdit(panel);
    inside->SetBounds(5, 5, 60, 16);
    auto* last = new TEdit(form.Client());
    last->SetBounds(5, 80, 60, 16);
    auto* empty = new TPanel(form.Client());
    empty->SetBounds(5, 100, 20, 20);
    ASSERT_TRUE(ui::ShowAndActivate(&form));

    EXPECT_EQ(TabOrderOf(panel), 1);
    // With nothing inside for Tab to visit, the panel holds no place, and the walk below skips it.
    EXPECT_EQ(TabOrderOf(empty), -1);
    last->SetTabOrder(0);
    EXPECT_EQ(last->TabOrder(), 0);
    EXPECT_EQ(first->TabOrder(), 1);
    EXPECT_EQ(TabOrderOf(panel), 2);
    // Still 0, since it is counted inside its own panel.
    EXPECT_EQ(inside->TabOrder(), 0);

    last->Widget()->setFocus(Qt::TabFocusReason);
    ui::Key(last, Qt::Key_Tab);
    EXPECT_TRUE(first->Widget()->hasFocus());
    ui::Key(last, Qt::Key_Tab);
    EXPECT_TRUE(inside->Widget()->hasFocus());
    // The box in the panel is the end of the order, so this Tab wraps round to the front.
    ui::Key(last, Qt::Key_Tab);
    EXPECT_TRUE(last->Widget()->hasFocus());
}
