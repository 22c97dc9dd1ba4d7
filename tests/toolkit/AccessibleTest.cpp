// What assistive technology does to the controls, through Qt's accessibility interfaces: each
// change arrives as the user's own, with the same reports, and a hidden control offers nothing.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleValueInterface>
#include <string>
#include <utility>
#include <vector>

#include "TAccessible.h"
#include "ToolkitFixture.h"

namespace {

using Report = std::pair<TScrollCode, int>;

QAccessibleInterface* Face(QObject* control) {
    return AccessibleInterfaceOf(control);
}

// A null interface and one without actions both give an empty list, so a test that expects no
// actions has to check separately that the interface is there.
QStringList Actions(QAccessibleInterface* iface) {
    return iface && iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
}

class AccessibleTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Notes the position as it comes in and leaves it unchanged, so the bar goes where the
        // report says. A test that needs another answer puts its own handler in place of this one.
        bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) { reports.emplace_back(code, pos); };
    }

    QAccessibleValueInterface* Value() {
        QAccessibleValueInterface* v = Face(bar)->valueInterface();
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so works
        // only in void functions.
        EXPECT_NE(v, nullptr);
        return v;
    }

    std::vector<Report> reports;
};

} // namespace

// A value set from outside is a drag of the thumb to it and a drop there: the reports a drag
// gives, with the position clamped to the range; a value the bar already has reports nothing.
TEST_F(AccessibleTest, BarValueIsReportedAsAThumbDropClampedToTheRange) {
    struct Case {
        double asked;
        int reached;
    };
    // Fractions go to the nearest position, not down: 17.6 gives 18, while 200.4 gives 200. 1e300
    // does not fit an int, so the clamp to 255 has to come before the conversion.
    const Case cases[] = {{200, 200}, {200.4, 200}, {17.6, 18}, {999, 255}, {-3, 0}, {1e300, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // The bar must start away from the expected position, or setting the value would be no
        // change and report nothing: the case of -3, which ends at 0, starts at 5, and the others
        // start at 0.
        bar->SetPosition(c.reached == 0 ? 5 : 0);
        reports.clear();
        Value()->setCurrentValue(c.asked);
        // The whole list is compared, so the order and number of the reports count too. All three
        // carry the clamped position: asked for 999, even the first says 255.
        const std::vector<Report> expected{{TScrollCode::scTrack, c.reached},
                                           {TScrollCode::scPosition, c.reached},
                                           {TScrollCode::scEndScroll, c.reached}};
        EXPECT_EQ(reports, expected);
        EXPECT_EQ(bar->Position(), c.reached);
        EXPECT_EQ(Value()->currentValue().toInt(), c.reached);
    }

    // The last case left the bar at 255, so setting 255 changes nothing. The text must be refused
    // before it is converted: a failed QVariant conversion gives 0, which would move the bar and
    // report it.
    reports.clear();
    Value()->setCurrentValue(255);
    Value()->setCurrentValue(QStringLiteral("not a number"));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Value()->minimumValue().toInt(), 0);
    EXPECT_EQ(Value()->maximumValue().toInt(), 255);
    EXPECT_EQ(Value()->minimumStepSize().toInt(), 1);
}

// The handler may move the bar elsewhere, as it may for the user's drag.
TEST_F(AccessibleTest, BarValueTakesThePositionTheHandlerGives) {
    bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) {
        reports.emplace_back(code, pos);
        // Written after the report is stored, so the first entry still shows the 100 that was
        // asked for while the bar ends at 40.
        pos = 40;
    };
    Value()->setCurrentValue(100);
    EXPECT_EQ(bar->Position(), 40);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), Report(TScrollCode::scTrack, 100));
}

TEST_F(AccessibleTest, BarStepsAreTheArrowKeysSteps) {
    QAccessibleActionInterface* actions = Face(bar)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));

    // The reports are not cleared after this call, so the exact comparison below also requires
    // that a position set by the program reports nothing.
    bar->SetPosition(10);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    std::vector<Report> expected{{TScrollCode::scLineDown, 11}, {TScrollCode::scEndScroll, 11}};
    EXPECT_EQ(reports, expected);

    reports.clear();
    bar->SetPosition(0);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    // A step at the end of the range is still reported, with the position unchanged at 0, unlike a
    // value set to what the bar already has.
    expected = {{TScrollCode::scLineUp, 0}, {TScrollCode::scEndScroll, 0}};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(bar->Position(), 0);
}

