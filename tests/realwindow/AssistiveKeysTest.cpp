// Keys from outside the program's window: an on-screen keyboard that types through XTEST, and
// keys and clicks while a screen reader's keyboard listener, in a process of its own, hears
// the keys first.

#include "AssistiveFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace assistive {
namespace {

// --- What an on-screen keyboard types ---------------------------------------------------------

// An on-screen keyboard turns the toolkit's accessibility on through the accessibility bus's
// status and types through XTEST from a window of its own, which holds the pointer while a key on
// it is pressed; the program keeps the keyboard focus and never has the pointer. Typed digits,
// Backspace, Enter and Tab reach the focused box and commit as from a real keyboard.
TEST_F(AssistiveClient, AnOnScreenKeyboardTypesIntoTheFocusedBox) {
    EndProgram();
    ASSERT_TRUE(SetAccessibilityStatus(true)) << "cannot turn assistive technology on";
    struct Off {
        ~Off() { SetAccessibilityStatus(false); }
    } off;
    ASSERT_NO_FATAL_FAILURE(StartProgram({})); // nothing but the status asks for the bridge
    XSession& x = *gSession->x;
    OpenPanel();
    AtspiAccessible* red = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blue = Get("Blue", ATSPI_ROLE_TEXT);
    ASSERT_TRUE(red && green && blue);
    const Rect box = Extents(red);
    x.MoveTo({box.x + box.width - 3, box.y + box.height / 2});
    x.Press(1);
    x.Release(1);
    ASSERT_TRUE(PollUntil(kReact, [&] { return Focused(red); }));

    // The keyboard's window along the screen's bottom, away from the program's window.
    const XSession::Window keyboard = x.Cover({0, 600, 1024, 168});
    x.MoveTo({500, 700});
    const struct {
        const char* keys;       // keysym names, one key each; a lone character is typed as it is
        AtspiAccessible* focus; // afterwards
        int red, green, blue;
    } steps[] = {
        {"End BackSpace 7 7 Return", red, 77, 0, 0},
        {"5 Tab", green, 7, 3, 0}, // 775 is 3 * 256 + 7
        {"End BackSpace $ 4 0 Return", green, 7, 64, 0},
        {"BackSpace BackSpace BackSpace 1 Tab", blue, 7, 1, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.keys);
        std::string keys = s.keys;
        for (std::size_t at = 0; at < keys.size();) {
            const std::size_t end = std::min(keys.find(' ', at), keys.size());
            const std::string key = keys.substr(at, end - at);
            at = end + 1;
            // Each key pressed on the keyboard's window: the pointer is held there meanwhile.
            x.Press(1);
            ASSERT_TRUE(key.size() == 1 ? x.Type(key) : x.TapKeyOf(key)) << "no key for " << key;
            x.Release(1);
        }
        EXPECT_TRUE(RowsShow(s.red, s.green, s.blue));
        EXPECT_TRUE(Focused(s.focus));
    }
    x.Destroy(keyboard);
}

// --- Keys and clicks while a screen reader listens to the keyboard --------------------------------

// The keyboard side of a screen reader, in a process of its own: the accessibility registry hands
// it every key the program is offered, and it answers after a delay of its own, taking for itself
// the keys it is told to take. It writes each key it hears to a log that the scenario reads.
class ScreenReaderKeys {
public:
    bool Start(std::chrono::milliseconds delay, const std::string& takes, std::string* error) {
        log_ = gSession->runtimeDir + "/reader-" + std::to_string(getpid()) + ".log";
        std::filesystem::remove(log_);
        Process::Setup setup;
        setup.env = gSession->Environment();
        setup.outputFile = log_;
        std::vector<std::string> args{std::to_string(delay.count())};
        if (!takes.empty())
            args.push_back(takes);
        if (!process_.Start(MIVELO_SCREEN_READER_KEYS, args, setup, error))
            return false;
        if (!PollUntil(kStart, [&] { return Lines().size() > 0 && Lines().front() == "ready"; })) {
            *error = "the screen reader's keyboard listener did not start: " + Log();
            return false;
        }
        return true;
    }

    // The keys heard so far, pressed ('+') or let go ('-'), by their text.
    std::vector<std::string> Heard(char how) const {
        std::vector<std::string> keys;
        for (const std::string& line : Lines())
            if (!line.empty() && line.front() == how)
                keys.push_back(line.substr(1, line.find(' ') - 1));
        return keys;
    }

