// What Orca says as a blind user walks the program from the keyboard: its start, the Tab walk
// through the panel, the bars' names, values and steps, a typed value, flat review of the panel
// opened while Orca runs, where-am-I on the test text after OK, and Alt+F4.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OrcaSession.h"

namespace {

using namespace orcatest;

TEST(OrcaLog, UtterancesAreReadWhateverVoiceFollowsThem) {
    const std::string log = "15:56:18.776686 - SPEECH: Initialized\n"
                            "15:56:18.848427 - SPEECH OUTPUT: 'Screen reader on.'{'established': False}\n"
                            "15:56:49.192834 - SPEECH OUTPUT: 'Seletor de cores'[{'established': False}]\n"
                            "15:56:50.000001 - SPEECH OUTPUT: 'Tab ' {'established': False}\n"
                            "15:56:50.000002 - SPEECH OUTPUT: 'RED' voice=uppercase{'average-pitch': 5.6}\n"
                            "15:56:50.000003 - SPEECH OUTPUT: 'it's two\nlines'{'established': False}\n"
                            "15:56:50.000004 - INFO: SPEECH OUTPUT: 'not at the start'{}\n"
                            "15:56:50.000005 - SPEECH OUTPUT: 'still being writ";
    const std::vector<std::string> want{"Screen reader on.", "Seletor de cores", "Tab ", "RED",
                                        "it's two\nlines"};
    EXPECT_EQ(Utterances(log), want);
}

TEST_F(OrcaTest, StartSaysTheWindowAndNothingOfItTakesTheFocus) {
    ASSERT_TRUE(SaysExactly("Form1 frame.", 0));
    EXPECT_TRUE(Quiet());
    const auto said = SaidSince(0);
    EXPECT_EQ(std::count(said.begin(), said.end(), "Form1 frame."), 1) << Transcript(0);
    // Tab finds nothing to go to while the panel is closed: Orca echoes the key, and that is all.
    EXPECT_EQ(SaidFor("Tab"), std::vector<std::string>{"tab "}) << Transcript(0);
}

TEST_F(OrcaTest, TabWalksTheBoxesAndBarsOfThePanelInTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    // The first Tab enters the panel: Orca says where the focus now is, then the box with its
    // caption, text and description.
    const std::vector<std::string> first{"Seletor de cores panel.", "Barra de título do seletor",
                                         "Red: text.", "0.", "Vermelho, de 0 a 255."};
    EXPECT_EQ(Spoken(SaidFor("Tab")), first);
    const std::vector<std::vector<std::string>> walk{
        {"Green: text.", "0.", "Verde, de 0 a 255."},
        {"Blue: text.", "0.", "Azul, de 0 a 255."},
        {"Brilho scroll bar 0."},
        {"Barra do vermelho scroll bar 0."},
        {"Barra do verde scroll bar 0."},
        {"Barra do azul scroll bar 0."},
        // ... and round again.
        {"Red: text.", "0.", "Vermelho, de 0 a 255."},
    };
    for (const auto& step : walk)
        EXPECT_EQ(Spoken(SaidFor("Tab")), step);
    // Shift+Tab walks back.
    EXPECT_EQ(Spoken(SaidFor({"Shift_L"}, "Tab")), walk[5]);
    EXPECT_EQ(Spoken(SaidFor({"Shift_L"}, "Tab")), walk[4]);
}

TEST_F(OrcaTest, ABarSaysItsNameAndValueAndEveryStepAsTheNewValue) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    for (int i = 0; i < 4; ++i)
        SaidFor("Tab");
    EXPECT_EQ(Spoken(SaidFor("Tab")), std::vector<std::string>{"Barra do vermelho scroll bar 0."});
    const struct {
        const char* key;
        const char* said;
    } steps[] = {{"Right", "1"}, {"Right", "2"}, {"Left", "1"}, {"Next", "17"},
                 {"Prior", "1"}, {"End", "255"}, {"Home", "0"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_EQ(Spoken(SaidFor(step.key)), std::vector<std::string>{step.said});
    }
    // The box of the row shows the bar's value, as Orca finds it on the way round.
    EXPECT_EQ(Spoken(SaidFor("End")), std::vector<std::string>{"255"});
    SaidFor("Tab");
    SaidFor("Tab");
    EXPECT_EQ(Spoken(SaidFor("Tab")),
              (std::vector<std::string>{"Red: text.", "255.", "Vermelho, de 0 a 255."}));
}

TEST_F(OrcaTest, ATypedValueIsTakenAndOneTheProgramRewritesIsSaid) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    SaidFor("Tab");
    EXPECT_EQ(Spoken(SaidFor({"Control_L"}, "a")), std::vector<std::string>{"entire document selected"});
    Type("200");
    Quiet();
    // The box keeps what was typed: Orca has nothing more to say.
    EXPECT_TRUE(Spoken(SaidFor("Return")).empty());
    // Where am I: the box, its text and its description (Orca may add the text's attributes, " bold").
    const auto where = Spoken(SaidFor("KP_Enter"));
    ASSERT_EQ(where.size(), 3u) << Transcript(0);
    EXPECT_EQ(where[0], "Red: text.");
    EXPECT_TRUE(where[1].ends_with("200.")) << where[1];
    EXPECT_EQ(where[2], "Vermelho, de 0 a 255.");
    for (int i = 0; i < 3; ++i)
        SaidFor("Tab");
    EXPECT_EQ(Spoken(SaidFor("Tab")), std::vector<std::string>{"Barra do vermelho scroll bar 200."});

