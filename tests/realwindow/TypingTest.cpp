// Values typed into the boxes of the program in a real window: Enter, Tab, OK, a click into the
// inactive window, undo and the box's menu. KeyboardsTest.cpp holds other keyboards, an input
// method and other programs' selections.

#include "RealWindowFixture.h"

namespace realwindow {
namespace {

// Typing into a box: also proves that the keyboard reaches the window.
enum class Commit { Enter, Tab };

struct TypedCase {
    const char* name;
    Point box;
    const char* text;
    Commit commit;
    Rgb ink;
};

std::ostream& operator<<(std::ostream& os, const TypedCase& c) {
    return os << c.name;
}

class TypedValue : public RealWindow, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValue, SetsTheInk) {
    const TypedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(c.box, c.text));
    x_->Tap(c.commit == Commit::Enter ? Key::Return : Key::Tab);
    EXPECT_EQ(Ink(c.ink), c.ink);
    EXPECT_EQ(Paper(kWhite), kWhite);
}

const TypedCase kTypedCases[] = {
    {"Red300CarriesIntoGreen", kEdtRed, "300", Commit::Enter, {44, 1, 0}},
    {"RedMinusOneIsWhite", kEdtRed, "-1", Commit::Enter, {255, 255, 255}},
    {"RedHexFF", kEdtRed, "$FF", Commit::Enter, {255, 0, 0}},
    {"Green200", kEdtGreen, "200", Commit::Enter, {0, 200, 0}},
    {"Blue128", kEdtBlue, "128", Commit::Enter, {0, 0, 128}},
    {"Red300ByTab", kEdtRed, "300", Commit::Tab, {44, 1, 0}},
    {"Green77ByTab", kEdtGreen, "77", Commit::Tab, {0, 77, 0}},
    {"Blue99ByTab", kEdtBlue, "99", Commit::Tab, {0, 0, 99}},
};

INSTANTIATE_TEST_SUITE_P(Boxes, TypedValue, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(RealWindow, OkCommitsATypedValueWithoutEnter) {
    const Rgb background = Shot().At(kBlank);
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "$FF"));
    Click(InPanel(kOkCor));
    ASSERT_TRUE(PanelGone(background)) << "OK did not hide the panel";
    ExpectTestTextIn(kRed, kWhite);
}

// A value typed into a box, the focus away to another program, then a click into a value bar:
// the click moves the focus while the window is inactive, and the typed value still counts first.
TEST_F(RealWindow, ClickIntoTheInactiveWindowCommitsTheTypedValueFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "$FF"));
    ASSERT_TRUE(x_->Unfocus());
    // Qt takes the window's activation away a short while after the focus leaves; the click must
    // come after that to test the inactive window.
    std::this_thread::sleep_for(400ms);
    Click(InPanel(kBarGreTrough));
    ASSERT_TRUE(x_->Focus(*window_));
    EXPECT_EQ(Ink(Rgb{255, 16, 0}), (Rgb{255, 16, 0}));
}

// Undo and redo in a box are editing like typing: what they leave is committed when the box is
// left, also a value the colour no longer has. The panel's refresh is no edit of the user's: once
// a pick has written over typed text, undo brings that text back no more.
TEST_F(RealWindow, UndoInABoxEditsWhatTheBoxCommits) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const auto chord = [&](std::initializer_list<Key> held, const char* letter) {
        for (const Key k : held)
            x_->KeyDown(k);
        const bool typed = x_->Type(letter);
        for (auto k = std::rbegin(held); k != std::rend(held); ++k)
            x_->KeyUp(*k);
        return typed;
    };
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "128"));
    x_->Tap(Key::Return);
    ASSERT_EQ(Ink(Rgb{128, 0, 0}), (Rgb{128, 0, 0}));
    // Undo the typing, redo it, undo it again: the box no longer shows the ink's red.
    ASSERT_TRUE(chord({Key::Control}, "z") && chord({Key::Control, Key::Shift}, "z") &&
                chord({Key::Control}, "z"));
    x_->Tap(Key::Tab);
    EXPECT_EQ(Ink(kBlack), kBlack);

    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "50"));
    Click(InPanel(kCorBas + Point{8, 24})); // maroon: 128, 0, 0
    ASSERT_EQ(Ink(Rgb{128, 0, 0}), (Rgb{128, 0, 0}));
    ASSERT_TRUE(chord({Key::Control}, "z"));
    // Left by Tab, the box commits the pick's red; the keys to the brightness bar and one step of
    // it show when that has happened.
    for (int i = 0; i < 3; ++i)
        x_->Tap(Key::Tab);
    x_->Tap(Key::Right);
    EXPECT_EQ(Ink(Rgb{129, 1, 1}), (Rgb{129, 1, 1}));
}

