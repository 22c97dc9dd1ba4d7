// The program driven as users with motor impairments and unusual pointers drive it: the X
// server's keyboard aids turned on as xkbset or a desktop's settings turn them on (sticky, slow and
// bounce keys, mouse keys, other repeat rates), a left-handed button mapping, and a pointer with
// more buttons and wheels. The keys and buttons go in through XTEST as a keyboard's and a mouse's
// would, so that the server's aids act on them before the program sees them.

#include "RealWindowFixture.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

namespace realwindow {
namespace {

// The aids that these scenarios turn on or off, and the settings that go with them.
constexpr unsigned kAids = XkbRepeatKeysMask | XkbSlowKeysMask | XkbBounceKeysMask | XkbStickyKeysMask |
                           XkbMouseKeysMask | XkbMouseKeysAccelMask | XkbAccessXKeysMask;

class InputAids : public RealWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RealWindow::SetUp());
        dpy_ = x_->Handle();
        keyboard_ = XkbGetKeyboard(dpy_, XkbControlsMask, XkbUseCoreKbd);
        ASSERT_NE(keyboard_, nullptr);
        ASSERT_EQ(XkbGetControls(dpy_, XkbAllControlsMask, keyboard_), Success);
        saved_ = *keyboard_->ctrls;
        saved_.enabled_ctrls &= kAids;
        buttons_ = XGetPointerMapping(dpy_, mapping_, static_cast<int>(std::size(mapping_)));
    }

    // The server's settings as they were, for the scenarios after this one.
    void TearDown() override {
        if (keyboard_ != nullptr) {
            x_->ReleaseButtons();
            *keyboard_->ctrls = saved_;
            XkbSetControls(dpy_, kAids & ~XkbAccessXKeysMask, keyboard_);
            XkbChangeEnabledControls(dpy_, XkbUseCoreKbd, kAids, saved_.enabled_ctrls);
            XSetPointerMapping(dpy_, mapping_, buttons_);
            XSync(dpy_, False);
            XkbFreeKeyboard(keyboard_, 0, True);
        }
        RealWindow::TearDown();
    }

    // Turns aids on and off, with settings changed by change beforehand.
    template <class Change> void SetAids(unsigned on, unsigned off, Change change) {
        change(*keyboard_->ctrls);
        XkbSetControls(dpy_, (on | off) & ~XkbAccessXKeysMask, keyboard_);
        XkbChangeEnabledControls(dpy_, XkbUseCoreKbd, on | off, on);
        XSync(dpy_, False);
        ASSERT_EQ(XkbGetControls(dpy_, XkbAllControlsMask, keyboard_), Success);
        ASSERT_EQ(keyboard_->ctrls->enabled_ctrls & (on | off), on) << "the server did not take the aids";
    }
    void SetAids(unsigned on, unsigned off) {
        SetAids(on, off, [](XkbControlsRec&) {});
    }

    // A key by its keysym's name, as a keyboard's key goes down or up.
    void Key(const char* keysym, bool down) {
        const KeyCode code = XKeysymToKeycode(dpy_, XStringToKeysym(keysym));
        ASSERT_NE(code, 0) << "no key for " << keysym;
        XTestFakeKeyEvent(dpy_, code, down ? True : False, CurrentTime);
        XSync(dpy_, False);
    }
    void Tap(const char* keysym, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Key(keysym, true);
            Key(keysym, false);
        }
    }
    // Holding a key for a while is itself the input here, not a wait for the program.
    void Hold(const char* keysym, std::chrono::milliseconds how_long) {
        Key(keysym, true);
        std::this_thread::sleep_for(how_long);
        Key(keysym, false);
    }

    // The ink swatch once it has become want.
    Rgb InkIn(Point panel, Rgb want) { return SeenAt(panel + kInkInside, want); }

    // The ink swatch once two looks in a row agree.
    Rgb SettledInk(Point panel) {
        return Settled(kReact, [&] { return Shot().At(panel + kInkInside); });
    }

    // The title bar's top-left corner, once it has come to want.
    std::optional<Point> TitleBarAt(Point want) {
        std::optional<Point> first;
        PollUntil(kReact, [&] {
            first = Shot().First(kTeal);
            return first == want;
        });
        return first;
    }

    _XDisplay* dpy_ = nullptr;
    XkbDescPtr keyboard_ = nullptr;
    XkbControlsRec saved_{};
    unsigned char mapping_[32]{};
    int buttons_ = 0;
};

