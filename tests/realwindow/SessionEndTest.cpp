// The program's end as a desktop session brings it about, each case on an X server of its own so
// that the server itself can go away: the window manager's close, a session manager's logout, the
// signals of a logout or a shutdown, and the X server ending under the program, while it is idle,
// while a value is typed, and while the pointer holds the title bar or a bar's arrow. The program
// ends promptly, as a desktop program does, without a crash or a core, and leaves nothing behind.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/wait.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "ProgramUnderTest.h"
#include "TempDir.h"
#include "VirtualServer.h"
#include "WindowPoints.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
using namespace xsupport;
using namespace windowpoints;
using realwindow::ProgramUnderTest;

constexpr int kLeft = 1;

enum class End { CloseRequest, Logout, Terminate, HangUp, ServerGone };
enum class During { Idle, TypedValue, TitleBarHeld, BarArrowHeld };

struct Case {
    const char* name;
    End end;
    During during;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// A session manager of the X session management protocol, as desktops that end their programs at
// logout through it run one: it takes one program in, asks it to save itself once as a new
// member, and at logout asks it to save itself for the shutdown and then to die.
class SessionManager {
public:
    ~SessionManager() {
        for (IceConn c : connections_)
            IceCloseConnection(c);
        if (listeners_ != nullptr)
            IceFreeListenObjs(count_, listeners_);
        // The local listener's socket file.
        unlink(("/tmp/.ICE-unix/" + std::to_string(getpid())).c_str());
    }

    // The address for the program's SESSION_MANAGER; empty, with the reason, when none.
    std::string Start(std::string* error) {
        char text[256] = "";
        current_ = this;
        // A connection that breaks is handled where it is found, not by ending this process.
        IceSetIOErrorHandler([](IceConn) {});
        static const bool initialised =
            SmsInitialize("mivelo-tests", "1", NewClient, nullptr, AnyHost, sizeof text, text);
        if (!initialised || !IceListenForConnections(&count_, &listeners_, sizeof text, text)) {
            *error = text;
            return {};
        }
        for (int i = 0; i < count_; ++i)
            IceSetHostBasedAuthProc(listeners_[i], AnyHost);
        char* ids = IceComposeNetworkIdList(count_, listeners_);
        std::string address = ids;
        free(ids);
        return address;
    }

    // Takes new connections and handles what the program sent; nothing before Start.
    void Pump() {
        std::vector<pollfd> fds;
        for (int i = 0; i < count_; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners_[i]), POLLIN, 0});
        for (IceConn c : connections_)
            fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (poll(fds.data(), fds.size(), 0) <= 0)
            return;
        // The connections polled; those accepted now are handled on the next call.
        const std::size_t polled = connections_.size();
        for (int i = 0; i < count_; ++i)
            if (fds[static_cast<std::size_t>(i)].revents & POLLIN) {
                IceAcceptStatus status;
                if (IceConn c = IceAcceptConnection(listeners_[i], &status)) {
                    IceConnectStatus s = IceConnectPending;
                    while ((s = IceConnectionStatus(c)) == IceConnectPending)
                        IceProcessMessages(c, nullptr, nullptr);
                    if (s == IceConnectAccepted)
                        connections_.push_back(c);
                    else
                        IceCloseConnection(c);
                }
            }
        for (std::size_t i = 0; i < polled; ++i)
            if (fds[static_cast<std::size_t>(count_) + i].revents & (POLLIN | POLLHUP) &&
                IceProcessMessages(connections_[i], nullptr, nullptr) == IceProcessMessagesIOError) {
                IceCloseConnection(connections_[i]);
                connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
                client_ = nullptr;
                break;
            }
    }

    bool Joined() const { return client_ != nullptr && saves_ >= 1; }
    int Saves() const { return saves_; }
    bool AskedToInteract() const { return interactions_ > 0; }

    void AskToSaveForShutdown() {
        SmsSaveYourself(client_, SmSaveGlobal, True, SmInteractStyleAny, False);
        IceFlush(SmsGetIceConnection(client_));
    }
    void AskToDie() {
        SmsDie(client_);
        IceFlush(SmsGetIceConnection(client_));
    }