// A keyboard user opens a box's menu with the Menu key or, where the keyboard has none, with
// Shift+F10, and picks its entries by their underlined letters (English here, the tests' locale).
// A value copied from one box and pasted into another through the menu is committed by Enter.
// Each step waits until the program has taken the one before: the copy until the clipboard holds
// the text, the menu's letter until the menu is on the screen, and Enter until it is gone.
TEST_F(RealWindow, TheBoxMenuOpensFromTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    struct Case {
        const char* name;
        std::vector<Key> chord; // held down in this order, let go in reverse
        Point from;
        const char* text;
        Rgb copied; // the ink once the value is committed where it was typed
        Point to;
        Rgb pasted; // and once it is committed where it was pasted
    };
    const Case cases[] = {
        {"Menu key", {Key::Menu}, kEdtGreen, "77", {0, 77, 0}, kEdtRed, {77, 77, 0}},
        {"Shift+F10", {Key::Shift, Key::F10}, kEdtBlue, "99", {77, 77, 99}, kEdtGreen, {77, 99, 99}},
    };
    const auto chord = [&](const std::vector<Key>& keys) {
        for (const Key k : keys)
            x_->KeyDown(k);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            x_->KeyUp(*k);
    };
    const auto withControl = [&](const char* letter) {
        x_->KeyDown(Key::Control);
        const bool typed = x_->Type(letter);
        x_->KeyUp(Key::Control);
        return typed;
    };
    // The whole screen, since the menu is a window of its own and may reach beyond the program's.
    const auto screen = [&] { return ShotOf({0, 0, 1024, 768}); };
    // A menu covers thousands of pixels; the box's blinking caret and its new text, a few dozen.
    const auto menuShown = [](const Picture& before, const Picture& now) {
        int differing = 0;
        for (int y = 0; y < now.Height(); ++y)
            for (int x = 0; x < now.Width(); ++x)
                differing += now.At(x, y) != before.At(x, y);
        return differing > 500;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(TypeInto(c.from, c.text));
        x_->Tap(Key::Return);
        ASSERT_EQ(Ink(c.copied), c.copied);
        ASSERT_TRUE(withControl("a") && withControl("c"));
        std::optional<std::string> copied;
        PollUntil(kReact, [&] {
            copied = x_->SelectionText("CLIPBOARD", kReact);
            return copied == c.text;
        });
        ASSERT_EQ(copied, c.text) << "the copied text";

        ASSERT_NO_FATAL_FAILURE(TypeInto(c.to, ""));
        const Picture closed = Settled(kReact, screen);
        chord(c.chord);
        ASSERT_TRUE(PollUntil(kReact, [&] { return menuShown(closed, screen()); })) << "no menu came up";
        ASSERT_TRUE(x_->Type("p")); // Paste
        EXPECT_TRUE(PollUntil(kReact, [&] { return !menuShown(closed, screen()); }))
            << "the menu stayed open";
        x_->Tap(Key::Return);
        EXPECT_EQ(Ink(c.pasted), c.pasted);
    }
}

} // namespace
} // namespace realwindow