// Modifiers latched by a tap, one key after the other: Shift then Tab goes back in the tab order
// (the box left commits its value), Shift then 4 types "$", Control then A selects the box's text,
// Control then C and V copy it into another box.
TEST_F(InputAids, StickyKeysTypeShiftedAndControlKeysIntoTheBoxThatHasTheFocus) {
    ASSERT_NO_FATAL_FAILURE(SetAids(XkbStickyKeysMask, 0, [](XkbControlsRec& c) {
        c.ax_options &= static_cast<unsigned short>(~(XkbAX_TwoKeysMask | XkbAX_LatchToLockMask));
    }));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtGreen, "50"));
    Tap("Shift_L");
    Tap("Tab");
    ASSERT_EQ(Ink({0, 50, 0}), (Rgb{0, 50, 0})) << "Shift then Tab did not leave the green box";
    // Now in the red box, which holds 0.
    Tap("End");
    Tap("BackSpace");
    Tap("Shift_L");
    Tap("4");
    ASSERT_TRUE(x_->Type("ff"));
    Tap("Return");
    EXPECT_EQ(Ink({255, 50, 0}), (Rgb{255, 50, 0})) << "Shift then 4 did not type a dollar sign";

    Tap("Control_L");
    Tap("a");
    ASSERT_TRUE(x_->Type("9"));
    Tap("Return");
    EXPECT_EQ(Ink({9, 50, 0}), (Rgb{9, 50, 0})) << "Control then A did not select the red box's text";

    Tap("Control_L");
    Tap("a");
    Tap("Control_L");
    Tap("c");
    Click(InPanel(kEdtBlue));
    Tap("Control_L");
    Tap("a");
    Tap("Control_L");
    Tap("v");
    Tap("Return");
    EXPECT_EQ(Ink({9, 50, 9}), (Rgb{9, 50, 9})) << "Control then C and V did not copy the text";
}

// Keys that count only once held (slow keys), and presses of a key soon after its last one that
// are ignored (bounce keys): the box gets only the keys that counted. Keys do not repeat here, so
// that a long hold counts once; the holds and pauses are well clear of the delays.
TEST_F(InputAids, SlowAndBounceKeysTypeOnlyTheKeysThatCount) {
    struct Stroke {
        const char* keysym;
        std::chrono::milliseconds hold, after;
    };
    struct Case {
        const char* name;
        unsigned aid;
        std::vector<Stroke> strokes;
        Rgb ink;
    };
    const Case cases[] = {
        {"slow keys",
         XkbSlowKeysMask,
         {{"2", 700ms, 50ms},
          {"7", 0ms, 50ms},
          {"0", 700ms, 50ms},
          {"9", 0ms, 50ms},
          {"0", 700ms, 50ms},
          {"Return", 700ms, 0ms}},
         {200, 0, 0}},
        {"bounce keys",
         XkbBounceKeysMask,
         {{"1", 0ms, 0ms},
          {"1", 0ms, 0ms},
          {"1", 0ms, 650ms},
          {"2", 0ms, 0ms},
          {"2", 0ms, 650ms},
          {"Return", 0ms, 0ms},
          {"Return", 0ms, 0ms}},
         {12, 0, 0}},
    };
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, ""));
        ASSERT_NO_FATAL_FAILURE(SetAids(c.aid, XkbRepeatKeysMask, [](XkbControlsRec& ctrls) {
            ctrls.slow_keys_delay = 400;
            ctrls.debounce_delay = 500;
        }));
        for (const Stroke& s : c.strokes) {
            Hold(s.keysym, s.hold);
            std::this_thread::sleep_for(s.after);
        }
        EXPECT_EQ(Ink(c.ink), c.ink);
        ASSERT_NO_FATAL_FAILURE(SetAids(0, c.aid));
    }
}

