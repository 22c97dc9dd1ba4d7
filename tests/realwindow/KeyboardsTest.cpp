// Values typed into the boxes of the program in a real window through other keyboard layouts and
// an input method daemon, in other scripts, and text moved between the boxes and other programs.

#include "RealWindowFixture.h"
#include "TempDir.h"

namespace realwindow {
namespace {

// The input method daemon of a desktop that types through one (the default on several Debian
// desktops), with a home of its own and no session bus: the program reaches it through the address
// file it writes.
class InputMethodDaemon {
public:
    ~InputMethodDaemon() { daemon_.Stop(3s); }

    bool Start(const std::string& display, std::string* error) {
        if (!home_.Make("mivelo-ibus", error))
            return false;
        Process::Setup setup;
        setup.env = {"DISPLAY=" + display,
                     "HOME=" + home_.Path(),
                     "XDG_CONFIG_HOME=" + home_.Path(),
                     "XDG_CACHE_HOME=" + home_.Path(),
                     "XDG_RUNTIME_DIR=" + home_.Path(),
                     "IBUS_ADDRESS_FILE=" + AddressFile(),
                     "IBUS_ADDRESS",
                     "QT_IM_MODULE"};
        setup.outputFile = home_.Path() + "/ibus.log";
        if (!daemon_.Start("ibus-daemon",
                           {"--panel=disable", "--emoji-extension=disable", "--config=disable"}, setup,
                           error))
            return false;
        if (!PollUntil(kStart, [&] { return !Address().empty(); })) {
            *error = "the input method daemon wrote no address to " + AddressFile();
            return false;
        }
        return true;
    }

    // What a program of such a desktop finds in its environment.
    std::vector<std::string> Environment() const {
        return {"QT_IM_MODULE=ibus", "IBUS_ADDRESS_FILE=" + AddressFile(), "IBUS_ADDRESS",
                "IBUS_ENABLE_SYNC_MODE"};
    }

    // Whether a program's input context has the daemon's focus, which it takes when the focus
    // enters one of the program's text boxes.
    bool HasFocusedClient() {
        const std::string reply = home_.Path() + "/reply";
        std::filesystem::remove(reply);
        Process send;
        Process::Setup setup;
        setup.outputFile = reply;
        std::string error;
        if (!send.Start("dbus-send",
                        {"--address=" + Address(), "--print-reply", "--dest=org.freedesktop.IBus",
                         "/org/freedesktop/IBus", "org.freedesktop.IBus.CurrentInputContext"},
                        setup, &error))
            return false;
        if (!send.Wait(kReact))
            return false;
        std::ifstream in(reply);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("/org/freedesktop/IBus/InputContext_") != std::string::npos;
    }

private:
    std::string AddressFile() const { return home_.Path() + "/address"; }

    std::string Address() const {
        std::ifstream in(AddressFile());
        const std::string key = "IBUS_ADDRESS=";
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key, 0) == 0)
                return line.substr(key.size());
        return {};
    }

    TempDir home_;
    Process daemon_;
};

// Sets the server's keyboard layouts, as setxkbmap -layout and -variant name them, while the window
// runs.
bool SetLayouts(const char* layouts, const char* variants = "") {
    Process setxkbmap;
    std::string error;
    if (!setxkbmap.Start("setxkbmap",
                         {"-display", gServer->Display(), "-layout", layouts, "-variant", variants}, {}, -1,
                         &error))
        return false;
    const auto status = setxkbmap.Wait(kReact);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The server is the whole test program's: the next scenario finds its keyboard as it was.
struct KeyboardRestore {
    XSession* x;
    ~KeyboardRestore() {
        x->LockGroup(0);
        x->LockNumLock(false);
        SetLayouts("us");
    }
};

// On a desktop that types through an input method daemon, each key goes to the daemon and back
// before the box sees it, while a click goes straight to the window. Keys typed just before a
// click still act before it: the typed value reaches the box it was typed into and is committed,
// or lost, as the click decides.
TEST_F(RealWindow, KeysTypedThroughAnInputMethodActBeforeTheClickThatFollows) {
    EndProgram();
    InputMethodDaemon daemon;
    std::string error;
    ASSERT_TRUE(daemon.Start(gServer->Display(), &error)) << error;
    ASSERT_NO_FATAL_FAILURE(StartProgram(daemon.Environment()));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kEdtRed));
    ASSERT_TRUE(PollUntil(kReact, [&] { return daemon.HasFocusedClient(); }))
        << "the program does not type through the input method";

    const Rgb background = Shot().At(kBlank);
    // Into another box: the box left commits what was typed, the other box is untouched.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "42"));
    Click(InPanel(kEdtGreen));
    EXPECT_EQ(Ink(Rgb{42, 0, 0}), (Rgb{42, 0, 0}));

    // On the palette: the pick writes over the typed text, so leaving the box commits the pick's
    // blue. A step of the brightness bar, by keys alone, shows when the keys before it have acted.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtBlue, "99"));
    Click(InPanel(kCorBas + Point{24, 8})); // navy
    x_->Tap(Key::Tab);                      // to the brightness bar
    x_->Tap(Key::Right);
    EXPECT_EQ(Ink(Rgb{1, 1, 129}), (Rgb{1, 1, 129}));

    // On OK: the typed value is committed before the colours are applied.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "200"));
    Click(InPanel(kOkCor));
    ASSERT_TRUE(PanelGone(background)) << "OK did not hide the panel";
    ExpectTestTextIn({200, 1, 129}, kWhite);
}