private:
    static Bool AnyHost(char*) { return True; }

    static Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
        SessionManager* self = current_;
        *mask = ~0ul;
        *cb = {};
        cb->register_client = {[](SmsConn c, SmPointer d, char* previous) -> Bool {
                                   char* id = SmsGenerateClientID(c);
                                   SmsRegisterClientReply(c, id);
                                   free(id);
                                   if (previous == nullptr)
                                       SmsSaveYourself(c, SmSaveLocal, False, SmInteractStyleNone, False);
                                   static_cast<SessionManager*>(d)->client_ = c;
                                   return True;
                               },
                               self};
        cb->interact_request = {[](SmsConn c, SmPointer d, int) {
                                    ++static_cast<SessionManager*>(d)->interactions_;
                                    SmsInteract(c);
                                },
                                self};
        cb->interact_done = {[](SmsConn, SmPointer, Bool) {}, self};
        cb->save_yourself_request = {[](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}, self};
        cb->save_yourself_phase2_request = {[](SmsConn c, SmPointer) { SmsSaveYourselfPhase2(c); }, self};
        cb->save_yourself_done = {
            [](SmsConn, SmPointer d, Bool) { ++static_cast<SessionManager*>(d)->saves_; }, self};
        cb->close_connection = {[](SmsConn, SmPointer, int, char**) {}, self};
        cb->set_properties = {[](SmsConn, SmPointer, int n, SmProp** props) {
                                  for (int i = 0; i < n; ++i)
                                      SmFreeProperty(props[i]);
                                  free(props);
                              },
                              self};
        cb->delete_properties = {[](SmsConn, SmPointer, int, char**) {}, self};
        cb->get_properties = {[](SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); }, self};
        return 1;
    }

    // The manager that the protocol library, set up once per process, hands new programs to.
    static inline SessionManager* current_ = nullptr;

    int count_ = 0;
    IceListenObj* listeners_ = nullptr;
    std::vector<IceConn> connections_;
    SmsConn client_ = nullptr;
    int saves_ = 0;
    int interactions_ = 0;
};

class SessionEnd : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string error;
        std::vector<std::string> env;
        if (GetParam().end == End::Logout) {
            const std::string address = manager_.Start(&error);
            ASSERT_FALSE(address.empty()) << "cannot start the session manager: " << error;
            env.push_back("SESSION_MANAGER=" + address);
        }
        ASSERT_TRUE(server_.Start(1024, 768, &error)) << error;
        ASSERT_TRUE(x_->Open(server_.Display())) << "cannot connect to " << server_.Display();
        // Where a program of the session keeps its runtime and temporary files.
        ASSERT_TRUE(runtime_.Make("mivelo-runtime", &error)) << error;
        std::filesystem::permissions(runtime_.Path(), std::filesystem::perms::owner_all);
        ASSERT_TRUE(temporary_.Make("mivelo-tmp", &error)) << error;
        env.insert(env.end(), {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb",
                               "XDG_RUNTIME_DIR=" + runtime_.Path(), "TMPDIR=" + temporary_.Path()});
        Process::Setup setup;
        setup.env = env;
        ASSERT_TRUE(program_.Start(setup, &error)) << error;
        // The program waits for the session manager while it starts.
        const auto pump = [&] { manager_.Pump(); };
        const std::optional<XSession::Window> window = program_.AwaitWindow(
            *x_, kStart, [&](XSession::Window w) { return x_->Area(w).has_value(); }, pump);
        ASSERT_TRUE(window) << "no window titled Form1 came up";
        window_ = *window;
        area_ = *x_->Area(window_);
        ASSERT_TRUE(ProgramUnderTest::AwaitDrawn(*x_, area_, kStart, kBlank, pump))
            << "the window was not drawn";
        ASSERT_TRUE(x_->Focus(window_));
        if (GetParam().end == End::Logout) {
            ASSERT_TRUE(PollUntil(kStart, [&] {
                manager_.Pump();
                return manager_.Joined();
            })) << "the program did not join the session";
        }
    }

    void TearDown() override {
        if (x_)
            x_->ReleaseButtons();
        program_.End();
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

    SessionManager manager_;
    VirtualServer server_;
    std::unique_ptr<XSession> x_ = std::make_unique<XSession>();
    TempDir runtime_, temporary_;
    ProgramUnderTest program_;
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
    case End::Logout:
        // The program saves nothing and has nothing to ask the user.
        manager_.AskToSaveForShutdown();
        ASSERT_TRUE(PollUntil(kReact, [&] {
            manager_.Pump();
            return manager_.Saves() >= 2;
        })) << "the program did not save itself for the logout";
        EXPECT_FALSE(manager_.AskedToInteract());
        manager_.AskToDie();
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
    case End::Logout:
    case End::ServerGone: {
        // Closed by its window or ended by the session, the program ends normally; without its
        // display it ends as a program of the X library does, with status 1.
        ASSERT_TRUE(WIFEXITED(*status)) << "the program died by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), c.end == End::ServerGone ? 1 : 0);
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
    {"LogoutWithAValueTyped", End::Logout, During::TypedValue},
    {"LogoutWhileDraggingTheTitleBar", End::Logout, During::TitleBarHeld},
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
