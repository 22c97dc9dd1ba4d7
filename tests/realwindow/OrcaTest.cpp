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

} // namespace
