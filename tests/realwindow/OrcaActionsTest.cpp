// What Orca says when a blind user acts: Orca's own click (flat review's, on the keypad) on the
// main window's button and on the panel's palette cell, spectrum, swap button, OK and close mark,
// each followed by what it changed; and with Orca's mouse review on, what the pointer, moved as a
// mouse moves it, finds over a palette cell, the spectrum and a swatch.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "OrcaSession.h"

namespace {

using namespace orcatest;
using namespace std::chrono_literals;
using xsupport::PollUntil;

// Orca speaks a notification as its role, then its text.
std::string Notice(std::string_view text) {
    return "notification " + std::string(text) + ".";
}

class OrcaActions : public OrcaTest {
protected:
    // Moves flat review to the word that starts with word: line by line (the keypad's 9) from the
    // review's start to the first line that holds it, then word by word (the keypad's 6) along
    // that line, as a user finds a control by ear; quicker than word by word through the lines
    // of the palette and the spectrum before it.
    ::testing::AssertionResult ReviewLinesTo(std::string_view word, int mostLines = 30, int mostWords = 40) {
        const Mark mark = Now();
        const auto holds = [&](const std::vector<std::string>& said, bool atStart) {
            for (const std::string& s : said)
                if (atStart ? s.rfind(word, 0) == 0 : s.find(word) != std::string::npos)
                    return true;
            return false;
        };
        for (int line = 0; line < mostLines; ++line) {
            const std::vector<std::string> said = SaidFor("KP_Page_Up");
            if (!holds(said, false))
                continue;
            // The line's first word is where review stands now.
            if (holds(said, true))
                return ::testing::AssertionSuccess();
            for (int step = 0; step < mostWords; ++step)
                if (holds(SaidFor("KP_Right"), true))
                    return ::testing::AssertionSuccess();
            break;
        }
        return ::testing::AssertionFailure()
               << "flat review did not reach \"" << word << "\"; Orca said:" << Transcript(mark);
    }

    // Orca's left click on the reviewed item, and what Orca says after it; flat review is left
    // afterwards, so that the next review reads the window as it has become.
    std::vector<std::string> ClickReviewed() {
        const Mark clicked = Now();
        OrcaClick();
        Quiet(1s);
        std::vector<std::string> said = SaidSince(clicked);
        const Mark mark = Now();
        Tap("KP_Subtract");
        PollUntil(kReact, [&] { return LogHas("PROCESS ATSPI_KEY_RELEASED_EVENT", mark); });
        Quiet();
        return said;
    }

    // Orca's click on the word item, after which Orca says expected once (or, unless whole, once
    // something that starts with it).
    ::testing::AssertionResult ClickSays(std::string_view item, const std::string& expected,
                                         bool whole = true) {
        if (auto reached = ReviewLinesTo(item); !reached)
            return reached;
        const Mark mark = Now();
        const std::vector<std::string> said = ClickReviewed();
        int times = 0;
        for (const std::string& s : said)
            times += whole ? s == expected : s.rfind(expected, 0) == 0;
        if (times == 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "after Orca's click on \"" << item << "\", \"" << expected << "\" was said " << times
               << " times; Orca said:" << Transcript(mark);
    }
};

// Each click tells its result once: the panel opened; the ink a cell or the spectrum gave; ink
// and paper after a swap; the panel closed and the test text's colours and contrast after OK and
// after the close mark.
TEST_F(OrcaActions, EveryClickTellsWhatItChanged) {
    ASSERT_TRUE(SaysExactly("Form1 frame.", 0));
    ASSERT_TRUE(ClickSays("Liga", Notice("Seletor de cores aberto")));
    ASSERT_TRUE(ClickSays("Amarelo:", Notice("tinta: vermelho 255, verde 255, azul 0")));
    ASSERT_TRUE(ClickSays(
        "Trocar",
        Notice("tinta: vermelho 255, verde 255, azul 255; papel: vermelho 255, verde 255, azul 0")));
    // The spectrum's first block, at its top left corner, which review reaches first. Orca clicks
    // where the reviewed word lies, so the ink is the spectrum's colour there: whatever it is, it
    // is told once, and OK then tells the same.
    ASSERT_TRUE(ReviewLinesTo("Espectro"));
    const Mark spectrum = Now();
    std::vector<std::string> told;
    for (const std::string& s : ClickReviewed())
        if (s.rfind("notification tinta: vermelho ", 0) == 0)
            told.push_back(s.substr(std::string("notification tinta: ").size()));
    ASSERT_EQ(told.size(), 1u) << Transcript(spectrum);
    const std::string ink = told.front().substr(0, told.front().size() - 1); // without the final stop
    ASSERT_TRUE(ClickSays("OK,",
                          "notification Seletor de cores fechado. Texto de teste: tinta " + ink +
                              "; papel vermelho 255, verde 255, azul 0; contraste ",
                          false));
}

TEST_F(OrcaActions, CloseMarkTellsThePanelClosedWithTheColours) {
    ASSERT_TRUE(SaysExactly("Form1 frame.", 0));
    ASSERT_TRUE(ClickSays("Liga", Notice("Seletor de cores aberto")));
    ASSERT_TRUE(ClickSays("Azul-marinho:", Notice("tinta: vermelho 0, verde 0, azul 128")));
    ASSERT_TRUE(ClickSays(
        "Fechar", Notice("Seletor de cores fechado. Texto de teste: tinta vermelho 0, verde 0, azul 128; "
                         "papel vermelho 255, verde 255, azul 255; contraste 16:1")));
}

// A value typed into a box changes the swatches, and Orca says only what it says for any box: no
// notification follows.
TEST_F(OrcaActions, TypedValueTellsNothingMore) {
    ASSERT_TRUE(SaysExactly("Form1 frame.", 0));
    ASSERT_TRUE(ClickSays("Liga", Notice("Seletor de cores aberto")));
    Tap("Tab");
    ASSERT_TRUE(Says("Red", 0));
    Quiet();
    const Mark mark = Now();
    Type("200");
    Tap("Return");
    Quiet(1s);
    for (const std::string& s : SaidSince(mark))
        EXPECT_EQ(s.find("notification"), std::string::npos) << Transcript(mark);
}

// Mouse review needs a window manager: Orca finds the window under the pointer in its list.
class OrcaMouseReview : public OrcaTest {
protected:
    std::vector<std::pair<std::string, std::string>> OrcaSettings() const override {
        auto settings = OrcaTest::OrcaSettings();
        for (auto& [name, value] : settings)
            if (name == "enableMouseReview")
                value = "true";
        return settings;
    }

