// The program's end as a desktop session brings it about, each case on an X server of its own so
// that the server itself can go away: the window manager's close, the signals of a logout or a
// shutdown, and the X server ending under the program, while it is idle, while a value is typed,
// and while the pointer holds the title bar or a bar's arrow. The program ends promptly, as a
// desktop program does, without a crash or a core, and leaves nothing behind.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/wait.h>

#include "TempDir.h"
#include "TestBus.h"
#include "TestLocale.h"
#include "VirtualServer.h"
#include "WindowPoints.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
using namespace xsupport;
using namespace windowpoints;

constexpr int kLeft = 1;

enum class End { CloseRequest, Terminate, HangUp, ServerGone };
enum class During { Idle, TypedValue, TitleBarHeld, BarArrowHeld };

struct Case {
    const char* name;
    End end;
    During during;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class SessionEnd : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.Start(1024, 768, &error)) << error;
        ASSERT_TRUE(x_->Open(server_.Display())) << "cannot connect to " << server_.Display();
        // Where a program of the session keeps its runtime and temporary files.
        ASSERT_TRUE(runtime_.Make("mivelo-runtime", &error)) << error;
        std::filesystem::permissions(runtime_.Path(), std::filesystem::perms::owner_all);
        ASSERT_TRUE(temporary_.Make("mivelo-tmp", &error)) << error;
        ASSERT_TRUE(program_.Start(MIVELO_PROGRAM, {},
                                   {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb",
                                    "XDG_RUNTIME_DIR=" + runtime_.Path(), "TMPDIR=" + temporary_.Path()},
                                   -1, &error))
            << error;
        std::optional<XSession::Window> window;
        ASSERT_TRUE(PollUntil(kStart,
                              [&] {
                                  window = x_->FindWindow("Form1");
                                  return window.has_value() || program_.Wait(0ms).has_value();
                              }) &&
                    window)
            << "no window titled Form1 came up";
        window_ = *window;
        ASSERT_TRUE(PollUntil(kStart, [&] {
            area_ = x_->Area(window_).value_or(Rect{});
            const auto shot = area_.width > 0 ? x_->Grab(area_) : std::nullopt;
            return shot && shot->At(kBlank) != kBlack;
        })) << "the window was not drawn";
        ASSERT_TRUE(x_->Focus(window_));
    }

    void TearDown() override {
        if (x_)
            x_->ReleaseButtons();
        program_.Kill();
        // The connection goes before the server: Xlib ends the whole test program when it finds
        // its server gone.
        x_.reset();
        server_.Stop();
    }

    Point OnScreen(Point client) const { return {area_.x + client.x, area_.y + client.y}; }

    void Click(Point client) {
        x_->MoveTo(OnScreen(client));
        x_->Press(kLeft);
        x_->Release(kLeft);
    }

    Rgb At(Point client) {
        const auto shot = x_->Grab({area_.x + client.x, area_.y + client.y, 1, 1});
        return shot ? shot->At(0, 0) : Rgb{-1, -1, -1};
    }

    // Whether a point of the window shows want within the time the program has to react.
    bool Shows(Point client, Rgb want) {
        return PollUntil(kReact, [&] { return At(client) == want; });
    }

    VirtualServer server_;
    std::unique_ptr<XSession> x_ = std::make_unique<XSession>();
    TempDir runtime_, temporary_;
    Process program_;
    XSession::Window window_ = 0;
    Rect area_;
};

TEST_P(SessionEnd, EndsPromptlyWithADesktopProgramsStatusAndLeavesNothing) {
    const Case& c = GetParam();
    if (c.during != During::Idle) {
        Click(kLigaSeletor);
        ASSERT_TRUE(Shows(InPanel(kInBarCor), kTeal)) << "the panel did not open";
        Click(InPanel(kEdtRed));
        x_->Tap(Key::End);
        ASSERT_TRUE(x_->Type("77"));
    }
    if (c.during == During::TitleBarHeld) {
        x_->MoveTo(OnScreen(InPanel(kInBarCor)));
        x_->Press(kLeft);
        x_->MoveTo(OnScreen(InPanel(kInBarCor) + Point{-40, 20}));
        ASSERT_TRUE(Shows(InPanel(kInBarCor) + Point{-40, 20}, kTeal)) << "the drag did not move the panel";
    }
    if (c.during == During::BarArrowHeld) {
        x_->MoveTo(OnScreen(InPanel({154 + 70 - 5, 35}))); // the red bar's right arrow
        x_->Press(kLeft);
        ASSERT_TRUE(PollUntil(kReact, [&] { return At(InPanel(kInkInside)).r > 0; }))
            << "the arrow did not step";
    }

    switch (c.end) {
    case End::CloseRequest:
        ASSERT_TRUE(x_->RequestClose(window_));
        break;
    case End::Terminate:
        ASSERT_EQ(kill(program_.Pid(), SIGTERM), 0);
        break;
    case End::HangUp:
        ASSERT_EQ(kill(program_.Pid(), SIGHUP), 0);
        break;
    case End::ServerGone:
        x_.reset();
        server_.Stop();
        break;
    }
    const std::optional<int> status = program_.Wait(5s);
    ASSERT_TRUE(status) << "the program did not end within 5 s";
    EXPECT_FALSE(WIFSIGNALED(*status) && WCOREDUMP(*status)) << "the program left a core";
    switch (c.end) {
    case End::CloseRequest:
    case End::ServerGone: {
        // Closed by its window, the program ends normally; without its display it ends as a
        // program of the X library does, with status 1.
        ASSERT_TRUE(WIFEXITED(*status)) << "the program died by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), c.end == End::CloseRequest ? 0 : 1);
        break;
    }
    case End::Terminate:
    case End::HangUp:
        ASSERT_TRUE(WIFSIGNALED(*status)) << "the program exited with " << WEXITSTATUS(*status);
        EXPECT_EQ(WTERMSIG(*status), c.end == End::Terminate ? SIGTERM : SIGHUP);
        break;
    }
    for (const TempDir* dir : {&runtime_, &temporary_})
        EXPECT_TRUE(std::filesystem::is_empty(dir->Path())) << "the program left files in " << dir->Path();
}

const Case kCases[] = {
    {"CloseRequestWhileDraggingTheTitleBar", End::CloseRequest, During::TitleBarHeld},
    {"CloseRequestWhileABarArrowIsHeld", End::CloseRequest, During::BarArrowHeld},
    {"TerminateWhileIdle", End::Terminate, During::Idle},
    {"TerminateWithAValueTyped", End::Terminate, During::TypedValue},
    {"HangUpWithAValueTyped", End::HangUp, During::TypedValue},
    {"HangUpWhileDraggingTheTitleBar", End::HangUp, During::TitleBarHeld},
    {"ServerGoneWhileIdle", End::ServerGone, During::Idle},
    {"ServerGoneWithAValueTyped", End::ServerGone, During::TypedValue},
    {"ServerGoneWhileDraggingTheTitleBar", End::ServerGone, During::TitleBarHeld},
    {"ServerGoneWhileABarArrowIsHeld", End::ServerGone, During::BarArrowHeld},
};

INSTANTIATE_TEST_SUITE_P(Session, SessionEnd, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

} // namespace

int main(int argc, char** argv) {
    PinTestLocale();
    PinNoSessionBus();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
