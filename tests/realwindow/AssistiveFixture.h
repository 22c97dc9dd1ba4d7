#pragma once
// The assistive scenarios' common ground: a virtual X server, a session bus of the suite's own
// (which starts the accessibility bus and its registry on demand) and a private runtime
// directory, started by the first scenario for all; and the fixture that starts the program
// afresh on them for each scenario and finds its objects on the accessibility bus.

#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AtspiClient.h"
#include "Process.h"
#include "ProgramUnderTest.h"
#include "VirtualServer.h"
#include "XSession.h"

namespace assistive {

using namespace std::chrono_literals;
using namespace xsupport;
using realwindow::ProgramUnderTest;

constexpr auto kReact = 5s;  // for the program to answer a request
constexpr auto kStart = 60s; // for the window and its accessibility bridge; sanitized builds start slowly

// The test text in the window's client area, and its place on the screen with no window manager.
constexpr Rect kLabTest{250, 40, 231, 71};

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGray{128, 128, 128};
constexpr Rgb kAqua{0, 255, 255}, kYellow{255, 255, 0}, kTeal{0, 128, 128};

struct SessionState {
    std::string display;
    std::string runtimeDir;
    std::string busAddress; // empty until the session bus has reported it
    XSession* x = nullptr;
    DescriptionEvents* descriptions = nullptr;
    EventLog* events = nullptr;