// Values typed on the keyboards users own, set on the server while the window runs: layouts where
// digits need Shift, where "$" and "+" lie elsewhere, a second layout switched to while the box has
// the focus, dead keys, and the number pad with Num Lock on and off (off, its keys move the caret),
// each committed by the main Enter or the number pad's.
TEST_F(RealWindow, ValuesTypedOnOtherKeyboardsSetTheInk) {
    struct Case {
        const char* name;
        const char* layouts; // for setxkbmap -layout
        int group;           // locked once the box has the focus
        bool numLock;
        std::vector<std::string> keys; // each a keysym name (with a "_") for TapKeyOf, or text for Type
        const char* enter;
        int red;
    };
    const Case cases[] = {
        {"French, digits with Shift", "fr", 0, false, {"$80"}, "Return", 128},
        {"Portuguese", "pt", 0, false, {"$4B"}, "Return", 75},
        // A dead key that composes nothing with a digit, or with Enter, leaves no character.
        {"Portuguese, dead keys", "pt", 0, false, {"dead_tilde", "4", "dead_tilde"}, "Return", 4},
        {"Brazilian", "br", 0, false, {"+200"}, "KP_Enter", 200},
        {"US and French, switched to French in the box", "us,fr", 1, false, {"33"}, "Return", 33},
        {"number pad, Num Lock on", "us", 0, true, {"KP_1", "KP_9", "KP_0"}, "KP_Enter", 190},
        {"number pad, Num Lock off", "us", 0, false, {"5", "KP_7", "2"}, "KP_Enter", 25}, // 7 is Home
    };
    const KeyboardRestore restore{x_};
    // Qt's own composing of dead keys, whatever input method the environment names.
    EndProgram();
    ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_IM_MODULE=compose"}));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetLayouts(c.layouts)) << "setxkbmap -layout " << c.layouts << " failed";
        x_->LockNumLock(c.numLock);
        ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, ""));
        x_->LockGroup(c.group);
        for (const std::string& k : c.keys)
            ASSERT_TRUE(k.find('_') != std::string::npos ? x_->TapKeyOf(k) : x_->Type(k))
                << "no key for " << k;
        x_->LockGroup(0);
        ASSERT_TRUE(x_->TapKeyOf(c.enter));
        const Rgb ink{c.red, 0, 0};
        EXPECT_EQ(Ink(ink), ink);
    }
}

// Keyboards of other scripts, switched to while a box has the focus. Their characters reach the
// box in the order typed and read left to right, as the window does, also the letters of a
// right-to-left script: digits typed before such a letter stay where they were drawn, and the
// letter follows them. Committed, text that is no number sets the value to 0. The box is read with
// the window inactive, which draws no caret.
TEST_F(RealWindow, OtherScriptsTypedAfterDigitsFollowThemInTheBox) {
    struct Case {
        const char* name;
        const char* layouts; // for setxkbmap; the second is locked once the digits are typed
        const char* variants;
        const char* keysym; // typed in the second layout
    };
    const Case cases[] = {
        {"Hebrew letter", "us,il", ",", "hebrew_qoph"},
        {"Arabic letter", "us,ara", ",", "Arabic_sheen"},
        {"Persian letter", "us,ir", ",", "Arabic_beh"},
        {"Eastern Arabic digit", "us,ara", ",digits", "Arabic_1"},
        {"Russian letter", "us,ru", ",", "Cyrillic_ka"},
    };
    const KeyboardRestore restore{x_};
    // The red box on the screen, inside its one-pixel border.
    const Rect inside{area_.x + kPanelAt.x + 126, area_.y + kPanelAt.y + 29, 24, 12};
    // Once the window is inactive its caret, which blinks every half second, is gone: four shots
    // over three quarters of a second agree.
    const auto quietBox = [&]() -> std::optional<Picture> {
        if (!x_->Unfocus())
            return std::nullopt;
        std::optional<Picture> quiet;
        PollUntil(kReact, [&] {
            const Picture first = ShotOf(inside);
            for (int i = 0; i < 3; ++i) {
                std::this_thread::sleep_for(250ms);
                if (!(ShotOf(inside) == first))
                    return false;
            }
            quiet = first;
            return true;
        });
        if (!x_->Focus(*window_))
            return std::nullopt;
        return quiet;
    };
    const auto typeDigits = [&] {
        ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "12"));
        x_->Tap(Key::Return);
        ASSERT_EQ(Ink(Rgb{12, 0, 0}), (Rgb{12, 0, 0}));
    };

    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_TRUE(SetLayouts("us"));
    ASSERT_NO_FATAL_FAILURE(typeDigits());
    const std::optional<Picture> digits = quietBox();
    ASSERT_TRUE(digits) << "the box did not settle with the window inactive";
    // The columns the digits are drawn in.
    int last = -1;
    for (int x = 0; x < digits->Width(); ++x)
        for (int y = 0; y < digits->Height(); ++y)
            if (digits->At(x, y) != kWhite)
                last = x;
    ASSERT_GE(last, 0) << "the digits were not drawn";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetLayouts(c.layouts, c.variants)) << "setxkbmap -layout " << c.layouts << " failed";
        ASSERT_NO_FATAL_FAILURE(typeDigits());
        x_->LockGroup(1);
        ASSERT_TRUE(x_->TapKeyOf(c.keysym)) << "no key for " << c.keysym;
        x_->LockGroup(0);
        const std::optional<Picture> typed = quietBox();
        ASSERT_TRUE(typed) << "the box did not settle with the window inactive";
        int differ = 0, beyond = 0;
        for (int y = 0; y < typed->Height(); ++y)
            for (int x = 0; x < typed->Width(); ++x) {
                if (x <= last && typed->At(x, y) != digits->At(x, y))
                    ++differ;
                if (x > last + 1 && typed->At(x, y) != kWhite)
                    ++beyond;
            }
        EXPECT_EQ(differ, 0) << "pixels of the digits moved";
        EXPECT_GT(beyond, 0) << "nothing drawn right of the digits";
        x_->Tap(Key::Return);
        EXPECT_EQ(Ink(kBlack), kBlack);
    }
}

