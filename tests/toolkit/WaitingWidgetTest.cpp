// Boxes and bars whose Qt widgets wait: on a hidden panel they are made only after the window's
// first frame, or at once when something needs them sooner, and what the program gave them before
// is all there when they are.

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FirstPaint.h"
#include "TAccessible.h"
#include "TEdit.h"
#include "TForm.h"
#include "TPanel.h"
#include "TScrollBar.h"
#include "Ui.h"

namespace {

const TFont kBoxFont{QStringLiteral("Arial"), 9, TFontStyle::fsBold, clBlack};

// A window with a box on its client area and, on a hidden panel, a box and a bar given every
// property the layer holds for them before their widgets exist.
class WaitingWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>();
        form->SetClientSize(400, 300);
        shownBox = new TEdit(form->Client());
        shownBox->SetBounds(5, 5, 60, 16);
        panel = new TPanel(form->Client());
        panel->SetBounds(10, 30, 300, 200);
        panel->SetVisible(false);
        box = new TEdit(panel, kBoxFont);
        box->SetBounds(125, 28, 26, 14);
        box->SetText(QStringLiteral("128"));
        box->SetAccessibleName(QStringLiteral("Red"));
        box->SetAccessibleDescription(QStringLiteral("Red, 0 to 255"));
        bar = new TScrollBar(panel);
        bar->SetKind(TScrollBarKind::sbVertical);
        bar->SetBounds(135, 102, 12, 85);
        bar->SetRange(-255, 255);
        bar->SetSmallChange(-3);
        bar->SetLargeChange(16);
        bar->SetPosition(300);
        hiddenBox = new TEdit(panel);
        hiddenBox->SetBounds(5, 5, 40, 14);
        hiddenBox->SetVisible(false);
        bar->SetTabOrder(0);
    }

    // Everything given in SetUp, read through the controls and through their widgets.
    void ExpectAsGiven() const {
        EXPECT_EQ(box->Text(), QStringLiteral("128"));
        EXPECT_EQ(box->Font(), kBoxFont);
        EXPECT_EQ(QRect(box->Left(), box->Top(), box->Width(), box->Height()), QRect(125, 28, 26, 14));
        EXPECT_TRUE(box->Visible());
        EXPECT_FALSE(hiddenBox->Visible());
        EXPECT_EQ(box->AccessibleName(), QStringLiteral("Red"));
        EXPECT_EQ(bar->Kind(), TScrollBarKind::sbVertical);
        EXPECT_EQ(QRect(bar->Left(), bar->Top(), bar->Width(), bar->Height()), QRect(135, 102, 12, 85));
        EXPECT_EQ(bar->Min(), -255);
        EXPECT_EQ(bar->Max(), 255);
        EXPECT_EQ(bar->SmallChange(), 3);
        EXPECT_EQ(bar->Position(), 255) << "a position beyond the range is held at its end";
    }

    void ExpectWidgetsAsGiven() const {
        ASSERT_TRUE(box->WidgetMade() && bar->WidgetMade() && hiddenBox->WidgetMade());
        QLineEdit* b = box->Widget();
        EXPECT_EQ(b->text(), QStringLiteral("128"));
        EXPECT_EQ(b->font(), ToQFont(kBoxFont));
        EXPECT_EQ(b->geometry(), QRect(125, 28, 26, 14));
        EXPECT_EQ(b->parentWidget(), panel);
        EXPECT_TRUE(b->isVisibleTo(panel));
        EXPECT_FALSE(hiddenBox->Widget()->isVisibleTo(panel));
        EXPECT_EQ(b->accessibleName(), QStringLiteral("Red"));
        EXPECT_EQ(b->accessibleDescription(), QStringLiteral("Red, 0 to 255"));
        QScrollBar* s = bar->Widget();
        EXPECT_EQ(s->orientation(), Qt::Vertical);
        EXPECT_EQ(s->geometry(), QRect(135, 102, 12, 85));
        EXPECT_EQ(s->minimum(), -255);
        EXPECT_EQ(s->maximum(), 255);
        EXPECT_EQ(s->singleStep(), 3);
        EXPECT_EQ(s->pageStep(), 16);
        EXPECT_EQ(s->value(), 255);
        EXPECT_EQ(bar->TabOrder(), 0);
        EXPECT_EQ(box->TabOrder(), 1);
        EXPECT_EQ(AccessibleInterfaceOf(box)->role(), QAccessible::EditableText);
        EXPECT_EQ(AccessibleInterfaceOf(bar)->role(), QAccessible::ScrollBar);
    }

    std::unique_ptr<TForm> form;
    TEdit* shownBox = nullptr;
    TPanel* panel = nullptr;
    TEdit* box = nullptr;
    TScrollBar* bar = nullptr;
    TEdit* hiddenBox = nullptr;
};

} // namespace

