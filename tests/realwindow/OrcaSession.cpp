#include "OrcaSession.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace orcatest {

using namespace xsupport;

namespace {

// The interpreter that Orca's launcher names on its first line ("#!/usr/bin/python3"): Orca's
// modules are installed for the system's Python, which need not be the first on PATH.
std::string InterpreterOf(const std::string& script) {
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    if (first.rfind("#!", 0) != 0)
        return "python3";
    first.erase(0, 2);
    first.erase(0, first.find_first_not_of(' '));
    return first.substr(0, first.find(' '));
}

bool IsTimestamp(std::string_view line) {
    // "hh:mm:ss.uuuuuu - "
    if (line.size() < 18)
        return false;
    for (std::size_t i = 0; i < 15; ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if ((i == 2 || i == 5) ? line[i] != ':' : i == 8 ? line[i] != '.' : !digit)
            return false;
    }
    return line.substr(15, 3) == " - ";
}

} // namespace

std::vector<std::string> Utterances(std::string_view log) {
    // An entry starts at a timestamped line and runs to the next one: an utterance of several
    // lines (a text with line breaks) stays one.
    std::vector<std::string_view> entries;
    std::size_t start = std::string_view::npos;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        if (IsTimestamp(log.substr(at, end - at))) {
            if (start != std::string_view::npos)
                entries.push_back(log.substr(start, at - start));
            start = at;
        }
        at = end + 1;
    }
    if (start != std::string_view::npos)
        entries.push_back(log.substr(start));

    static constexpr std::string_view kSpeech = "SPEECH OUTPUT: '";
    std::vector<std::string> said;
    for (std::string_view entry : entries) {
        const std::size_t at = entry.find(kSpeech);
        if (at != 18)
            continue;
        std::string_view text = entry.substr(at + kSpeech.size());
        // The voice follows the closing quote: "'{...}", "'[{...}]", "' {...}" (keys and
        // characters), "' voice=uppercase{...}". Voices hold none of these, so the last one ends the
        // text.
        std::size_t close = std::string_view::npos;
        for (std::string_view end : {"'{", "'[", "' {", "' [", "' voice="}) {
            const std::size_t found = text.rfind(end);
            if (found != std::string_view::npos && (close == std::string_view::npos || found > close))
                close = found;
        }
        if (close == std::string_view::npos) {
            // Cut off where the log ends: the rest is still being written.
            continue;
        }
        said.emplace_back(text.substr(0, close));
    }
    return said;
}

std::vector<std::string> Spoken(std::vector<std::string> said) {
    // Orca echoes a key by its name and a space: "tab ", "left shift ", "2 ".
    static const std::vector<std::string> kEchoes{
        "tab ", "return ", "left shift ", "left control ", "left alt ", "page down ", "page up ",
        "F4 ",  "slash ",  "dollar ",     "right ",        "left ",     "end ",       "home "};
    std::erase_if(said, [](const std::string& s) {
        return std::find(kEchoes.begin(), kEchoes.end(), s) != kEchoes.end() ||
               (s.size() == 2 && s[1] == ' ');
    });
    return said;
}

std::vector<std::pair<std::string, std::string>> OrcaTest::OrcaSettings() const {
    return {
        // Speech on, so that Orca says everything it would say, through no speech server: it
        // finds none to load, says nothing aloud and logs each utterance.
        {"enableSpeech", "true"},
        {"speechServerFactory", "\"\""},
        {"speechFactoryModules", "[]"},
        // No braille display: Orca would look for one on every utterance.
        {"enableBraille", "false"},
        {"enableBrailleMonitor", "false"},
        // The desktop layout: flat review on the keypad (Num Lock off), Insert as Orca's key.
        {"keyboardLayout", "1"},
        {"orcaModifierKeys", "[\"Insert\", \"KP_Insert\"]"},
        {"enableMouseReview", "false"},
        {"startingProfile", "[\"Default\", \"default\"]"},
    };
}