    // A hexadecimal value: the box writes it again in decimal, and Orca says the new text.
    for (int i = 0; i < 4; ++i)
        SaidFor({"Shift_L"}, "Tab");
    SaidFor({"Control_L"}, "a");
    Type("$ff");
    Quiet();
    EXPECT_EQ(Spoken(SaidFor("Return")), std::vector<std::string>{"255"});
}

TEST_F(OrcaTest, FlatReviewFindsThePanelOpenedWhileOrcaRunsAndLosesItClosed) {
    // The user reviews the window first, as a blind user finds "Liga Seletor": Orca learns of the
    // panel while it is hidden.
    const auto before = ReviewLines();
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Mark opened = Now();
    const auto open = ReviewLines();
    // Orca notes in its log each object it leaves out of the review.
    EXPECT_FALSE(LogHas("[panel | Seletor de cores] is not showing and visible", opened));
    // The panel's title, captions, bars, pictures, palette cells and buttons.
    const char* const panel[] = {"Red:",
                                 "Green:",
                                 "Blue:",
                                 "scroll bar 0 percent.",
                                 "Espectro de cores",
                                 "Preto",
                                 "Amarelo",
                                 "Branco",
                                 "Cor da tinta",
                                 "Cor do papel",
                                 "Escala de cinzas do brilho",
                                 "Trocar tinta e papel",
                                 "OK, aplicar",
                                 "Fechar e aplicar"};
    auto has = [](const std::vector<std::string>& lines, const char* text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    for (const char* text : panel) {
        EXPECT_FALSE(has(before, text)) << text;
        EXPECT_TRUE(has(open, text)) << text;
    }
    EXPECT_TRUE(has(open, "Liga Seletor"));
    // All of it, as an Orca started with the panel open reads it.
    ASSERT_NO_FATAL_FAILURE(RestartOrca());
    EXPECT_EQ(ReviewLines(), open);

    // OK through Orca's click: the panel goes, and flat review finds none of it.
    ASSERT_TRUE(ReviewTo("OK"));
    OrcaClick();
    std::vector<std::string> closed;
    ASSERT_TRUE(xsupport::PollUntil(kReact, [&] {
        closed = ReviewLines();
        return !has(closed, "OK, aplicar");
    })) << "the panel did not close";
    for (const char* text : panel)
        EXPECT_FALSE(has(closed, text)) << text;
    EXPECT_TRUE(has(closed, "Liga Seletor"));
}

TEST_F(OrcaTest, TheTestTextTellsItsColoursAndContrastAfterOk) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    // Red 200 typed, then OK through Orca's click.
    SaidFor("Tab");
    SaidFor({"Control_L"}, "a");
    Type("200");
    SaidFor("Return");
    ASSERT_TRUE(ReviewTo("OK"));
    const Mark ok = Now();
    OrcaClick();
    ASSERT_TRUE(Says("Form1 frame.", ok)) << "the panel did not close";

    // Flat review reads the test text as it is drawn; Orca's where-am-I of the flat review object
    // (Insert+KP_5) gives its name, the line, and its caption, ink, paper and contrast.
    ASSERT_TRUE(ReviewTo("Teste"));
    const auto where = Spoken(SaidForCommand({"Insert"}, "KP_Begin"));
    std::string all;
    for (const std::string& s : where)
        all += s + "|";
    EXPECT_NE(all.find("Texto de teste"), std::string::npos) << all;
    EXPECT_NE(all.find("\"Teste aqui a cor selecionada!\": tinta vermelho 200, verde 0, azul 0; "
                       "papel vermelho 255, verde 255, azul 255; contraste 6,07:1"),
              std::string::npos)
        << all;
}

class OrcaOnADesktop : public OrcaTest {
protected:
    bool RunsWindowManager() const override { return true; }
};

TEST_F(OrcaOnADesktop, AltF4EndsTheProgram) {
    ASSERT_TRUE(SaysExactly("Form1 frame.", 0));
    SaidFor({"Alt_L"}, "F4");
    EXPECT_TRUE(ProgramEnds(kReact).has_value()) << "the program still runs";
}

} // namespace