// The number pad as the pointer: a click opens the panel; a button locked down drags the title bar
// and the red bar's thumb by the pointer's movement and lets go when unlocked; locked on the green
// bar's arrow it steps until unlocked; a double click on the blue bar's arrow steps twice.
TEST_F(InputAids, MouseKeysClickDragAndStepAsTheButtonWould) {
    ASSERT_NO_FATAL_FAILURE(
        SetAids(XkbMouseKeysMask, XkbMouseKeysAccelMask, [](XkbControlsRec& c) { c.mk_dflt_btn = 1; }));
    // The number pad's keys move the pointer only while Num Lock is off.
    x_->LockNumLock(false);
    x_->MoveTo(OnScreen(kLigaSeletor));
    Tap("KP_Begin"); // 5: a click
    ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the keypad's click did not open the panel";

    // Each tap of an arrow moves the pointer by one pixel; 0 locks the button, the point lets go.
    x_->MoveTo(OnScreen(InPanel(Point{150, 10})));
    Tap("KP_Insert");
    Tap("KP_Right", 30);
    Tap("KP_Down", 10);
    Tap("KP_Delete");
    Tap("KP_Right", 10);
    const Point panel = kPanelAt + Point{30, 10};
    EXPECT_EQ(TitleBarAt(panel + kBarCorAt), panel + kBarCorAt) << "the drag did not follow the pointer";

    x_->MoveTo(OnScreen(panel + Point{174, 35})); // the red bar's thumb at 0
    Tap("KP_Insert");
    Tap("KP_Right", 10);
    Tap("KP_Delete");
    ASSERT_TRUE(PollUntil(kReact, [&] { return Shot().At(panel + kInkInside).r > 0; }))
        << "the thumb did not follow the pointer";
    const Rgb dragged = SettledInk(panel);
    EXPECT_LT(dragged.r, 255);
    // Checked with the next step's settled colour: the program handles events in turn.
    Tap("KP_Right", 5);

    x_->MoveTo(OnScreen(panel + Point{154 + 70 - 5, 50})); // the green bar's right arrow
    Tap("KP_Insert");
    EXPECT_TRUE(PollUntil(kReact, [&] { return Shot().At(panel + kInkInside).g >= 5; }))
        << "the held arrow did not go on stepping";
    Tap("KP_Delete");
    const Rgb held = SettledInk(panel);
    EXPECT_EQ(held.r, dragged.r) << "the thumb went on following after the button let go";
    // Longer than the delay before a held arrow repeats, and many repeats after it.
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(Shot().At(panel + kInkInside), held) << "the arrow went on stepping after the button let go";

    x_->MoveTo(OnScreen(panel + Point{154 + 70 - 5, 65})); // the blue bar's right arrow
    Tap("KP_Add");                                         // a double click
    const Rgb twice{held.r, held.g, 2};
    EXPECT_EQ(InkIn(panel, twice), twice);
}

// A key held on a focused value bar steps it at the server's repeat rate, slow or fast, and the
// bar stops when the key comes up.
TEST_F(InputAids, AHeldArrowKeyStepsAtTheRepeatRateAndStopsWithTheKey) {
    struct Case {
        const char* name;
        unsigned short delay, interval;
        int least, most; // red after holding the key for a second
    };
    const Case cases[] = {
        {"slower than the hold", 2000, 500, 1, 1},
        {"a hundred a second", 150, 10, 20, 255},
    };
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetAids(XkbRepeatKeysMask, 0, [&](XkbControlsRec& ctrls) {
            ctrls.repeat_delay = c.delay;
            ctrls.repeat_interval = c.interval;
        }));
        // Tab order: the three boxes, the brightness bar, then the red bar.
        Click(InPanel(kEdtRed));
        Tap("Tab", 4);
        Tap("Home");
        ASSERT_EQ(Ink(kBlack), kBlack);
        Hold("Right", 1000ms);
        const Rgb seen = SettledInk(kPanelAt);
        EXPECT_GE(seen.r, c.least);
        EXPECT_LE(seen.r, c.most);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(Shot().At(InPanel(kInkInside)), seen) << "the bar went on stepping after the key came up";
    }
}