// Nothing a user cannot see can be acted on: a hidden control neither moves, nor types, nor
// clicks, nor takes the focus, and offers no action.
TEST_F(AccessibleTest, HiddenControlsOfferAndDoNothing) {
    int clicks = 0, presses = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    image->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    // Gives the picture a child, so that the loop below can try an area as well as whole controls.
    SetAccessibleAreas(image, {{QRect(0, 0, 16, 16), QStringLiteral("A"), {}}});
    edit1->SetText(QStringLiteral("1"));
    // The panel alone is hidden; the bar, the button, the box and the picture's area must count as
    // hidden through it.
    panel->SetVisible(false);

    Value()->setCurrentValue(100);
    for (QAccessibleInterface* iface : {Face(bar), Face(button), Face(edit1), Face(image)->child(0)}) {
        ASSERT_NE(iface, nullptr);
        EXPECT_TRUE(Actions(iface).isEmpty()) << Actions(iface).join(u',').toStdString();
        // An action can be asked for by name without being in the offered list, so an empty list
        // is not enough: each name is also tried and must have no effect.
        for (const QString& a :
             {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::increaseAction(),
              QAccessibleActionInterface::setFocusAction(), QStringLiteral("Activate")})
            iface->actionInterface()->doAction(a);
    }
    // Were this typed, the box would read "21" instead of "1".
    Face(edit1)->editableTextInterface()->insertText(0, QStringLiteral("2\r"));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(edit1->Text(), QStringLiteral("1"));
    EXPECT_FALSE(edit1->Widget()->hasFocus());
    // Hiding does not remove the area's interface; it stays a child and reports itself invisible.
    EXPECT_TRUE(Face(image)->child(0)->state().invisible);
}

TEST_F(AccessibleTest, ButtonPressIsAClick) {
    int clicks = 0;
    button->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    };
    // Comparing the whole list also shows that the button does not offer to take the focus.
    ASSERT_EQ(Actions(Face(button)), QStringList{QAccessibleActionInterface::pressAction()});
    Face(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
}

