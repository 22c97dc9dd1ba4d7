#pragma once
// The built program with the real screen reader Orca (Debian's package) running before it starts,
// as it always is for a blind user. Each scenario gets a virtual X server, a session bus (which
// starts the accessibility bus and its registry on demand), a runtime directory and a home of its
// own, where Orca's settings are written: speech on, through no speech server, so Orca says
// nothing aloud but logs every utterance; the desktop keyboard layout (flat review on the keypad,
// Insert as Orca's key). Keys are typed through XTEST, as a keyboard types them, since Orca hears
// the keyboard through the accessibility registry; what Orca says is read from its debug output.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Process.h"
#include "ProgramUnderTest.h"
#include "VirtualServer.h"
#include "XSession.h"

namespace orcatest {

using namespace std::chrono_literals;

// For Orca to answer a key or an event, and for the program or Orca to start (sanitized builds
// start slowly).
constexpr auto kReact = 5s;
constexpr auto kStart = 60s;
// How long Orca's log stays still before what a key led to counts as said.
constexpr auto kSettle = 300ms;

class OrcaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program and gives its window the keyboard, as activating it would (no window
    // manager runs); Orca then says the window's name. SetUp does this unless the fixture's
    // StartsProgramItself() is true.
    void StartProgram();
    virtual bool StartsProgramItself() const { return false; }
    // A window manager (openbox) on the display, started before Orca, for what only a desktop
    // does: Alt+F4.
    virtual bool RunsWindowManager() const { return false; }
    // Orca's settings, written to its user-settings.conf before it starts: each a name of Orca's
    // settings and its value in JSON. A fixture adds to these (mouse review, for one).
    virtual std::vector<std::pair<std::string, std::string>> OrcaSettings() const;

    // Ends Orca and starts it again, as a user does to make it read the screen afresh; it meets the
    // program as it is now. What it says is read from its new log.
    void RestartOrca();

    // --- Keys, as a keyboard types them -------------------------------------------------------
    // Keys are X keysym names: "Tab", "KP_Up" (flat review on the keypad, Num Lock off), "F4".
    void Tap(std::string_view keysym);
    // Holds the modifiers ("Control_L", "Alt_L", "Shift_L", "Insert" as Orca's key) while tapping
    // the key, then lets go of them in the reverse order.
    void Chord(std::initializer_list<std::string_view> modifiers, std::string_view keysym);
    // Printable ASCII, with Shift where the keyboard has the character on its shifted level.
    void Type(std::string_view text);

    // --- What Orca says -----------------------------------------------------------------------
    // A place in Orca's log; what Orca says after it is read from there.
    using Mark = std::size_t;
    Mark Now() const;
    // Each utterance Orca has logged since the mark, in order.
    std::vector<std::string> SaidSince(Mark mark) const;
    // Waits until Orca has said something containing text since the mark; on failure the message
    // lists everything Orca said meanwhile.
    ::testing::AssertionResult Says(std::string_view text, Mark since,
                                    std::chrono::milliseconds timeout = kReact) const;
    // Waits until one utterance since the mark is exactly text.
    ::testing::AssertionResult SaysExactly(std::string_view text, Mark since,
                                           std::chrono::milliseconds timeout = kReact) const;
    // Waits until Orca's log has been still for a moment, so that whatever a key or event led to
    // has been said; false when it keeps writing.
    bool Quiet(std::chrono::milliseconds still = kSettle, std::chrono::milliseconds timeout = kReact) const;
    // Taps a key and gives what Orca said for it: everything from the key until Orca has heard it
    // and its log is still again.
    std::vector<std::string> SaidFor(std::string_view keysym);
    // Taps the key while holding the modifiers, and gives what Orca said for it.
    std::vector<std::string> SaidFor(std::initializer_list<std::string_view> modifiers,
                                     std::string_view keysym);
    // The same for one of Orca's own commands (flat review, where-am-I), which says all it says
    // while Orca handles the key: no wait for events to follow.
    std::vector<std::string> SaidForCommand(std::string_view keysym) { return SaidForCommand({}, keysym); }
    std::vector<std::string> SaidForCommand(std::initializer_list<std::string_view> modifiers,
                                            std::string_view keysym);
    // Waits until Orca's log holds the text as many times since the mark.
    bool WaitForLog(std::string_view text, std::size_t times, Mark since) const;

    // --- Orca's commands (desktop layout) -----------------------------------------------------
    // A fresh flat review (KP_Minus), line by line from the window's top left (Insert+KP_7, KP_8,
    // KP_9): each line as Orca says it.
    std::vector<std::string> ReviewLines();
    // A fresh flat review, to the first line that holds the text and along it to the first word
    // that does (KP_5, KP_6); false when no word does.
    bool ReviewTo(std::string_view text);
    // Orca's left click on the flat review's item (KP_Divide); gives what Orca said.
    std::vector<std::string> OrcaClick();
    // Where am I (KP_Enter), on the object Orca's focus is on; gives what Orca said.
    std::vector<std::string> WhereAmI();
    // Opens the panel as a blind user does: flat review to "Liga Seletor" and Orca's click on it.
    void OpenPanel();

    // Everything said since the mark, one utterance a line, for failure messages.
    std::string Transcript(Mark since) const;
    // Whether Orca's log holds this text (any line, not only speech) since the mark: Orca's own
    // notes, such as "is not showing and visible".
    bool LogHas(std::string_view text, Mark since) const;

    // --- The session --------------------------------------------------------------------------
    xsupport::XSession& X() { return *x_; }
    std::optional<xsupport::XSession::Window> Window() const { return window_; }
    bool ProgramRunning() { return program_.Running() && !program_.Wait(0ms).has_value(); }
    // Waits for the program to end by itself; its wait status, or nothing.
    std::optional<int> ProgramEnds(std::chrono::milliseconds timeout) { return program_.Wait(timeout); }
    const std::string& OrcaLog() const { return orcaLog_; }

private:
    std::vector<std::string> Environment() const;
    void StartWindowManager();
    void StartOrca();
    void FreshReview();
    std::string ReadLog(Mark from) const;

    std::string dir_; // runtime directory, home and logs, removed at the end
    std::string busAddress_;
    std::string orcaLog_;
    int orcaStarts_ = 0;
    xsupport::VirtualServer server_;
    xsupport::Process bus_;
    xsupport::Process windowManager_;
    xsupport::Process orca_;
    realwindow::ProgramUnderTest program_;
    std::unique_ptr<xsupport::XSession> x_;
    std::optional<xsupport::XSession::Window> window_;
};

// The utterances in a piece of Orca's debug output, in order. Orca logs each as
// "hh:mm:ss.uuuuuu - SPEECH OUTPUT: 'text'" followed by the voice it would use.
std::vector<std::string> Utterances(std::string_view log);

// The utterances without Orca's echo of the keys typed ("tab ", "left shift ", "2 "): what the
// keys led to.
std::vector<std::string> Spoken(std::vector<std::string> said);

} // namespace orcatest