TEST_F(WaitingWidgetTest, AHiddenPanelsControlsAreMadeRightAfterTheFirstFrame) {
    EXPECT_FALSE(box->WidgetMade());
    EXPECT_FALSE(bar->WidgetMade());
    ExpectAsGiven();
    // At the first paint: which controls had their widgets, and the Qt line edits and scroll bars
    // in the window then (the window's own two bars among them).
    std::vector<bool> made;
    int lineEdits = -1;
    int scrollBars = -1;
    FirstPaint first(form.get(), [&] {
        for (TWinControl* c : std::initializer_list<TWinControl*>{shownBox, box, bar, hiddenBox})
            made.push_back(c->WidgetMade());
        lineEdits = static_cast<int>(form->findChildren<QLineEdit*>().size());
        scrollBars = static_cast<int>(form->findChildren<QScrollBar*>().size());
    });
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    ASSERT_TRUE(first.Seen());
    EXPECT_EQ(made, (std::vector<bool>{true, false, false, false}))
        << "the box on the client area is drawn in the first frame; the panel's controls are not";
    EXPECT_EQ(lineEdits, 1);
    EXPECT_EQ(scrollBars, 2) << "only the window's own scroll bars";
    ui::Settle();
    ExpectWidgetsAsGiven();
    ExpectAsGiven();
}

TEST_F(WaitingWidgetTest, AreMadeAtOnceWhenNeededSooner) {
    const struct {
        const char* name;
        std::function<void()> need;
    } needs[] = {
        {"the panel shown", [this] { panel->SetVisible(true); }},
        {"assistive technology asking for the panel's children",
         [this] { AccessibleInterfaceOf(panel)->childCount(); }},
        {"the program asking for a widget", [this] { bar->Widget(); }},
        {"the program asking for a tab place", [this] { box->TabOrder(); }},
    };
    for (const auto& n : needs) {
        SCOPED_TRACE(n.name);
        SetUp();
        // Shown, but nothing painted yet.
        form->show();
        ASSERT_FALSE(box->WidgetMade());
        n.need();
        ExpectWidgetsAsGiven();
        ExpectAsGiven();
        form.reset();
    }
}

// A bar holds its range, steps and position until its widget is made as Qt's own bar holds them.
TEST(WaitingScrollBar, HoldsItsValuesAsQtsBarDoes) {
    const struct {
        int min, max, small, large, position;
    } cases[] = {{0, 255, 1, 16, 128}, {-255, 255, 1, 16, -300}, {10, 5, -2, -20, 7}, {0, 0, 0, 0, 1}};
    TForm form;
    auto* shown = new TPanel(form.Client());
    auto* hidden = new TPanel(form.Client());
    hidden->SetVisible(false);
    ASSERT_TRUE(ui::ShowAndActivate(&form));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " at " << c.position);
        TScrollBar* bars[2] = {new TScrollBar(shown), new TScrollBar(hidden)};
        for (TScrollBar* b : bars) {
            b->SetRange(c.min, c.max);
            b->SetSmallChange(c.small);
            b->SetLargeChange(c.large);
            b->SetPosition(c.position);
        }
        ASSERT_TRUE(bars[0]->WidgetMade());
        ASSERT_FALSE(bars[1]->WidgetMade());
        EXPECT_EQ(bars[1]->Min(), bars[0]->Min());
        EXPECT_EQ(bars[1]->Max(), bars[0]->Max());
        EXPECT_EQ(bars[1]->SmallChange(), bars[0]->SmallChange());
        EXPECT_EQ(bars[1]->Position(), bars[0]->Position());
        EXPECT_EQ(bars[1]->Widget()->pageStep(), bars[0]->Widget()->pageStep());
        EXPECT_EQ(bars[1]->Position(), bars[0]->Position());
    }
}

// Made late, a widget still lies beneath the controls created after it, assistive technology still
// finds it in its order of creation, and Tab reaches it before the boxes created after it.
TEST_F(WaitingWidgetTest, AWidgetMadeLateStandsWhereItsControlWasCreated) {
    auto* over = new TPanel(panel);
    over->SetBounds(120, 25, 20, 20); // over the box's left part
    panel->SetVisible(true);
    ASSERT_TRUE(ui::ShowAndActivate(form.get()));
    EXPECT_EQ(panel->childAt(QPoint(130, 35)), over);
    EXPECT_EQ(panel->childAt(QPoint(145, 35)), box->Widget());
    QAccessibleInterface* face = AccessibleInterfaceOf(panel);
    std::vector<QObject*> children;
    for (int i = 0; i < face->childCount(); ++i)
        children.push_back(face->child(i)->object());
    // In their order of creation, as Qt gives a panel's widgets.
    const std::vector<QObject*> expected{box->Widget(), bar->Widget(), hiddenBox->Widget(), over};
    EXPECT_EQ(children, expected);

    TEdit* later = new TEdit(form->Client());
    later->SetBounds(5, 250, 40, 14);
    ASSERT_TRUE(later->WidgetMade());
    // The bar was given the first place on the panel; the hidden box is passed over.
    bar->Widget()->setFocus(Qt::TabFocusReason);
    std::string visits;
    for (int i = 0; i < 4; ++i) {
        ui::Key(panel, Qt::Key_Tab);
        for (const auto& [name, c] : std::initializer_list<std::pair<char, TWinControl*>>{
                 {'s', shownBox}, {'b', box}, {'r', bar}, {'h', hiddenBox}, {'l', later}})
            if (c->Widget()->hasFocus())
                visits += name;
    }
    EXPECT_EQ(visits, "blsr");
}