    // What the buses, the program and the client share.
    std::vector<std::string> Environment() const {
        std::vector<std::string> env{"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtimeDir,
                                     // No settings daemon: the accessibility bus's launcher reads
                                     // its settings from memory.
                                     "GSETTINGS_BACKEND=memory"};
        if (!busAddress.empty())
            env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
        return env;
    }
};
inline SessionState* gSession = nullptr;

// The first scenario starts the session, so that a session that cannot start fails that
// scenario: a failing environment set-up would only mark every scenario skipped, which ctest
// passes.
class SessionEnvironment : public ::testing::Environment {
public:
    void Start();
    void TearDown() override;

private:
    SessionState state_;
    VirtualServer server_;
    Process bus_;
    std::unique_ptr<XSession> x_;
    DescriptionEvents descriptions_;
    EventLog events_;
    bool attempted_ = false;
    bool inited_ = false;
};
// Registered before the one main runs the tests.
inline SessionEnvironment* const gEnvironment =
    static_cast<SessionEnvironment*>(::testing::AddGlobalTestEnvironment(new SessionEnvironment));

class AssistiveClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gEnvironment->Start());
        ASSERT_NE(gSession, nullptr) << "the session did not start (see the first scenario)";
        // Qt's bridge serves a client only once asked to; a screen reader asks through the
        // accessibility bus's status, which nothing sets here.
        ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "QT_ACCESSIBILITY=1"}));
    }

    // Starts the program with these variables besides the session's, and waits until it is on the
    // accessibility bus with its window shown, and gives the window the keyboard. Off the X
    // platform (none named, as on a desktop) the window is not looked for on the X display. With an
    // error file, what the program writes to standard error goes there.
    void StartProgram(const std::vector<std::string>& variables, bool onX = true,
                      const std::string& errorFile = {}) {
        std::vector<std::string> env = gSession->Environment();
        env.emplace_back(onX ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM");
        env.insert(env.end(), variables.begin(), variables.end());
        // Run again for the users of another language, the program alone takes that language's
        // locale, made in the build tree; this client keeps the tests' own.
        if (const char* locale = std::getenv("MIVELO_PROGRAM_LOCALE"); locale != nullptr && *locale != '\0')
            env.insert(env.end(),
                       {"LC_ALL", "LANGUAGE", std::string("LANG=") + locale, "LOCPATH=" MIVELO_TEST_LOCALES});
        Process::Setup setup;
        setup.env = env;
        setup.errorFile = errorFile;
        std::string error;
        ASSERT_TRUE(program_.Start(setup, &error)) << error;

        const bool found = PollUntil(kStart, [&] {
            Pump();
            FindApplication();
            return app_ != nullptr || program_.Ended();
        });
        ASSERT_TRUE(found && app_) << "the program did not appear on the accessibility bus";
        // The frame is there once the window is shown.
        ASSERT_TRUE(PollUntil(kStart, [&] {
            Refresh();
            return Find("Form1", ATSPI_ROLE_FRAME) != nullptr;
        })) << "no frame named Form1";
        if (!onX)
            return;

        window_ = program_.AwaitWindow(*gSession->x, kStart);
        ASSERT_TRUE(window_);
        const std::optional<Rect> area = gSession->x->Area(*window_);
        ASSERT_TRUE(area);
        ASSERT_TRUE(ProgramUnderTest::AwaitDrawn(*gSession->x, *area, kStart)) << "the window was not drawn";
        // No window manager runs: the suite gives the window the keyboard, as activating it would.
        ASSERT_TRUE(gSession->x->Focus(*window_));
    }

    void TearDown() override { EndProgram(); }

    void EndProgram() {
        nodes_.clear();
        app_.reset();
        program_.End(gSession ? gSession->x : nullptr, kReact);
    }

    void FindApplication() {
        Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
        atspi_accessible_clear_cache(desktop.get());
        Error err;
        const int n = atspi_accessible_get_child_count(desktop.get(), &err);
        for (int i = 0; i < n; ++i) {
            Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), i, &err));
            if (app &&
                atspi_accessible_get_process_id(app.get(), &err) == static_cast<guint>(program_.Pid())) {
                app_ = std::move(app);
                return;
            }
        }
    }

    // Reads the program's whole tree again.
    void Refresh() {
        nodes_.clear();
        if (!app_)
            return;
        atspi_accessible_clear_cache(app_.get());
        Walk(app_.get(), nodes_);
    }

    AtspiAccessible* Find(const std::string& name, AtspiRole role) {
        for (const Node& n : nodes_)
            if (n.name == name && n.role == role)
                return n.acc.get();
        return nullptr;
    }

    // A node that must be there; the test stops when it is not.
    AtspiAccessible* Get(const std::string& name, AtspiRole role) {
        AtspiAccessible* a = Find(name, role);
        EXPECT_NE(a, nullptr) << "no " << Take(atspi_role_get_name(role)) << " named \"" << name << "\"";
        return a;
    }

    // A swatch, named by its own name and then its colour ("Cor da tinta: vermelho 0, ..."), as
    // the tree was last read.
    AtspiAccessible* Swatch(const std::string& name) {
        for (const Node& n : nodes_)
            if (n.role == ATSPI_ROLE_IMAGE && n.name.rfind(name + ": vermelho ", 0) == 0)
                return n.acc.get();
        ADD_FAILURE() << "no swatch named \"" << name << ": ...\"";
        return nullptr;
    }

    // Waits until the program has answered a request sent after everything done so far, and takes
    // in the events it sent before that answer.
    void Settle() {
        AtspiAccessible* box = Find("Red", ATSPI_ROLE_TEXT);
        ASSERT_NE(box, nullptr);
        TextOf(box);
        Pump();
    }

    struct Row {
        std::string box;
        double bar;
    };

    // The three rows as the boxes and bars report them.
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (const auto& [box, bar] :
             {std::pair{"Red", "Barra do vermelho"}, std::pair{"Green", "Barra do verde"},
              std::pair{"Blue", "Barra do azul"}}) {
            AtspiAccessible* b = Find(box, ATSPI_ROLE_TEXT);
            AtspiAccessible* s = Find(bar, ATSPI_ROLE_SCROLL_BAR);
            rows.push_back({b ? TextOf(b).value_or("?") : "?", s ? ValueOf(s).value_or(-1) : -1});
        }
        return rows;
    }

    // Waits until the boxes and bars both show red, green and blue; false with the last rows seen.
    ::testing::AssertionResult RowsShow(int red, int green, int blue) {
        std::vector<Row> rows;
        const int want[] = {red, green, blue};
        const bool ok = PollUntil(kReact, [&] {
            rows = Rows();
            for (int i = 0; i < 3; ++i)
                if (rows[static_cast<std::size_t>(i)].box != std::to_string(want[i]) ||
                    rows[static_cast<std::size_t>(i)].bar != want[i])
                    return false;
            return true;
        });
        if (ok)
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "boxes and bars show";
        for (const Row& r : rows)
            failure << " [" << r.box << " / " << r.bar << "]";
        return failure;
    }

    std::string InkWords() { return Description(Swatch("Cor da tinta")); }
    std::string PaperWords() { return Description(Swatch("Cor do papel")); }

    void OpenPanel() {
        ASSERT_TRUE(Do(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON), "Press"));
        ASSERT_TRUE(PollUntil(kReact, [&] { return Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }))
            << "the panel did not open";
    }

    // Once the test text's top-left pixel shows paper: the text is drawn in ink on paper.
    void ExpectTestTextIn(Rgb ink, Rgb paper) {
        const auto area = gSession->x->Area(*window_);
        ASSERT_TRUE(area);
        const Rect onScreen{area->x + kLabTest.x, area->y + kLabTest.y, kLabTest.width, kLabTest.height};
        std::optional<Picture> shot;
        PollUntil(kReact, [&] {
            shot = gSession->x->Grab(onScreen);
            return shot && shot->At(0, 0) == paper &&
                   shot->Count({0, 0, onScreen.width, onScreen.height}, ink) >= 200;
        });
        ASSERT_TRUE(shot) << "cannot read the screen";
        EXPECT_EQ(shot->At(0, 0), paper);
        EXPECT_GE(shot->Count({0, 0, onScreen.width, onScreen.height}, ink), 200)
            << "too few pixels in " << ink;
    }

    ProgramUnderTest program_;
    Ref<AtspiAccessible> app_;
    std::vector<Node> nodes_;
    std::optional<XSession::Window> window_;
};

} // namespace assistive
