// Windowless controls live in their windowed parent: it paints them, hands them the mouse and
// shows their cursor, and assistive technology finds them among its children in order of creation,
// but where two overlap, the one drawn above first.

#include <QAccessible>
#include <QPaintEvent>
#include <functional>
#include <string>
#include <vector>

#include "PaintRecorder.h"
#include "TAccessible.h"
#include "ToolkitFixture.h"

// A change from code repaints the control's rectangle and nothing else; a move repaints where it
// was and where it is.
TEST_F(ToolkitTest, ChangeToAWindowlessControlRepaintsOnlyItsRectangle) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<QRect> allowed; // in the panel
    };
    const QRect labelAt(5, 5, 100, 15);
    const QRect buttonAt(5, 30, 40, 20);
    const Case cases[] = {
        {"label caption", [&] { label->SetCaption(QStringLiteral("new")); }, {labelAt}},
        {"label colour", [&] { label->SetColor(clTeal); }, {labelAt}},
        {"label font colour", [&] { label->SetFontColor(clRed); }, {labelAt}},
        {"button caption", [&] { button->SetCaption(QStringLiteral("X")); }, {buttonAt}},
        {"image picture", [&] { image->SetPicture(QImage()); }, {QRect(60, 30, 32, 32)}},
        {"bevel style", [&] { bevel->SetStyle(TBevelCut::bvRaised); }, {QRect(100, 30, 20, 20)}},
        {"button moved", [&] { button->SetBounds(150, 150, 40, 20); }, {buttonAt, QRect(150, 150, 40, 20)}},
        {"button hidden", [&] { button->SetVisible(false); }, {QRect(150, 150, 40, 20)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Settle();
        QRegion painted;
        {
            PaintRecorder recorder(panel);
            c.change();
            ui::Settle();
            painted = recorder.painted;
        }
        QRegion allowed;
        for (const QRect& r : c.allowed)
            allowed += r;
        EXPECT_FALSE(painted.isEmpty()) << "nothing repainted";
        EXPECT_TRUE(painted.subtracted(allowed).isEmpty());
    }
}

// A press goes to the topmost visible windowless control under the pointer; a windowed control
// lies above every windowless one, whichever was made first.
TEST_F(ToolkitTest, PressGoesToTheTopmostControlUnderThePointer) {
    auto* under = new TLabel(panel);
    under->SetAutoSize(false);
    under->SetBounds(150, 130, 40, 40);
    auto* over = new TLabel(panel);
    over->SetAutoSize(false);
    over->SetBounds(170, 150, 40, 40);
    // Made after the box, still below it.
    auto* belowBox = new TLabel(panel);
    belowBox->SetAutoSize(false);
    belowBox->SetBounds(0, 75, 100, 30);
    std::string got;
    for (const auto& [control, name] :
         {std::pair<TGraphicControl*, const char*>{under, "under"}, {over, "over"}, {belowBox, "belowBox"}})
        control->OnMouseDown = [&got, name = name](TObject*, TMouseButton, TShiftState, int, int) {
            got = name;
        };
    const struct {
        QPoint at; // in the panel
        const char* receiver;
    } cases[] = {{{155, 135}, "under"}, {{180, 160}, "over"}, {{205, 185}, "over"}, {{2, 102}, "belowBox"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiver);
        got.clear();
        ui::Click(panel, c.at);
        EXPECT_EQ(got, c.receiver);
    }
    // Over the box the press is the box's.
    got.clear();
    ui::Click(panel, QPoint(10, 85));
    EXPECT_EQ(got, "");
    EXPECT_TRUE(edit1->Widget()->hasFocus());
    // A hidden control takes nothing; the one beneath it does.
    over->SetVisible(false);
    ui::Click(panel, QPoint(180, 160));
    EXPECT_EQ(got, "under");
}

// The pointer takes the shape of the windowless control under it, and the parent's own arrow
// elsewhere; a windowed control keeps its own shape.
TEST_F(ToolkitTest, CursorFollowsTheWindowlessControlUnderThePointer) {
    image->SetCursor(TCursor::crCross);
    ui::MoveTo(image, QPoint(3, 3));
    EXPECT_EQ(panel->cursor().shape(), Qt::CrossCursor);
    ui::MoveTo(label, QPoint(3, 3));
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
    ui::MoveTo(image, QPoint(5, 5));
    EXPECT_EQ(panel->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(bar->Widget()->cursor().shape(), Qt::ArrowCursor) << "the bar took the picture's cursor";
    ui::MoveTo(panel, QPoint(290, 190));
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
}

// Assistive technology asking what lies at a point finds what a click there would reach: the
// topmost visible windowless control, under any windowed one; a bevel's frame is not a control.
TEST_F(ToolkitTest, AccessibleChildAtAPointIsTheControlAClickThereReaches) {
    auto* picture = new TImage(panel); // over the bevel, created after it
    picture->SetBounds(102, 32, 16, 16);
    auto* caption = new TLabel(panel); // under the box created next: windowed controls lie above
    caption->SetAutoSize(false);
    caption->SetBounds(130, 130, 80, 20);
    auto* box = new TEdit(panel);
    box->SetBounds(140, 132, 40, 16);
    box->Widget()->show();
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(panel);
    ASSERT_NE(parent, nullptr);
    const auto at = [&](QPoint p) -> QObject* {
        const QPoint global = panel->mapToGlobal(p);
        QAccessibleInterface* found = parent->childAt(global.x(), global.y());
        return found ? found->object() : nullptr;
    };
    const QPoint inPicture(110, 40);
    const QPoint bevelOnly(101, 31);
    EXPECT_EQ(at(inPicture), picture);
    EXPECT_EQ(at(box->Widget()->geometry().center()), box->Widget());
    EXPECT_EQ(at(QPoint(132, 140)), caption);
    // A bevel is only a frame around other controls: nothing is found where it alone lies.
    EXPECT_EQ(at(bevelOnly), nullptr);
    picture->SetVisible(false);
    EXPECT_EQ(at(inPicture), nullptr) << "a hidden control, or the frame beneath it, was found";
    EXPECT_EQ(at(QPoint(132, 140)), caption);
}

// Assistive technology finds the windowless controls as children of their parent, in order of
// creation among its windowed ones, each leading back to its parent.
TEST_F(ToolkitTest, WindowlessControlsAreChildrenOfTheirParentsInterface) {
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(panel);
    ASSERT_NE(parent, nullptr);
    // A bevel is only a frame drawn around other controls: not a child.
    const std::vector<QObject*> order{label,           button,        image, edit1->Widget(),
                                      edit2->Widget(), bar->Widget(), inner};
    ASSERT_EQ(parent->childCount(), static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* child = parent->child(static_cast<int>(i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->object(), order[i]);
        EXPECT_EQ(child->parent(), parent);
        EXPECT_EQ(parent->indexOfChild(child), static_cast<int>(i));
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(face->rect(), QRect(panel->mapToGlobal(QPoint(5, 30)), QSize(40, 20)));
    EXPECT_EQ(parent->childAt(face->rect().center().x(), face->rect().center().y()), face);
    const QPoint box = edit1->Widget()->mapToGlobal(edit1->Widget()->rect().center());
    EXPECT_EQ(parent->childAt(box.x(), box.y()), AccessibleInterfaceOf(edit1));
    EXPECT_FALSE(face->state().invisible);
    button->SetVisible(false);
    EXPECT_TRUE(face->state().invisible);
}

// Where controls overlap, the first child holding a point (what a screen reader's pointer takes)
// is the control a click there reaches, the one drawn above: a windowed control over windowless
// ones, and of two of a kind the later one.
TEST_F(ToolkitTest, FirstChildAtAPointIsTheControlDrawnThere) {
    image->SetBounds(40, 10, 32, 32); // over the label and the button
    inner->SetBounds(60, 20, 40, 40); // windowed, over the image and the bevel
    edit1->SetBounds(5, 90, 60, 16);  // under edit2, which comes later
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(panel);
    ASSERT_NE(parent, nullptr);
    const auto firstHolding = [&](QPoint p) -> QAccessibleInterface* {
        for (int i = 0; i < parent->childCount(); ++i)
            if (QAccessibleInterface* child = parent->child(i); child && child->rect().contains(p))
                return child;
        return nullptr;
    };
    int compared = 0;
    for (int y = 0; y < panel->height(); y += 3)
        for (int x = 0; x < panel->width(); x += 3) {
            const QPoint p = panel->mapToGlobal(QPoint(x, y));
            QAccessibleInterface* reached = parent->childAt(p.x(), p.y());
            if (!reached)
                continue;
            ++compared;
            ASSERT_EQ(firstHolding(p), reached) << "at " << x << "," << y << " in the panel";
        }
    EXPECT_GT(compared, 100);
    // Every control is still a child, once.
    EXPECT_EQ(parent->childCount(), 7);
}