// Areas of a picture are its children; pressing one is a left press and release at its middle.
TEST_F(AccessibleTest, PictureAreasAreChildrenPressedAtTheirMiddle) {
    // Presses and releases go into one list, so their order is checked along with their places.
    std::vector<std::string> seen;
    image->OnMouseDown = [&](TObject* sender, TMouseButton b, TShiftState shift, int x, int y) {
        EXPECT_EQ(sender, image);
        EXPECT_EQ(b, TMouseButton::mbLeft);
        EXPECT_TRUE(shift & ssLeft);
        seen.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    image->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    SetAccessibleAreas(image, {{QRect(0, 0, 16, 16), QStringLiteral("Um"), QStringLiteral("primeiro")},
                               {QRect(16, 16, 16, 8), QStringLiteral("Dois"), QStringLiteral("segundo")}});

    QAccessibleInterface* picture = Face(image);
    ASSERT_EQ(picture->childCount(), 2);
    QAccessibleInterface* second = picture->child(1);
    ASSERT_NE(second, nullptr);
    // The lookups by index and by screen point below compare pointers as well, so they too depend
    // on the same object being given each time.
    EXPECT_EQ(second, picture->child(1)) << "a child must keep its identity";
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Dois"));
    EXPECT_EQ(second->text(QAccessible::Description), QStringLiteral("segundo"));
    EXPECT_EQ(second->role(), QAccessible::Button);
    EXPECT_EQ(second->parent(), picture);
    EXPECT_EQ(picture->indexOfChild(second), 1);
    // Accessible rectangles are in screen coordinates, while the areas were given in the picture's
    // own.
    const QRect onScreen(image->ClientToScreen(QPoint(16, 16)), QSize(16, 8));
    EXPECT_EQ(second->rect(), onScreen);
    EXPECT_EQ(picture->childAt(onScreen.center().x(), onScreen.center().y()), second);
    EXPECT_FALSE(second->state().focusable);

    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    picture->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The middle is the corner plus half the size, in the picture's coordinates: 16 + 16/2 = 24
    // and 16 + 8/2 = 20. QRect::center() would give 23,19, as it halves the sum of the first and
    // last pixel.
    const std::vector<std::string> expected{"down 24,20", "up 24,20", "down 8,8", "up 8,8"};
    EXPECT_EQ(seen, expected);
}

// Text set from outside is typed into the box with the focus: the box leaves its text as typed
// until it is committed, and a carriage return in it reaches the key handler as Enter does.
TEST_F(AccessibleTest, BoxEditsAreTypedKeysIntoTheFocusedBox) {
    std::u16string keys;
    int exits1 = 0;
    edit2->OnKeyPress = [&](TObject*, char16_t& key) { keys.push_back(key); };
    edit1->OnExit = [&](TObject*) { ++exits1; };
    edit1->Widget()->setFocus();
    ASSERT_TRUE(edit1->Widget()->hasFocus());
    edit2->SetText(QStringLiteral("128"));

    QAccessibleInterface* box = Face(edit2);
    ASSERT_NE(box->editableTextInterface(), nullptr);
    // Replaces all of "128". The carriage return reaches the key handler between the two digits
    // but does not enter the text, so the box reads "45".
    box->editableTextInterface()->replaceText(0, 3, QStringLiteral("4\r5"));
    EXPECT_TRUE(edit2->Widget()->hasFocus());
    EXPECT_EQ(exits1, 1) << "the box left must report its exit";
    EXPECT_EQ(keys, u"4\r5");
    EXPECT_EQ(edit2->Text(), QStringLiteral("45"));
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("45"));
    EXPECT_EQ(box->textInterface()->text(0, -1), QStringLiteral("45"));

    // Not cleared again before the insertion is checked, so the keys also show that deleting text
    // sends nothing to the key handler.
    keys.clear();
    box->editableTextInterface()->deleteText(0, 1);
    EXPECT_EQ(edit2->Text(), QStringLiteral("5"));
    box->editableTextInterface()->insertText(1, QStringLiteral("$f"));
    EXPECT_EQ(edit2->Text(), QStringLiteral("5$f"));
    EXPECT_EQ(keys, u"$f");
    // Acts as Enter: a carriage return is added to the keys already noted.
    box->actionInterface()->doAction(QStringLiteral("Activate"));
    EXPECT_EQ(keys, u"$f\r");
}

TEST_F(AccessibleTest, CaptionAndBoxAreLinkedBothWays) {
    // One call sets up both directions: the box names its caption, and the caption names its box.
    SetAccessibleLabel(edit1, label);
    const auto labelledBy = Face(edit1)->relations(QAccessible::Label);
    ASSERT_EQ(labelledBy.size(), 1);
    EXPECT_EQ(labelledBy.front().first, Face(label));
    const auto labelFor = Face(label)->relations(QAccessible::Labelled);
    ASSERT_EQ(labelFor.size(), 1);
    EXPECT_EQ(labelFor.front().first, Face(edit1));
    EXPECT_TRUE(Face(edit2)->relations(QAccessible::Label).isEmpty());
}

// Only the boxes and bars take the focus; the other controls never offer it.
TEST_F(AccessibleTest, FocusIsOfferedOnlyWhereTheKeyboardBringsIt) {
    // The list's type is spelled out because pointers to different classes would not let the
    // compiler deduce one.
    for (QObject* w : std::initializer_list<QObject*>{label, image, bevel, panel, inner, form.get()}) {
        EXPECT_FALSE(Actions(Face(w)).contains(QAccessibleActionInterface::setFocusAction()));
        EXPECT_FALSE(Face(w)->state().focusable);
    }
    Face(bar)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(bar->Widget()->hasFocus());
    EXPECT_EQ(Face(form.get())->role(), QAccessible::Window);
}