    std::string Log() const {
        std::ifstream in(log_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    Process process_;
    std::string log_;
};

struct ListenerCase {
    const char* name;
    bool reader;       // whether a screen reader listens to the keys; if not, only to other events
    int delayMs;       // how long it takes over each key
    const char* takes; // a key it takes for a command of its own, typed among the digits
};

std::ostream& operator<<(std::ostream& os, const ListenerCase& c) {
    return os << c.name;
}

class KeysWhileAScreenReaderListens : public AssistiveClient,
                                      public ::testing::WithParamInterface<ListenerCase> {};

// A user types and clicks at once, mouse and keyboard together, while the screen reader hears each
// key first: the keys still act before the click that follows them, wherever the click moves the
// focus, and the keys the reader takes for itself never reach the boxes. The reader hears every
// key once, in the order typed.
TEST_P(KeysWhileAScreenReaderListens, KeysActBeforeTheClickThatFollows) {
    const ListenerCase& c = GetParam();
    ScreenReaderKeys reader;
    std::string error;
    if (c.reader) {
        ASSERT_TRUE(reader.Start(std::chrono::milliseconds(c.delayMs), c.takes, &error)) << error;
    }
    OpenPanel();
    AtspiAccessible* red = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blue = Get("Blue", ATSPI_ROLE_TEXT);
    AtspiAccessible* ok = Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON);
    ASSERT_TRUE(red && green && blue && ok);
    XSession& x = *gSession->x;

    std::vector<std::string> pressed; // every key typed, by the text the reader hears for it
    const auto tap = [&](Key key, const char* heardAs) {
        x.Tap(key);
        pressed.push_back(heardAs);
    };
    const auto click = [&](AtspiAccessible* a) {
        const Rect r = Extents(a);
        x.MoveTo({r.x + r.width / 2, r.y + r.height / 2});
        x.Press(1);
        x.Release(1);
    };
    // Into the box clicked, after its text: the box keeps the caret where the click put it.
    const auto clearBox = [&](AtspiAccessible* box) {
        click(box);
        tap(Key::End, "End");
        for (int i = 0; i < 4; ++i)
            tap(Key::BackSpace, "BackSpace");
    };
    // Digits, with the reader's own key among them where it takes one.
    const auto type = [&](std::string digits) {
        if (*c.takes)
            digits.insert(1, c.takes);
        for (const char ch : digits)
            pressed.emplace_back(1, ch);
        return x.Type(digits);
    };
    const auto rowsAre = [&](int r, int g, int b) {
        const std::vector<Row> rows = Rows();
        const int want[] = {r, g, b};
        for (std::size_t i = 0; i < 3; ++i)
            if (rows[i].box != std::to_string(want[i]) || rows[i].bar != want[i])
                return false;
        return true;
    };

    {
        SCOPED_TRACE("typed, then a click into the next box");
        clearBox(red);
        ASSERT_TRUE(type("42"));
        click(green);
        EXPECT_TRUE(RowsShow(42, 0, 0));
    }
    {
        SCOPED_TRACE("typed and Enter, then a click into the next box");
        clearBox(green);
        ASSERT_TRUE(type("9"));
        tap(Key::Return, "Return");
        click(blue);
        EXPECT_TRUE(RowsShow(42, 9, 0));
    }
    // A digit held down until the keyboard repeats it, then a click at once. The value typed has a
    // one for each press; the blue row shows its lowest byte.
    const auto ones = [](std::size_t n) {
        // More than ten ones reach beyond 32 bits: the conversion fails and gives 0.
        return n > 10 ? 0 : static_cast<int>(std::stoll(std::string(n, '1')) & 0xFF);
    };
    std::size_t held = 0;
    {
        SCOPED_TRACE("a key held until it repeats, then a click into another box");
        clearBox(blue);
        ASSERT_TRUE(x.KeyDownOf("1"));
        const bool repeated = PollUntil(kReact, [&] { return TextOf(blue).value_or("").size() >= 3; });
        ASSERT_TRUE(x.KeyUpOf("1"));
        click(red);
        ASSERT_TRUE(repeated) << "the held key did not repeat: " << TextOf(blue).value_or("?");
        EXPECT_TRUE(PollUntil(kReact,
                              [&] {
                                  if (c.reader) {
                                      const std::vector<std::string> heard = reader.Heard('+');
                                      held = static_cast<std::size_t>(
                                          std::count(heard.begin(), heard.end(), "1"));
                                      return rowsAre(42, 9, ones(held));
                                  }
                                  // Nothing counts the presses: any number from the three the box showed will
                                  // do.
                                  for (held = 3; held <= 12; ++held)
                                      if (rowsAre(42, 9, ones(held)))
                                          return true;
                                  return false;
                              }))
            << "boxes show " << TextOf(red).value_or("?") << ", " << TextOf(green).value_or("?") << ", "
            << TextOf(blue).value_or("?") << " after " << held << " presses";
        pressed.insert(pressed.end(), held, "1");
    }
    {
        SCOPED_TRACE("typed and Tab, then a click into another box");
        clearBox(red);
        ASSERT_TRUE(type("200"));
        tap(Key::Tab, "Tab");
        click(blue);
        EXPECT_TRUE(RowsShow(200, 9, ones(held)));
    }
    {
        SCOPED_TRACE("typed, then OK");
        clearBox(blue);
        ASSERT_TRUE(type("77"));
        click(ok);
        ASSERT_TRUE(PollUntil(kReact, [&] { return !Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }))
            << "OK did not close the panel";
        ExpectTestTextIn({200, 9, 77}, {255, 255, 255});
    }
    if (c.reader) {
        SCOPED_TRACE("what the reader heard");
        PollUntil(kReact, [&] { return reader.Heard('-').size() >= pressed.size(); });
        EXPECT_EQ(reader.Heard('+'), pressed) << reader.Log();
        EXPECT_EQ(reader.Heard('-'), pressed) << reader.Log();
    }
}

const ListenerCase kListenerCases[] = {
    // Other events are listened to: the bridge offers the keys, and the registry answers at once.
    {"NoKeyboardListener", false, 0, ""},
    {"ReaderAnsweringAtOnce", true, 0, ""},
    {"ReaderAnsweringAfter30ms", true, 30, ""},
    {"ReaderTakingAKeyForItself", true, 30, "x"},
};

INSTANTIATE_TEST_SUITE_P(Readers, KeysWhileAScreenReaderListens, ::testing::ValuesIn(kListenerCases),
                         [](const ::testing::TestParamInfo<ListenerCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace assistive