// Text moved the X way between the boxes and another program: its selection pasted with the middle
// button into a box with the focus or without it (the box takes the focus, as a click gives it),
// its clipboard pasted with Ctrl+V and Shift+Insert, each committed when the box is left or by
// Enter; and the text selected and copied in a box handed to the other program.
TEST_F(RealWindow, TextMovesBetweenTheBoxesAndAnotherProgram) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const auto withModifier = [&](Key modifier, auto press) {
        x_->KeyDown(modifier);
        const bool done = press();
        x_->KeyUp(modifier);
        return done;
    };
    enum class Paste { MiddleButton, CtrlV, ShiftInsert };
    struct Case {
        const char* name;
        const char* selection;
        const char* text; // what the other program offers
        Point box;
        const char* typed; // into the box first, or nothing to leave it as it was and unfocused
        Paste paste;
        Key commit;
        Rgb ink;
    };
    // The middle button puts the text at the point clicked, right of what the box shows.
    const Case cases[] = {
        {"middle button, box without the focus",
         "PRIMARY",
         "60",
         kEdtGreen,
         nullptr,
         Paste::MiddleButton,
         Key::Tab,
         {0, 60, 0}},
        {"middle button, box with the focus",
         "PRIMARY",
         "60",
         kEdtRed,
         "1",
         Paste::MiddleButton,
         Key::Return,
         {160, 60, 0}},
        {"Ctrl+V", "CLIPBOARD", "200", kEdtBlue, "", Paste::CtrlV, Key::Return, {160, 60, 200}},
        {"Shift+Insert", "CLIPBOARD", "$63", kEdtGreen, "", Paste::ShiftInsert, Key::Tab, {160, 99, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionOwner other;
        ASSERT_TRUE(other.Own(gServer->Display(), c.selection, c.text));
        if (c.typed != nullptr) {
            ASSERT_NO_FATAL_FAILURE(TypeInto(c.box, c.typed));
        }
        switch (c.paste) {
        case Paste::MiddleButton:
            Click(InPanel(c.box), kMiddle);
            break;
        case Paste::CtrlV:
            ASSERT_TRUE(withModifier(Key::Control, [&] { return x_->Type("v"); }));
            break;
        case Paste::ShiftInsert:
            ASSERT_TRUE(withModifier(Key::Shift, [&] {
                x_->Tap(Key::Insert);
                return true;
            }));
            break;
        }
        x_->Tap(c.commit);
        EXPECT_EQ(Ink(c.ink), c.ink);
    }

    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "123"));
    ASSERT_TRUE(withModifier(Key::Control, [&] { return x_->Type("a"); }));
    std::optional<std::string> selected;
    PollUntil(kReact, [&] {
        selected = x_->SelectionText("PRIMARY", kReact);
        return selected == "123";
    });
    EXPECT_EQ(selected, "123") << "the selected text";
    ASSERT_TRUE(withModifier(Key::Control, [&] { return x_->Type("c"); }));
    std::optional<std::string> copied;
    PollUntil(kReact, [&] {
        copied = x_->SelectionText("CLIPBOARD", kReact);
        return copied == "123";
    });
    EXPECT_EQ(copied, "123") << "the copied text";
}

} // namespace
} // namespace realwindow