std::vector<std::string> OrcaTest::Environment() const {
    std::vector<std::string> env{"DISPLAY=" + server_.Display(), "XDG_RUNTIME_DIR=" + dir_ + "/run",
                                 // A home of the session's own: Orca's settings, and nothing of the
                                 // user's or the machine's desktop settings.
                                 "HOME=" + dir_ + "/home", "XDG_CONFIG_HOME=" + dir_ + "/home/config",
                                 "XDG_DATA_HOME=" + dir_ + "/home/data",
                                 "XDG_CACHE_HOME=" + dir_ + "/home/cache",
                                 // No settings daemon: the accessibility bus's launcher and Orca read
                                 // and write their desktop settings in memory.
                                 "GSETTINGS_BACKEND=memory", "AT_SPI_BUS_ADDRESS"};
    if (!busAddress_.empty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    return env;
}

void OrcaTest::SetUp() {
    char dir[] = "/tmp/mivelo-orca-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr) << std::strerror(errno);
    dir_ = dir;
    for (const char* sub : {"/run", "/home/config", "/home/data/orca", "/home/cache"})
        std::filesystem::create_directories(dir_ + sub);
    std::filesystem::permissions(dir_ + "/run", std::filesystem::perms::owner_all);

    std::string error;
    ASSERT_TRUE(server_.Start(1024, 768, &error, dir_ + "/xvfb.log")) << error;

    // The session bus: the system's session configuration, whose service directories hold the
    // accessibility bus's launcher.
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    Process::Setup busSetup;
    busSetup.env = Environment();
    busSetup.keepFd = fds[1];
    busSetup.outputFile = dir_ + "/bus.log";
    const bool started =
        bus_.Start("dbus-daemon",
                   {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + dir_ + "/run/bus",
                    "--print-address=" + std::to_string(fds[1])},
                   busSetup, &error);
    close(fds[1]);
    const auto address = started ? ReadLine(fds[0], 20s) : std::nullopt;
    close(fds[0]);
    ASSERT_TRUE(started) << error;
    ASSERT_TRUE(address) << "the session bus did not report its address";
    busAddress_ = *address;

    // Orca's settings, where Orca 43 keeps them: $XDG_DATA_HOME/orca/user-settings.conf.
    {
        std::ofstream conf(dir_ + "/home/data/orca/user-settings.conf");
        conf << "{\"general\": {";
        const auto settings = OrcaSettings();
        for (std::size_t i = 0; i < settings.size(); ++i)
            conf << (i ? ", " : "") << '"' << settings[i].first << "\": " << settings[i].second;
        conf << "},\n \"profiles\": {\"default\": {\"profile\": [\"Default\", \"default\"]}},\n"
                " \"pronunciations\": {}, \"keybindings\": {}}\n";
        ASSERT_TRUE(conf.good()) << "cannot write Orca's settings";
    }

    if (RunsWindowManager()) {
        ASSERT_NO_FATAL_FAILURE(StartWindowManager());
    }

    ASSERT_NO_FATAL_FAILURE(StartOrca());

    x_ = std::make_unique<XSession>();
    ASSERT_TRUE(x_->Open(server_.Display())) << "cannot connect to " << server_.Display();

    if (!StartsProgramItself()) {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
}

void OrcaTest::StartOrca() {
    // Each Orca writes a log of its own: marks taken in one mean nothing in the next.
    orcaLog_ = dir_ + "/orca-" + std::to_string(++orcaStarts_) + ".log";
    Process::Setup setup;
    setup.env = Environment();
    setup.outputFile = dir_ + "/orca.out";
    std::string error;
    ASSERT_TRUE(orca_.Start(InterpreterOf(MIVELO_ORCA),
                            {MIVELO_RUN_ORCA, MIVELO_ORCA, "--debug-file=" + orcaLog_}, setup, &error))
        << error;
    // Orca says it is on, then starts listening to the registry: from then on it hears the
    // program's bridge and the keyboard.
    ASSERT_TRUE(PollUntil(
        kStart, [&] { return LogHas("ORCA: Starting ATSPI registry.", 0) || orca_.Wait(0ms).has_value(); }));
    ASSERT_TRUE(orca_.Running()) << "Orca ended at its start; see " << dir_ << "/orca.out";
    ASSERT_TRUE(SaysExactly("Screen reader on.", 0)) << "Orca did not start";
}

void OrcaTest::RestartOrca() {
    orca_.Stop(2s);
    ASSERT_NO_FATAL_FAILURE(StartOrca());
    Quiet();
}

void OrcaTest::StartProgram() {
    std::vector<std::string> env = Environment();
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    Process::Setup setup;
    setup.env = env;
    setup.outputFile = dir_ + "/program.out";
    std::string error;
    ASSERT_TRUE(program_.Start(setup, &error)) << error;
    window_ = program_.AwaitWindow(*x_, kStart);
    ASSERT_TRUE(window_) << "the program's window did not appear";
    const std::optional<Rect> area = x_->Area(*window_);
    ASSERT_TRUE(area);
    ASSERT_TRUE(realwindow::ProgramUnderTest::AwaitDrawn(*x_, *area, kStart)) << "the window was not drawn";
    ASSERT_TRUE(x_->Focus(*window_));
}

void OrcaTest::TearDown() {
    x_.reset();
    program_.End();
    orca_.Stop(2s);
    windowManager_.Stop(2s);
    bus_.Stop(3s);
    server_.Stop();
    if (dir_.empty())
        return;
    // A failed scenario keeps Orca's log and the programs' output, and says where they are.
    if (HasFailure()) {
        std::cerr << "Orca's log: " << orcaLog_ << '\n';
        return;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void OrcaTest::StartWindowManager() {
    // openbox, with its own default configuration: Alt+F4 closes the active window.
    Process::Setup setup;
    setup.env = Environment();
    setup.outputFile = dir_ + "/wm.log";
    std::string error;
    ASSERT_TRUE(windowManager_.Start("openbox", {"--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"},
                                     setup, &error))
        << error;
}

void OrcaTest::Tap(std::string_view keysym) {
    EXPECT_TRUE(x_->TapKeyOf(keysym)) << "no key carries " << keysym;
}

void OrcaTest::Chord(std::initializer_list<std::string_view> modifiers, std::string_view keysym) {
    for (std::string_view m : modifiers)
        EXPECT_TRUE(x_->KeyDownOf(m)) << "no key carries " << m;
    Tap(keysym);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
        x_->KeyUpOf(*m);
}

void OrcaTest::Type(std::string_view text) {
    EXPECT_TRUE(x_->Type(text)) << "cannot type " << text;
}

std::string OrcaTest::ReadLog(Mark from) const {
    std::ifstream in(orcaLog_, std::ios::binary);
    if (!in)
        return {};
    in.seekg(static_cast<std::streamoff>(from));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

OrcaTest::Mark OrcaTest::Now() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(orcaLog_, ec);
    return ec ? 0 : static_cast<Mark>(size);
}

std::vector<std::string> OrcaTest::SaidSince(Mark mark) const {
    return Utterances(ReadLog(mark));
}

bool OrcaTest::LogHas(std::string_view text, Mark since) const {
    return ReadLog(since).find(text) != std::string::npos;
}

std::string OrcaTest::Transcript(Mark since) const {
    std::string all;
    for (const std::string& s : SaidSince(since))
        all += "\n  \"" + s + "\"";
    return all.empty() ? " (nothing)" : all;
}

::testing::AssertionResult OrcaTest::Says(std::string_view text, Mark since,
                                          std::chrono::milliseconds timeout) const {
    const bool heard = PollUntil(timeout, [&] {
        for (const std::string& s : SaidSince(since))
            if (s.find(text) != std::string::npos)
                return true;
        return false;
    });
    if (heard)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Orca did not say \"" << text << "\"; it said:" << Transcript(since);
}

::testing::AssertionResult OrcaTest::SaysExactly(std::string_view text, Mark since,
                                                 std::chrono::milliseconds timeout) const {
    const bool heard = PollUntil(timeout, [&] {
        const auto said = SaidSince(since);
        return std::find(said.begin(), said.end(), text) != said.end();
    });
    if (heard)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Orca did not say exactly \"" << text << "\"; it said:" << Transcript(since);
}

bool OrcaTest::Quiet(std::chrono::milliseconds still, std::chrono::milliseconds timeout) const {
    Mark last = Now();
    auto since = std::chrono::steady_clock::now();
    return PollUntil(timeout, [&] {
        const Mark now = Now();
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - since >= still;
    });
}

std::vector<std::string> OrcaTest::SaidFor(std::string_view keysym) {
    return SaidFor({}, keysym);
}

std::vector<std::string> OrcaTest::SaidFor(std::initializer_list<std::string_view> modifiers,
                                           std::string_view keysym) {
    const Mark mark = Now();
    Chord(modifiers, keysym);
    // Orca logs each key it hears, the last one's release last; what the key leads to (a focus
    // event, a value change) follows within moments.
    WaitForLog("PROCESS ATSPI_KEY_RELEASED_EVENT: '", modifiers.size() + 1, mark);
    Quiet(kSettle);
    return SaidSince(mark);
}

std::vector<std::string> OrcaTest::SaidForCommand(std::initializer_list<std::string_view> modifiers,
                                                  std::string_view keysym) {
    const Mark mark = Now();
    Chord(modifiers, keysym);
    // One of Orca's own commands says all it says while Orca handles the key, which it logs as
    // consumed once done.
    WaitForLog("^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: '", 1, mark);
    WaitForLog("PROCESS ATSPI_KEY_RELEASED_EVENT: '", modifiers.size() + 1, mark);
    Quiet(50ms);
    return SaidSince(mark);
}

bool OrcaTest::WaitForLog(std::string_view text, std::size_t times, Mark since) const {
    return PollUntil(kReact, [&] {
        const std::string log = ReadLog(since);
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count >= times;
    });
}

void OrcaTest::FreshReview() {
    // Orca keeps a flat review of what it found on the screen until the user leaves it: leave any
    // (KP_Minus) and enter afresh.
    const auto left = SaidForCommand("KP_Subtract");
    if (std::find(left.begin(), left.end(), "Leaving flat review.") != left.end())
        SaidForCommand("KP_Subtract");
    // The top left of the window (Insert+KP_7).
    SaidForCommand({"Insert"}, "KP_Home");
}

std::vector<std::string> OrcaTest::ReviewLines() {
    FreshReview();
    std::vector<std::string> lines;
    // The current line (KP_8), then each next one (KP_9); at the last, Orca says nothing more.
    auto said = SaidForCommand("KP_Up");
    for (int line = 0; line < 100 && !said.empty(); ++line) {
        lines.insert(lines.end(), said.begin(), said.end());
        said = SaidForCommand("KP_Page_Up");
    }
    return lines;
}

bool OrcaTest::ReviewTo(std::string_view text) {
    auto has = [&](const std::vector<std::string>& said) {
        return std::any_of(said.begin(), said.end(),
                           [&](const std::string& s) { return s.find(text) != std::string::npos; });
    };
    FreshReview();
    // Line by line (KP_8, KP_9) to the line that holds the text, then word by word along it (KP_5,
    // KP_6).
    auto line = SaidForCommand("KP_Up");
    for (int step = 0; step < 100 && !has(line); ++step) {
        if (line.empty())
            return false;
        line = SaidForCommand("KP_Page_Up");
    }
    if (!has(line))
        return false;
    auto word = SaidForCommand("KP_Begin");
    for (int step = 0; step < 100 && !has(word) && !word.empty(); ++step)
        word = SaidForCommand("KP_Right");
    return has(word);
}

std::vector<std::string> OrcaTest::OrcaClick() {
    return SaidFor("KP_Divide");
}

std::vector<std::string> OrcaTest::WhereAmI() {
    return SaidForCommand("KP_Enter");
}

void OrcaTest::OpenPanel() {
    // Flat review reads word by word: "Liga ", "Seletor".
    ASSERT_TRUE(ReviewTo("Liga")) << "flat review did not find \"Liga Seletor\"";
    const Mark mark = Now();
    OrcaClick();
    ASSERT_TRUE(PollUntil(kReact, [&] {
        return LogHas(
            "object:state-changed:showing for [panel | Seletor de cores] in [application | Mivelo] (1,",
            mark);
    })) << "Orca heard no panel opening";
    Quiet();
}

} // namespace orcatest
