// The built program as a user on a desktop meets it: a real window manager of the desktop's kind
// runs on the suite's own X server, frames the window, moves the keyboard focus between it and
// another program's window, and the program is judged by what its window shows. Each scenario
// gets a fresh server, window manager and program.

#include "WindowManagerFixture.h"

namespace windowmanager {
namespace {

// The panel is open and none of its boxes has been entered. The user works in another program for
// a moment and comes back, by a click on a blank spot of the window or by the window manager's
// own means. The keyboard is where it was, with the window and none of its boxes: keys typed now
// go nowhere, and Tab enters the first box.
TEST_P(UnderAWindowManager, ComingBackEntersNoBoxOfItsOwn) {
    enum class Back { ClickOnBlank, WindowManager };
    for (const Back back : {Back::ClickOnBlank, Back::WindowManager}) {
        SCOPED_TRACE(back == Back::ClickOnBlank ? "back by a click" : "back by the window manager");
        Click(kLigaSeletor);
        ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the panel did not open";
        ASSERT_EQ(SeenAt(InPanel(kInkInside), kBlack), kBlack);

        ClickOnScreen(kInOther);
        ASSERT_TRUE(Focused(*otherWindow_)) << "the window manager gave the other program no focus";
        // The user stays there a moment: longer than Qt waits, after the focus has left, before it
        // takes the window's activation away. Nothing on the screen tells when that has happened.
        std::this_thread::sleep_for(1s);
        if (back == Back::ClickOnBlank) {
            Click(kBlank);
        } else if (GetParam().activation == Activation::TaskBar) {
            Park();
            AskToActivate(x_->Handle(), *window_);
        } else {
            x_->MoveTo(OnScreen(kBlank));
        }
        ASSERT_TRUE(Focused(*window_)) << "the window manager gave the window no focus";

        ASSERT_TRUE(x_->Type("7"));
        x_->Tap(Key::Return);
        x_->Tap(Key::Tab);
        x_->Tap(Key::End);
        for (int i = 0; i < 4; ++i)
            x_->Tap(Key::BackSpace);
        ASSERT_TRUE(x_->Type("$FF"));
        x_->Tap(Key::Return);
        EXPECT_EQ(SeenAt(InPanel(kInkInside), (Rgb{255, 0, 0})), (Rgb{255, 0, 0}))
            << "the keys before Tab reached a box, or Tab did not enter the first one";

        // The next round starts afresh: black ink, and no box has ever held the focus.
        if (back == Back::ClickOnBlank) {
            EndProgram();
            ASSERT_NO_FATAL_FAILURE(StartProgram());
        }
    }
}

// A value typed into the red box, not yet entered; the window minimised and brought back, at once
// or after a while: longer than Qt waits, after the focus has left, before it takes the window's
// activation away. Minimising does not count as leaving the box; back in the window the box
// holds the focus and the typed value, and the user goes on as if nothing had happened: Enter
// applies it, Tab or a click into another box commits it and moves on, OK applies it to the test
// text.
TEST_P(UnderAWindowManager, AMinimisedWindowComesBackWithTheBoxAsLeft) {
    enum class Then { Enter, Tab, ClickIntoBlue, Ok };
    struct Case {
        const char* name;
        std::chrono::milliseconds away;
        Then then;
    };
    const Case cases[] = {
        {"Enter, back at once", 0ms, Then::Enter},
        {"Enter, back after a while", 500ms, Then::Enter},
        {"Tab, back after a while", 500ms, Then::Tab},
        {"a click into the blue box, back after a while", 500ms, Then::ClickIntoBlue},
        {"OK, back at once", 0ms, Then::Ok},
        {"OK, back after a while", 500ms, Then::Ok},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            EndProgram();
            ASSERT_NO_FATAL_FAILURE(StartProgram());
        }
        first = false;
        const std::optional<Picture> closed = x_->Grab(area_);
        ASSERT_TRUE(closed);
        const Rgb background = closed->At(kBlank);
        Click(kLigaSeletor);
        ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the panel did not open";
        ASSERT_NO_FATAL_FAILURE(ClickIntoBox(kEdtRed));
        ASSERT_NO_FATAL_FAILURE(Retype("50"));

        ASSERT_NO_FATAL_FAILURE(MinimiseAndBringBack(c.away));
        ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the window was not drawn again";
        EXPECT_EQ(SeenAt(InPanel(kInkInside), kBlack), kBlack) << "minimising applied the typed value";

        const Rgb typed{50, 0, 0};
        switch (c.then) {
        case Then::Enter:
            x_->Tap(Key::Return);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), typed), typed) << "Enter did not apply the typed value";
            break;
        case Then::Tab:
            x_->Tap(Key::Tab);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), typed), typed) << "Tab did not commit the typed value";
            ASSERT_NO_FATAL_FAILURE(Retype("60"));
            x_->Tap(Key::Return);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), (Rgb{50, 60, 0})), (Rgb{50, 60, 0}))
                << "Tab did not move on to the green box";
            break;
        case Then::ClickIntoBlue:
            ASSERT_NO_FATAL_FAILURE(ClickIntoBox(kEdtBlue));
            EXPECT_EQ(SeenAt(InPanel(kInkInside), typed), typed)
                << "the click did not commit the typed value";
            ASSERT_NO_FATAL_FAILURE(Retype("70"));
            x_->Tap(Key::Return);
            EXPECT_EQ(SeenAt(InPanel(kInkInside), (Rgb{50, 0, 70})), (Rgb{50, 0, 70}))
                << "the keys did not reach the blue box";
            break;
        case Then::Ok: {
            Click(InPanel(kOkCor));
            EXPECT_EQ(SeenAt(InPanel(kInBarCor), background), background) << "OK did not hide the panel";
            int inked = 0;
            Rgb paper{-1, -1, -1};
            PollUntil(kReact, [&] {
                const std::optional<Picture> shot = x_->Grab(area_);
                if (!shot)
                    return false;
                paper = shot->At(kLabTest.x, kLabTest.y);
                inked = shot->Count(kLabTest, typed);
                return paper == kWhite && inked >= 200;
            });
            EXPECT_EQ(paper, kWhite) << "the test text's background";
            EXPECT_GE(inked, 200) << "pixels of the test text in the typed colour";
            break;
        }
        }
    }
}

// Framed by the window manager, the window stands with its frame's top-left corner where it asks
// to be, and the client area has the layout's size: the program asks for its place in the way the
// window managers of both kinds honour (a position the user chose, with the frame's corner fixed).
TEST_P(UnderAWindowManager, StandsWithItsFrameWhereLaidOut) {
    const std::optional<Rect> frame = FrameOf(x_->Handle(), *window_);
    ASSERT_TRUE(frame);
    EXPECT_EQ((Point{frame->x, frame->y}), (Point{199, 100})) << "the frame's corner";
    EXPECT_EQ((Point{area_.width, area_.height}), (Point{509, 273})) << "the client area's size";
}

INSTANTIATE_TEST_SUITE_P(Desktop, UnderAWindowManager, testing::ValuesIn(kWindowManagers),
                         [](const testing::TestParamInfo<WindowManager>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace windowmanager