// A box made at once makes the waiting boxes of its window created before it first, so that Tab
// still visits them in their order of creation.
TEST(WaitingFocusChain, ABoxMadeAtOnceComesAfterTheWaitingOnesCreatedBeforeIt) {
    std::string visits[2];
    for (const bool waiting : {false, true}) {
        TForm form;
        form.SetClientSize(300, 200);
        if (!waiting) {
            ASSERT_TRUE(ui::ShowAndActivate(&form));
        }
        auto* panel = new TPanel(form.Client());
        panel->SetBounds(0, 0, 100, 100);
        // Made at once on a panel on the screen; else waiting on the hidden panel.
        panel->SetVisible(!waiting);
        auto* first = new TEdit(panel);
        first->SetBounds(5, 5, 40, 14);
        ASSERT_EQ(first->WidgetMade(), !waiting);
        auto* second = new TEdit(form.Client());
        second->SetBounds(5, 150, 40, 14);
        if (waiting) {
            ASSERT_TRUE(ui::ShowAndActivate(&form));
            EXPECT_TRUE(first->WidgetMade()) << "made with the box created after it";
        }
        panel->SetVisible(true);
        EXPECT_EQ(second->TabOrder(), 1);
        second->Widget()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 2; ++i) {
            ui::Key(panel, Qt::Key_Tab);
            visits[waiting] += first->Widget()->hasFocus() ? 'f' : second->Widget()->hasFocus() ? 's' : '-';
        }
    }
    EXPECT_EQ(visits[1], visits[0]);
    EXPECT_EQ(visits[0], "fs");
}

namespace {

// A script of creations and tab order changes on one panel: "+a" creates box a, "a3" gives a
// place 3 in the tab order.
struct TabScript {
    const char* name;
    std::vector<std::string> steps;
    const char* order; // the controls as Tab visits them afterwards
};

class WaitingTabOrderTest : public ::testing::TestWithParam<TabScript> {
protected:
    // Runs the script on a panel that is on the screen (each widget made with its control) or
    // hidden before the window's first frame (every widget waiting), and gives the tab places.
    std::string Run(bool waiting) {
        form = std::make_unique<TForm>();
        form->SetClientSize(300, 200);
        auto* panel = new TPanel(form->Client());
        panel->SetBounds(0, 0, 300, 200);
        if (waiting)
            panel->SetVisible(false);
        else if (!ui::ShowAndActivate(form.get()))
            return "window not shown";
        controls.clear();
        for (const std::string& step : GetParam().steps) {
            if (step[0] == '+') {
                auto* box = new TEdit(panel);
                box->SetBounds(static_cast<std::int16_t>(5 + 20 * controls.size()), 5, 16, 16);
                controls[step[1]] = box;
            } else {
                controls.at(step[0])->SetTabOrder(std::stoi(step.substr(1)));
            }
        }
        if (waiting) {
            EXPECT_FALSE(controls.begin()->second->WidgetMade());
            if (!ui::ShowAndActivate(form.get()))
                return "window not shown";
            ui::Settle();
            panel->SetVisible(true);
        }
        std::string places(controls.size(), '?');
        for (const auto& [name, box] : controls) {
            const int at = box->TabOrder();
            if (at >= 0 && at < static_cast<int>(places.size()))
                places[static_cast<std::size_t>(at)] = name;
        }
        // Tab itself visits them so.
        std::string visited;
        controls.at(places.front())->Widget()->setFocus(Qt::TabFocusReason);
        for (std::size_t i = 0; i < places.size(); ++i) {
            for (const auto& [name, box] : controls)
                if (box->Widget()->hasFocus())
                    visited += name;
            ui::Key(panel, Qt::Key_Tab);
        }
        EXPECT_EQ(visited, places) << (waiting ? "waiting" : "made at once");
        return places;
    }

    std::unique_ptr<TForm> form;
    std::map<char, TEdit*> controls;
};

} // namespace

TEST_P(WaitingTabOrderTest, ChangesAskedBeforeTheWidgetsComeOutAsWithThem) {
    EXPECT_EQ(Run(false), GetParam().order) << "made at once";
    EXPECT_EQ(Run(true), GetParam().order) << "waiting";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, WaitingTabOrderTest,
    ::testing::Values(TabScript{"AllCreatedThenMoved", {"+a", "+b", "+c", "c0", "a2"}, "cba"},
                      // A place past the end is the last among the controls there are yet.
                      TabScript{"PastTheEndBeforeTheOthersExist", {"+a", "a9", "+b", "+c"}, "abc"},
                      TabScript{"MovedBetweenCreations", {"+a", "+b", "b0", "+c", "c1", "+d"}, "bcad"}),
    [](const ::testing::TestParamInfo<TabScript>& tested) { return std::string(tested.param.name); });