// Buttons mapped left-handed: the physical right button is the first, and acts as the left button
// does; the physical left one acts as the right button does.
TEST_F(InputAids, ALeftHandedPointerClicksAndDragsWithItsRightButton) {
    unsigned char leftHanded[32];
    std::copy(std::begin(mapping_), std::end(mapping_), std::begin(leftHanded));
    ASSERT_GE(buttons_, 3);
    std::swap(leftHanded[0], leftHanded[2]);
    ASSERT_EQ(XSetPointerMapping(dpy_, leftHanded, buttons_), MappingSuccess);
    XSync(dpy_, False);

    Click(kLigaSeletor, kRight);
    ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the right button did not press Liga Seletor";
    Click(InPanel(kCorBas + Point{24, 8}), kLeft); // navy, picked by any button
    ASSERT_EQ(Ink(kNavy), kNavy);
    Click(InPanel(kOkCor), kLeft);
    // Events are handled in turn: once the next pick shows, the click on OK has been handled.
    Click(InPanel(kCorBas + Point{40, 56}), kLeft); // yellow
    ASSERT_EQ(Ink(kYellow), kYellow);
    EXPECT_EQ(Shot().At(InPanel(kInBarCor)), kTeal) << "the left button pressed OK";

    // The panel follows the pointer while that button is held.
    const Point grab = InPanel(Point{150, 10});
    x_->MoveTo(OnScreen(grab));
    x_->Press(kRight);
    for (const Point p : {Point{-20, 40}, Point{-60, 20}})
        x_->MoveTo(OnScreen(grab + p));
    x_->Release(kRight);
    Park();
    const Point panel = kPanelAt + Point{-60, 20};
    EXPECT_EQ(TitleBarAt(panel + kBarCorAt), panel + kBarCorAt);

    Click(panel + kOkCor, kRight);
    EXPECT_TRUE(PollUntil(kReact, [&] { return !Shot().First(kTeal); }))
        << "the right button did not press OK";
    ExpectTestTextIn(kYellow, kWhite);
}

// Buttons past the first three (back and forward) and the wheels: they pick no colour, press no
// button and drag nothing. The wheels step the value bars, down or right up the bar, up or left
// back, and elsewhere scroll the window when its content reaches beyond it.
TEST_F(InputAids, ExtraButtonsAndWheelsChangeNoColourButOverTheBars) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Point places[] = {
        kCorBas + Point{24, 8}, kTruCor + Point{32, 32}, kGiroCor, kOkCor, kEdtRed, kInkInside};
    for (const int button : {4, 5, 6, 7, 8, 9})
        for (const Point p : places) {
            SCOPED_TRACE(testing::Message() << "button " << button << " at " << p);
            Click(InPanel(p), button);
        }
    x_->MoveTo(OnScreen(InPanel(Point{150, 10})));
    x_->Press(8);
    x_->MoveTo(OnScreen(InPanel(Point{190, 40})));
    x_->Release(8);
    Park();
    // Events are handled in turn: once the swap shows, everything before it has been handled, and
    // the paper shows the ink as those buttons left it.
    Click(InPanel(kGiroCor));
    ASSERT_EQ(Ink(kWhite), kWhite);
    EXPECT_EQ(Paper(kBlack), kBlack) << "a button or wheel changed the ink";
    EXPECT_EQ(Shot().First(kTeal), InPanel(kBarCorAt)) << "a button or wheel moved or closed the panel";
    Click(InPanel(kGiroCor));
    ASSERT_EQ(Ink(kBlack), kBlack);

    const Point redBar = InPanel(Point{190, 35});
    Click(redBar, 5);
    Rgb down = kUnread;
    ASSERT_TRUE(PollUntil(kReact, [&] {
        down = Shot().At(InPanel(kInkInside));
        return down.r > 0;
    })) << "the wheel turned down did not step the red bar";
    for (const auto& [button, ink] :
         std::vector<std::pair<int, Rgb>>{{4, kBlack}, {7, down}, {6, kBlack}, {5, down}}) {
        SCOPED_TRACE(testing::Message() << "button " << button);
        Click(redBar, button);
        EXPECT_EQ(Ink(ink), ink);
    }

    // Smaller than its content, the window scrolls under the wheel, over the panel too.
    x_->Resize(*window_, kWindow.width, 200);
    ASSERT_TRUE(PollUntil(kReact, [&] {
        auto a = x_->Area(*window_);
        return a && a->height == 200;
    }));
    area_ = *x_->Area(*window_);
    ASSERT_EQ(TitleBarAt(InPanel(kBarCorAt)), InPanel(kBarCorAt));
    Click(InPanel(kCorBas + Point{24, 8}), 5);
    std::optional<Point> scrolled;
    ASSERT_TRUE(PollUntil(kReact, [&] {
        scrolled = Shot().First(kTeal);
        return scrolled && scrolled->y < InPanel(kBarCorAt).y;
    })) << "the wheel did not scroll the window";
    const Point panel = *scrolled - kBarCorAt;
    EXPECT_EQ(SettledInk(panel), down) << "the wheel over the palette picked a colour";
    Click({60, 150}, 4);
    EXPECT_EQ(TitleBarAt(InPanel(kBarCorAt)), InPanel(kBarCorAt)) << "the wheel did not scroll back";
}

} // namespace
} // namespace realwindow