    bool RunsWindowManager() const override { return true; }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OrcaTest::SetUp());
        ASSERT_TRUE(SaysExactly("Form1 frame.", 0));
        // The window as the window manager placed it, and the panel opened by a click.
        ASSERT_TRUE(PollUntil(kReact, [&] { return X().Area(*Window()).has_value(); }));
        Quiet();
        const Mark mark = Now();
        ClickAt(10 + 43, 90 + 8); // "Liga Seletor"
        ASSERT_TRUE(Says("Seletor de cores aberto", mark));
        Quiet();
    }

    // A point of the window's client area on the screen.
    xsupport::Point OnScreen(int x, int y) {
        const auto area = X().Area(*Window());
        return area ? xsupport::Point{area->x + x, area->y + y} : xsupport::Point{x, y};
    }

    void ClickAt(int x, int y) {
        X().MoveTo(OnScreen(x, y));
        X().Press(1);
        X().Release(1);
    }

    // Moves the pointer to a point of the panel and gives what Orca says there.
    std::vector<std::string> PointAt(int x, int y) {
        Quiet();
        const Mark mark = Now();
        X().MoveTo(OnScreen(kPanel.x + x, kPanel.y + y));
        PollUntil(kReact, [&] { return LogHas("MOUSE REVIEW: Object at", mark); });
        Quiet();
        return SaidSince(mark);
    }

    static ::testing::AssertionResult Holds(const std::vector<std::string>& said, std::string_view text) {
        for (const std::string& s : said)
            if (s.find(text) != std::string::npos)
                return ::testing::AssertionSuccess();
        std::string all;
        for (const std::string& s : said)
            all += "\n  \"" + s + "\"";
        return ::testing::AssertionFailure() << "not said: \"" << text << "\"; Orca said:" << all;
    }

    static constexpr xsupport::Point kPanel{177, 130}; // in the client area
};

// Over a palette cell the pointer finds the cell, its name and numbers, and no frame around it;
// over the spectrum the block under it with the spectrum's name and its colour; over a swatch the
// swatch and its colour.
TEST_F(OrcaMouseReview, PointerFindsTheCellTheSpectrumAndTheSwatches) {
    struct Case {
        const char* where;
        int x, y; // in the panel
        const char* said;
    };
    const Case cases[] = {
        {"yellow cell", 11 + 2 * 16 + 8, 25 + 3 * 16 + 8,
         "Amarelo: vermelho 255, verde 255, azul 0 push button"},
        {"navy cell", 11 + 1 * 16 + 8, 25 + 8, "Azul-marinho: vermelho 0, verde 0, azul 128 push button"},
        {"spectrum", 231 + 4, 25 + 4, "Espectro de cores: vermelho 247, verde 219, azul 248 push button"},
        {"ink swatch", 113, 108, "Cor da tinta: vermelho 0, verde 0, azul 0 image"},
        {"paper swatch", 85, 82, "Cor do papel: vermelho 255, verde 255, azul 255 image"},
        // Where the ink swatch lies over the paper swatch.
        {"both swatches", 103, 95, "Cor da tinta: vermelho 0, verde 0, azul 0 image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::vector<std::string> said = PointAt(c.x, c.y);
        EXPECT_TRUE(Holds(said, c.said));
        for (const std::string& s : said)
            EXPECT_EQ(s.find("separator"), std::string::npos) << s;
    }
    // Within the spectrum the pointer tells each block's colour as it reaches it.
    EXPECT_TRUE(Holds(PointAt(231 + 60, 25 + 60), "Espectro de cores: vermelho "));
}

} // namespace
