// The built program as a screen reader meets it. The suite starts a virtual X server, a session
// bus of its own (which starts the accessibility bus and its registry on demand) and a private
// runtime directory; each scenario starts the program afresh on them and drives it through the
// AT-SPI client library: actions, values and text, read back the same way, and after OK the test
// text's pixels from the X server. Where a user types and clicks while the screen reader listens,
// the keys and clicks come through XTEST, and a screen reader's keyboard listener of the suite's
// own (ScreenReaderKeys.cpp) hears the keys.

#include <atspi/atspi.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "NestedWayland.h"
#include "Process.h"
#include "ProgramUnderTest.h"
#include "TempDir.h"
#include "TestLocale.h"
#include "VirtualServer.h"
#include "XSession.h"

namespace {

using namespace std::chrono_literals;
using namespace xsupport;
using realwindow::ProgramUnderTest;

constexpr auto kReact = 5s;  // for the program to answer a request
constexpr auto kStart = 60s; // for the window and its accessibility bridge; sanitized builds start slowly

// The test text in the window's client area, and its place on the screen with no window manager.
constexpr Rect kLabTest{250, 40, 231, 71};

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGray{128, 128, 128};
constexpr Rgb kAqua{0, 255, 255}, kYellow{255, 255, 0}, kTeal{0, 128, 128};

// --- GLib and AT-SPI helpers -----------------------------------------------------------------

struct Unref {
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using Ref = std::unique_ptr<T, Unref>;

// Takes a string the library allocated; empty when there is none.
std::string Take(gchar* s) {
    std::string r = s ? s : "";
    g_free(s);
    return r;
}

// Collects a call's error; a test reads it with Failed().
class Error {
public:
    ~Error() { Clear(); }
    GError** operator&() {
        Clear();
        return &e_;
    }
    bool Failed() const { return e_ != nullptr; }
    std::string Message() const { return e_ ? e_->message : "no error"; }

private:
    void Clear() {
        if (e_)
            g_error_free(e_);
        e_ = nullptr;
    }
    GError* e_ = nullptr;
};

// Lets the library take in what the buses have sent meanwhile (registrations, cache updates).
void Pump() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// One accessible object of the program, as the client sees it now (nothing cached).
struct Node {
    Ref<AtspiAccessible> acc;
    std::string name;
    AtspiRole role = ATSPI_ROLE_INVALID;
};

void Walk(AtspiAccessible* parent, std::vector<Node>& out) {
    Error err;
    const int n = atspi_accessible_get_child_count(parent, &err);
    for (int i = 0; i < n && !err.Failed(); ++i) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(parent, i, &err));
        if (!child)
            continue;
        Node node;
        node.name = Take(atspi_accessible_get_name(child.get(), &err));
        node.role = atspi_accessible_get_role(child.get(), &err);
        AtspiAccessible* raw = child.get();
        node.acc = std::move(child);
        out.push_back(std::move(node));
        Walk(raw, out);
    }
}

std::string Description(AtspiAccessible* a) {
    atspi_accessible_clear_cache(a);
    Error err;
    return Take(atspi_accessible_get_description(a, &err));
}

std::vector<std::string> ActionNames(AtspiAccessible* a) {
    std::vector<std::string> names;
    Ref<AtspiAction> action(atspi_accessible_get_action_iface(a));
    if (!action)
        return names;
    Error err;
    const int n = atspi_action_get_n_actions(action.get(), &err);
    for (int i = 0; i < n; ++i)
        names.push_back(Take(atspi_action_get_action_name(action.get(), i, &err)));
    return names;
}

// Performs the named action; false when the object does not offer it or the call fails.
bool Do(AtspiAccessible* a, const std::string& name) {
    const std::vector<std::string> names = ActionNames(a);
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end())
        return false;
    Ref<AtspiAction> action(atspi_accessible_get_action_iface(a));
    Error err;
    return atspi_action_do_action(action.get(), static_cast<int>(at - names.begin()), &err) && !err.Failed();
}

std::optional<double> ValueOf(AtspiAccessible* a) {
    Ref<AtspiValue> value(atspi_accessible_get_value_iface(a));
    if (!value)
        return std::nullopt;
    Error err;
    const double v = atspi_value_get_current_value(value.get(), &err);
    return err.Failed() ? std::nullopt : std::optional<double>(v);
}

bool SetValue(AtspiAccessible* a, double v) {
    Ref<AtspiValue> value(atspi_accessible_get_value_iface(a));
    if (!value)
        return false;
    Error err;
    return atspi_value_set_current_value(value.get(), v, &err) && !err.Failed();
}

std::optional<std::string> TextOf(AtspiAccessible* a) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return std::nullopt;
    Error err;
    std::string s = Take(atspi_text_get_text(text.get(), 0, -1, &err));
    return err.Failed() ? std::nullopt : std::optional<std::string>(s);
}

bool SetText(AtspiAccessible* a, const std::string& s) {
    Ref<AtspiEditableText> text(atspi_accessible_get_editable_text_iface(a));
    if (!text)
        return false;
    Error err;
    return atspi_editable_text_set_text_contents(text.get(), s.c_str(), &err) && !err.Failed();
}

bool GrabFocus(AtspiAccessible* a) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(a));
    if (!component)
        return false;
    Error err;
    return atspi_component_grab_focus(component.get(), &err) && !err.Failed();
}

bool Showing(AtspiAccessible* a) {
    atspi_accessible_clear_cache(a);
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
}

// The rectangle a call of the client library gave back, which it leaves to the caller to free;
// empty when the call failed.
Rect TakeRect(AtspiRect* r, const Error& err) {
    const Rect found = r && !err.Failed() ? Rect{r->x, r->y, r->width, r->height} : Rect{};
    g_free(r);
    return found;
}

// Where the object says it is on the screen.
Rect Extents(AtspiAccessible* a) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(a));
    if (!component)
        return {};
    Error err;
    return TakeRect(atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &err), err);
}

// Where the text says the character at offset is drawn; empty when it says nothing.
Rect CharacterExtents(AtspiAccessible* a, int offset) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return {};
    Error err;
    return TakeRect(atspi_text_get_character_extents(text.get(), offset, ATSPI_COORD_TYPE_SCREEN, &err), err);
}

// The offset of the character drawn at a point of the screen; -1 when none is.
int OffsetAt(AtspiAccessible* a, Point p) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return -1;
    Error err;
    const int offset = atspi_text_get_offset_at_point(text.get(), p.x, p.y, ATSPI_COORD_TYPE_SCREEN, &err);
    return err.Failed() ? -1 : offset;
}

// The caret's offset in the text; -1 when the object has no text.
int CaretOffset(AtspiAccessible* a) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return -1;
    Error err;
    const int offset = atspi_text_get_caret_offset(text.get(), &err);
    return err.Failed() ? -1 : offset;
}

bool Focused(AtspiAccessible* a) {
    atspi_accessible_clear_cache(a);
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED);
}

// The names of the targets of the object's relations of one type.
std::vector<std::string> RelationTargets(AtspiAccessible* a, AtspiRelationType type) {
    std::vector<std::string> names;
    Error err;
    GArray* relations = atspi_accessible_get_relation_set(a, &err);
    if (!relations)
        return names;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* r = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(r) == type)
            for (gint t = 0; t < atspi_relation_get_n_targets(r); ++t) {
                Ref<AtspiAccessible> target(atspi_relation_get_target(r, t));
                names.push_back(Take(atspi_accessible_get_name(target.get(), &err)));
            }
        g_object_unref(r);
    }
    g_array_free(relations, TRUE);
    return names;
}

// The descriptions announced through property-change events, as a screen reader hears them.
class DescriptionEvents {
public:
    static constexpr const char* kType = "object:property-change:accessible-description";

    bool Register() {
        listener_.reset(atspi_event_listener_new(&DescriptionEvents::Hear, this, nullptr));
        Error err;
        registered_ =
            listener_ && atspi_event_listener_register(listener_.get(), kType, &err) && !err.Failed();
        return registered_;
    }
    void Deregister() {
        Error err;
        if (registered_)
            atspi_event_listener_deregister(listener_.get(), kType, &err);
        registered_ = false;
        listener_.reset();
    }

    void Forget() {
        Pump();
        heard_.clear();
    }
    // Whether an announced description contained text, waiting for it a while.
    bool Heard(const std::string& text, std::chrono::milliseconds timeout) {
        return PollUntil(timeout, [&] {
            Pump();
            for (const std::string& h : heard_)
                if (h.find(text) != std::string::npos)
                    return true;
            return false;
        });
    }

private:
    // The bridge sends the object whose description changed; it is read as it stands now.
    static void Hear(AtspiEvent* e, void* self) {
        if (e->source)
            static_cast<DescriptionEvents*>(self)->heard_.push_back(Description(e->source));
        g_boxed_free(ATSPI_TYPE_EVENT, e);
    }

    Ref<AtspiEventListener> listener_;
    bool registered_ = false;
    std::vector<std::string> heard_;
};

// The events a screen reader listens to for what changes on the screen, in the order heard, with
// the object that sent each.
class EventLog {
public:
    static constexpr const char* kTypes[] = {"object:state-changed:showing",
                                             "object:property-change:accessible-description",
                                             "object:state-changed:focused", "object:text-caret-moved"};

    struct Heard {
        std::string type;
        AtspiAccessible* source; // the library keeps one object per path: compared, never read
        int detail;
    };

    bool Register() {
        listener_.reset(atspi_event_listener_new(&EventLog::Hear, this, nullptr));
        if (!listener_)
            return false;
        for (const char* type : kTypes) {
            Error err;
            if (!atspi_event_listener_register(listener_.get(), type, &err) || err.Failed())
                return false;
        }
        registered_ = true;
        return true;
    }
    void Deregister() {
        if (registered_)
            for (const char* type : kTypes) {
                Error err;
                atspi_event_listener_deregister(listener_.get(), type, &err);
            }
        registered_ = false;
        listener_.reset();
    }

    void Forget() {
        Pump();
        heard_.clear();
    }
    // The events heard so far of the type from the source.
    std::vector<int> From(AtspiAccessible* source, const std::string& type) {
        Pump();
        std::vector<int> details;
        for (const Heard& h : heard_)
            if (h.source == source && h.type == type)
                details.push_back(h.detail);
        return details;
    }

    // The sources of the events heard so far of the type with the detail, in the order heard.
    std::vector<AtspiAccessible*> Sources(const std::string& type, int detail) {
        Pump();
        std::vector<AtspiAccessible*> sources;
        for (const Heard& h : heard_)
            if (h.type == type && h.detail == detail)
                sources.push_back(h.source);
        return sources;
    }

private:
    static void Hear(AtspiEvent* e, void* self) {
        if (e->source && e->type)
            static_cast<EventLog*>(self)->heard_.push_back({e->type, e->source, e->detail1});
        g_boxed_free(ATSPI_TYPE_EVENT, e);
    }

    Ref<AtspiEventListener> listener_;
    bool registered_ = false;
    std::vector<Heard> heard_;
};

// Turns assistive technology on or off for the programs that start from now on, as an on-screen
// keyboard or a screen reader does when it starts: through the accessibility bus's status, which
// the toolkit reads at its start.
bool SetAccessibilityStatus(bool on) {
    Error err;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
    if (!bus)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(on)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
    if (reply)
        g_variant_unref(reply);
    g_object_unref(bus);
    return reply != nullptr;
}

// --- The session: X server, buses, runtime directory -------------------------------------------

// Reads one line that a child writes to the pipe, within the timeout.
std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[256];
        const ssize_t got = ready > 0 ? read(fd, buffer, sizeof buffer) : 0;
        if (got <= 0)
            return std::nullopt;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    line.pop_back();
    return line;
}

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
SessionState* gSession = nullptr;

// The first scenario starts the session, so that a session that cannot start fails that
// scenario: a failing environment set-up would only mark every scenario skipped, which ctest
// passes.
class SessionEnvironment : public ::testing::Environment {
public:
    void Start() {
        if (attempted_)
            return;
        attempted_ = true;
        // Buses named by the environment would lead the buses, the program and this client away
        // from the ones started here. The session bus tells the services it starts its own address.
        unsetenv("AT_SPI_BUS_ADDRESS");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        char dir[] = "/tmp/mivelo-a11y-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr) << std::strerror(errno);
        state_.runtimeDir = dir;

        std::string error;
        ASSERT_TRUE(server_.Start(1024, 768, &error)) << error;
        state_.display = server_.Display();

        // The session bus: the system's session configuration, whose service directories hold
        // the accessibility bus's launcher, listening inside the private directory.
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const bool started = bus_.Start("dbus-daemon",
                                        {"--session", "--nofork", "--nopidfile",
                                         "--address=unix:path=" + state_.runtimeDir + "/bus",
                                         "--print-address=" + std::to_string(fds[1])},
                                        state_.Environment(), fds[1], &error);
        close(fds[1]);
        const auto address = started ? ReadLine(fds[0], 20s) : std::nullopt;
        close(fds[0]);
        ASSERT_TRUE(started) << error;
        ASSERT_TRUE(address) << "the session bus did not report its address";
        state_.busAddress = *address;

        // This process is the screen reader: it talks to the same buses and display.
        for (const std::string& assignment : state_.Environment()) {
            const auto eq = assignment.find('=');
            setenv(assignment.substr(0, eq).c_str(), assignment.substr(eq + 1).c_str(), 1);
        }
        ASSERT_EQ(atspi_init(), 0) << "the AT-SPI client library was already set up";
        inited_ = true;
        // Asking the desktop for its applications starts the accessibility bus and its registry.
        Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
        Error err;
        ASSERT_TRUE(desktop);
        atspi_accessible_get_child_count(desktop.get(), &err);
        ASSERT_FALSE(err.Failed()) << "no accessibility registry: " << err.Message();

        // Before any program starts, so that each bridge learns at its start that it is listened to.
        ASSERT_TRUE(descriptions_.Register()) << "cannot listen to description changes";
        state_.descriptions = &descriptions_;
        ASSERT_TRUE(events_.Register()) << "cannot listen to state and description changes";
        state_.events = &events_;

        x_ = std::make_unique<XSession>();
        ASSERT_TRUE(x_->Open(state_.display)) << "cannot connect to " << state_.display;
        state_.x = x_.get();
        gSession = &state_;
    }

    void TearDown() override {
        gSession = nullptr;
        x_.reset();
        events_.Deregister();
        descriptions_.Deregister();
        if (inited_)
            atspi_exit();
        bus_.Stop(3s);
        server_.Stop();
        if (!state_.runtimeDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(state_.runtimeDir, ec);
        }
    }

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
SessionEnvironment* gEnvironment = nullptr;

// --- The scenarios --------------------------------------------------------------------------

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

TEST_F(AssistiveClient, ReportsNamesRolesAndRelationsAScreenReaderReads) {
    EXPECT_NE(Find("Form1", ATSPI_ROLE_FRAME), nullptr);
    EXPECT_NE(Find("Barra de título do seletor", ATSPI_ROLE_LABEL), nullptr);
    const struct {
        const char* box;
        const char* caption;
        const char* word;
    } rows[] = {{"Red", "Red:", "Vermelho"}, {"Green", "Green:", "Verde"}, {"Blue", "Blue:", "Azul"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        AtspiAccessible* box = Get(row.box, ATSPI_ROLE_TEXT);
        AtspiAccessible* caption = Get(row.caption, ATSPI_ROLE_LABEL);
        ASSERT_TRUE(box && caption);
        EXPECT_NE(Description(box).find(row.word), std::string::npos) << Description(box);
        EXPECT_EQ(RelationTargets(box, ATSPI_RELATION_LABELLED_BY), std::vector<std::string>{row.caption});
        EXPECT_EQ(RelationTargets(caption, ATSPI_RELATION_LABEL_FOR), std::vector<std::string>{row.box});
    }

    AtspiAccessible* palette = Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER);
    ASSERT_NE(palette, nullptr);
    Error err;
    ASSERT_EQ(atspi_accessible_get_child_count(palette, &err), 16);
    Ref<AtspiAccessible> navy(atspi_accessible_get_child_at_index(palette, 1, &err));
    EXPECT_EQ(Take(atspi_accessible_get_name(navy.get(), &err)),
              "Azul-marinho: vermelho 0, verde 0, azul 128");
    EXPECT_EQ(Description(navy.get()), "vermelho 0, verde 0, azul 128");
    Ref<AtspiAccessible> white(atspi_accessible_get_child_at_index(palette, 15, &err));
    EXPECT_EQ(Take(atspi_accessible_get_name(white.get(), &err)),
              "Branco: vermelho 255, verde 255, azul 255");
    EXPECT_NE(Description(Get("Espectro de cores", ATSPI_ROLE_COLOR_CHOOSER)).find("esquerda para a direita"),
              std::string::npos);

    // With the panel hidden, none of its controls can be acted on; open, they can.
    EXPECT_TRUE(ActionNames(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON)).empty());
    EXPECT_TRUE(ActionNames(navy.get()).empty());
    EXPECT_FALSE(Do(navy.get(), "Press"));
    // Qt's bridge lists a bar's steps whenever it has a value; hidden, neither moves it.
    AtspiAccessible* bar = Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR);
    ASSERT_NE(bar, nullptr);
    Do(bar, "Increase");
    SetValue(bar, 100);
    EXPECT_EQ(ValueOf(bar), 0) << "a hidden bar moved";
    AtspiAccessible* box = Get("Red", ATSPI_ROLE_TEXT);
    ASSERT_NE(box, nullptr);
    SetText(box, "9\r");
    EXPECT_NE(TextOf(box), "9") << "a hidden box took typed text";
    OpenPanel();
    EXPECT_TRUE(RowsShow(0, 0, 0));
    EXPECT_EQ(ActionNames(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON)), std::vector<std::string>{"Press"});
    EXPECT_EQ(ActionNames(navy.get()), std::vector<std::string>{"Press"});
}

// The fault this guards against: the bar moved and the colour stayed.
TEST_F(AssistiveClient, BarValuesAndStepsChangeTheColourThatOkApplies) {
    OpenPanel();
    AtspiAccessible* red = Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* green = Get("Barra do verde", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* gray = Get("Brilho", ATSPI_ROLE_SCROLL_BAR);
    ASSERT_TRUE(red && green && gray);

    gSession->descriptions->Forget();
    ASSERT_TRUE(SetValue(red, 200));
    EXPECT_TRUE(RowsShow(200, 0, 0));
    EXPECT_EQ(InkWords(), "vermelho 200, verde 0, azul 0");
    EXPECT_TRUE(gSession->descriptions->Heard("vermelho 200, verde 0, azul 0", kReact))
        << "the ink swatch's new description was not announced";

    ASSERT_TRUE(Do(red, "Increase"));
    ASSERT_TRUE(Do(green, "Decrease")); // already at its end: stays
    EXPECT_TRUE(RowsShow(201, 0, 0));
    ASSERT_TRUE(SetValue(gray, 40));
    EXPECT_TRUE(RowsShow(241, 40, 40));
    ASSERT_TRUE(Do(gray, "Increase"));
    EXPECT_TRUE(RowsShow(242, 41, 41));
    EXPECT_EQ(ValueOf(gray), 41);
    EXPECT_EQ(InkWords(), "vermelho 242, verde 41, azul 41");
    EXPECT_EQ(PaperWords(), "vermelho 255, verde 255, azul 255");

    ASSERT_TRUE(Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    EXPECT_TRUE(PollUntil(kReact, [&] { return !Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }));
    ExpectTestTextIn({242, 41, 41}, {255, 255, 255});
    EXPECT_TRUE(gSession->descriptions->Heard("tinta vermelho 242, verde 41, azul 41", kReact))
        << "the test text's new description was not announced";
    EXPECT_NE(Description(Get("Texto de teste", ATSPI_ROLE_PARAGRAPH))
                  .find("tinta vermelho 242, verde 41, azul 41"),
              std::string::npos);

    // Reopened, the panel shows the colour the bars gave.
    OpenPanel();
    EXPECT_TRUE(RowsShow(242, 41, 41));
}

// On a Wayland desktop only the compositor activates windows, and weston has no way for a program
// to ask. With the keyboard gone to another program, a screen reader's text for a box still lands
// in it and counts, and the program does not warn that it cannot activate its window.
TEST_F(AssistiveClient, OnAWaylandDesktopTextLandsInABoxOfTheInactiveWindowSilently) {
    EndProgram();
    NestedWayland compositor;
    std::string error;
    ASSERT_TRUE(compositor.Start(gSession->display, 640, 400, 1, &error)) << error;
    std::optional<XSession::Window> output;
    ASSERT_TRUE(PollUntil(
        kStart, [&] { return (output = gSession->x->FindWindow(NestedWayland::kOutputTitle)).has_value(); }));
    ASSERT_TRUE(gSession->x->Focus(*output));
    TempDir dir;
    ASSERT_TRUE(dir.Make("mivelo-assistive-wayland", &error)) << error;
    const std::string errors = dir.Path() + "/stderr";
    // The session's runtime folder stays, for its buses: the compositor is named by its path.
    ASSERT_NO_FATAL_FAILURE(
        StartProgram({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "QT_ACCESSIBILITY=1",
                      "WAYLAND_DISPLAY=" + compositor.Socket(), "XDG_SESSION_TYPE=wayland"},
                     false, errors));
    EXPECT_FALSE(gSession->x->FindWindow("Form1")) << "the window came up on the X display";
    const auto said = [&] {
        std::ifstream in(errors);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    OpenPanel();
    ASSERT_TRUE(gSession->x->Unfocus());
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    ASSERT_TRUE(green);
    ASSERT_TRUE(SetText(green, "77")) << said();
    ASSERT_TRUE(Do(green, "Activate")) << said();
    EXPECT_TRUE(RowsShow(0, 77, 0));
    EXPECT_EQ(said(), "");
    EndProgram();
}

TEST_F(AssistiveClient, BoxTextPaletteCellSwapAndCloseMark) {
    OpenPanel();
    AtspiAccessible* red = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blue = Get("Blue", ATSPI_ROLE_TEXT);
    ASSERT_TRUE(red && green && blue);

    // Typed text counts once committed: by the box's Enter, or by leaving the box.
    ASSERT_TRUE(SetText(green, "77"));
    EXPECT_EQ(InkWords(), "vermelho 0, verde 0, azul 0");
    ASSERT_TRUE(Do(green, "Activate"));
    EXPECT_TRUE(RowsShow(0, 77, 0));
    ASSERT_TRUE(SetText(blue, "$40"));
    ASSERT_TRUE(GrabFocus(red));
    EXPECT_TRUE(RowsShow(0, 77, 64));
    EXPECT_EQ(InkWords(), "vermelho 0, verde 77, azul 64");

    // A palette cell as a click at its middle: the table's navy.
    Error err;
    Ref<AtspiAccessible> navy(atspi_accessible_get_child_at_index(
        Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER), 1, &err));
    ASSERT_TRUE(navy);
    ASSERT_TRUE(SetValue(Get("Brilho", ATSPI_ROLE_SCROLL_BAR), 30));
    ASSERT_TRUE(Do(navy.get(), "Press"));
    EXPECT_TRUE(RowsShow(0, 0, 128));
    EXPECT_EQ(ValueOf(Get("Brilho", ATSPI_ROLE_SCROLL_BAR)), 0) << "a pick sets the brightness bar back";

    ASSERT_TRUE(Do(Get("Trocar tinta e papel", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    EXPECT_TRUE(RowsShow(255, 255, 255));
    EXPECT_EQ(InkWords(), "vermelho 255, verde 255, azul 255");
    EXPECT_EQ(PaperWords(), "vermelho 0, verde 0, azul 128");

    // A value typed and not committed is committed by the close mark before it applies.
    ASSERT_TRUE(SetText(red, "0"));
    ASSERT_TRUE(Do(Get("Fechar e aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    ExpectTestTextIn({0, 255, 255}, {0, 0, 128});
    EXPECT_NE(Description(Get("Texto de teste", ATSPI_ROLE_PARAGRAPH))
                  .find("tinta vermelho 0, verde 255, azul 255; papel vermelho 0, verde 0, azul 128"),
              std::string::npos);
}

// A screen reader keeps what it was told of each control: opening and closing the panel tells
// it of every control on it, windowless ones too, and each says where it is drawn, also after the
// panel was dragged; once hidden, nothing says it is on the screen.
TEST_F(AssistiveClient, ThePanelsControlsShowMoveAndHideWithIt) {
    constexpr const char* kShowing = "object:state-changed:showing";
    AtspiAccessible* panel = Get("Seletor de cores", ATSPI_ROLE_PANEL);
    ASSERT_NE(panel, nullptr);
    std::vector<Node> all; // every control of the panel, the palette's cells among them
    Walk(panel, all);
    std::vector<AtspiAccessible*> controls; // the panel's own children
    Error err;
    const int n = atspi_accessible_get_child_count(panel, &err);
    ASSERT_EQ(n, 19) << "the panel's controls, which its two frames are not among";
    for (int i = 0; i < n; ++i) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(panel, i, &err));
        controls.push_back(child.get()); // the same objects as in all, which keeps them
    }
    auto label = [&](AtspiAccessible* a) {
        return Take(atspi_accessible_get_role_name(a, nullptr)) + " \"" +
               Take(atspi_accessible_get_name(a, nullptr)) + "\"";
    };
    auto heardFromAll = [&] {
        return std::all_of(controls.begin(), controls.end(),
                           [&](AtspiAccessible* c) { return !gSession->events->From(c, kShowing).empty(); });
    };

    gSession->events->Forget();
    OpenPanel();
    const Rect box = Extents(panel);
    ASSERT_EQ(box.width, 304);
    ASSERT_EQ(box.height, 122);
    PollUntil(kReact, heardFromAll);
    for (AtspiAccessible* c : controls) {
        SCOPED_TRACE(label(c));
        EXPECT_EQ(gSession->events->From(c, kShowing), std::vector<int>{1}) << "opening was not announced";
        EXPECT_TRUE(Showing(c));
    }
    std::vector<Rect> before;
    for (const Node& node : all) {
        SCOPED_TRACE(label(node.acc.get()));
        const Rect r = Extents(node.acc.get());
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
        EXPECT_TRUE(r.x >= box.x && r.y >= box.y && r.x + r.width <= box.x + box.width &&
                    r.y + r.height <= box.y + box.height)
            << r << " outside the panel " << box;
        before.push_back(r);
    }

    // A sighted helper drags the panel by its title bar, 40 pixels left and 30 up.
    const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
    const Point grab{bar.x + bar.width / 2, bar.y + bar.height / 2};
    gSession->x->MoveTo(grab);
    gSession->x->Press(1);
    gSession->x->MoveTo({grab.x - 40, grab.y - 30});
    gSession->x->Release(1);
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              return Extents(panel) == Rect{box.x - 40, box.y - 30, 304, 122};
                          }))
        << "the panel is at " << Extents(panel);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(label(all[i].acc.get()));
        const Rect& r = before[i];
        EXPECT_EQ(Extents(all[i].acc.get()), (Rect{r.x - 40, r.y - 30, r.width, r.height}));
    }

    gSession->events->Forget();
    ASSERT_TRUE(Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    PollUntil(kReact, heardFromAll);
    for (AtspiAccessible* c : controls) {
        SCOPED_TRACE(label(c));
        EXPECT_EQ(gSession->events->From(c, kShowing), std::vector<int>{0}) << "closing was not announced";
        EXPECT_FALSE(Showing(c));
    }
    for (const Node& node : all) {
        SCOPED_TRACE(label(node.acc.get()));
        const Rect r = Extents(node.acc.get());
        EXPECT_TRUE(r.width == 0 && r.height == 0) << "a hidden control says it is at " << r;
    }
}

// A screen reader speaks a swatch's description each time it hears that it changed: it hears
// that once per change of colour, and not when the colour stays.
TEST_F(AssistiveClient, EachChangeOfColourIsAnnouncedOnceAndNoneElse) {
    constexpr const char* kDescription = "object:property-change:accessible-description";
    OpenPanel();
    AtspiAccessible* ink = Swatch("Cor da tinta");
    AtspiAccessible* paper = Swatch("Cor do papel");
    AtspiAccessible* redBar = Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* greenBar = Get("Barra do verde", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* redBox = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* greenBox = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blueBox = Get("Blue", ATSPI_ROLE_TEXT);
    AtspiAccessible* swap = Get("Trocar tinta e papel", ATSPI_ROLE_PUSH_BUTTON);
    ASSERT_TRUE(ink && paper && redBar && greenBar && redBox && greenBox && blueBox && swap);

    const struct {
        const char* step;
        std::function<bool()> act;
        std::size_t inkTimes, paperTimes;
    } steps[] = {
        {"a bar's new value", [&] { return SetValue(redBar, 200); }, 1, 0},
        {"the same value again", [&] { return SetValue(redBar, 200); }, 0, 0},
        {"a bar's step", [&] { return Do(greenBar, "Increase"); }, 1, 0},
        {"a step at the bar's end", [&] { return Do(greenBar, "Decrease") && Do(greenBar, "Decrease"); }, 1,
         0},
        {"the focus into a box", [&] { return GrabFocus(redBox); }, 0, 0},
        {"Tab from a box left as it was",
         [&] {
             gSession->x->Tap(Key::Tab);
             return PollUntil(kReact, [&] { return Focused(greenBox); });
         },
         0, 0},
        {"a value typed and committed", [&] { return SetText(blueBox, "9\r"); }, 1, 0},
        {"a swap", [&] { return Do(swap, "Press"); }, 1, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        gSession->events->Forget();
        ASSERT_TRUE(s.act());
        PollUntil(kReact, [&] {
            return gSession->events->From(ink, kDescription).size() >= s.inkTimes &&
                   gSession->events->From(paper, kDescription).size() >= s.paperTimes;
        });
        Settle();
        EXPECT_EQ(gSession->events->From(ink, kDescription).size(), s.inkTimes) << InkWords();
        EXPECT_EQ(gSession->events->From(paper, kDescription).size(), s.paperTimes) << PaperWords();
    }
    EXPECT_EQ(InkWords(), "vermelho 255, verde 255, azul 255");
    EXPECT_EQ(PaperWords(), "vermelho 200, verde 0, azul 9");
}

// What a press from outside changes where no control that holds the focus says it, the window
// tells in one notification, which a screen reader speaks as it appears: the panel opened, the
// new ink, ink and paper after a swap, the test text's colours after OK. A bar's step or a typed
// value, which the bar or the box says itself, tells none.
TEST_F(AssistiveClient, EachPressTellsItsResultInOneNotification) {
    constexpr const char* kShowing = "object:state-changed:showing";
    auto shownNotices = [&] {
        std::vector<std::string> names;
        for (AtspiAccessible* source : gSession->events->Sources(kShowing, 1)) {
            Error err;
            if (atspi_accessible_get_role(source, &err) == ATSPI_ROLE_NOTIFICATION && !err.Failed())
                names.push_back(Take(atspi_accessible_get_name(source, &err)));
        }
        return names;
    };
    Error err;
    const struct {
        const char* step;
        std::function<bool()> act;
        std::vector<std::string> told;
    } steps[] = {
        {"Liga Seletor",
         [&] { return Do(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON), "Press"); },
         {"Seletor de cores aberto"}},
        {"a palette cell",
         [&] {
             Refresh();
             return Do(Get("Amarelo: vermelho 255, verde 255, azul 0", ATSPI_ROLE_PUSH_BUTTON), "Press");
         },
         {"tinta: vermelho 255, verde 255, azul 0"}},
        {"a bar's step", [&] { return Do(Get("Barra do azul", ATSPI_ROLE_SCROLL_BAR), "Increase"); }, {}},
        {"a typed value", [&] { return SetText(Get("Green", ATSPI_ROLE_TEXT), "9\r"); }, {}},
        {"the swap",
         [&] { return Do(Get("Trocar tinta e papel", ATSPI_ROLE_PUSH_BUTTON), "Press"); },
         {"tinta: vermelho 255, verde 255, azul 255; papel: vermelho 255, verde 9, azul 1"}},
        {"the spectrum's first block",
         [&] {
             Ref<AtspiAccessible> block(atspi_accessible_get_child_at_index(
                 Get("Espectro de cores", ATSPI_ROLE_COLOR_CHOOSER), 0, &err));
             return block && Do(block.get(), "Press");
         },
         {"tinta: vermelho 247, verde 219, azul 248"}},
        {"OK",
         [&] { return Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"); },
         {"Seletor de cores fechado. Texto de teste: tinta vermelho 247, verde 219, azul 248; papel vermelho "
          "255, verde 9, azul 1; contraste 3,1:1"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        gSession->events->Forget();
        ASSERT_TRUE(s.act());
        PollUntil(kReact, [&] { return shownNotices().size() >= s.told.size(); });
        Settle();
        EXPECT_EQ(shownNotices(), s.told);
    }
}

// A screen magnifier or reader that follows the controls to their places on the screen: with the
// window made smaller than its content and scrolled, grown back, and with the panel dragged into
// the part scrolled to, each control says where it is drawn, and a click that the client has the
// accessibility registry put there reaches it.
TEST_F(AssistiveClient, ExtentsFollowTheWindowsScrollingAndClicksThereReachTheControls) {
    XSession& x = *gSession->x;
    auto resize = [&](int width, int height) {
        x.Resize(*window_, width, height);
        return PollUntil(kReact, [&] {
            const auto area = x.Area(*window_);
            return area && area->width == width && area->height == height;
        });
    };
    // The window's own scroll bars, which have no name, scrolled as far as they go.
    auto scrollToEnds = [&] {
        Refresh();
        for (const Node& n : nodes_)
            if (n.role == ATSPI_ROLE_SCROLL_BAR && n.name.empty()) {
                Ref<AtspiValue> value(atspi_accessible_get_value_iface(n.acc.get()));
                Error err;
                const double end = value ? atspi_value_get_maximum_value(value.get(), &err) : 0;
                if (end > 0 && !SetValue(n.acc.get(), end))
                    return false;
            }
        return true;
    };
    auto centre = [](Rect r) { return Point{r.x + r.width / 2, r.y + r.height / 2}; };
    auto click = [&](Point p) {
        Error err;
        return atspi_generate_mouse_event(p.x, p.y, "b1c", &err) && !err.Failed();
    };

    // Made smaller, and scrolled down far enough to hide the heading: the button still opens the
    // panel where it says it is.
    ASSERT_TRUE(resize(400, 220));
    const auto area = x.Area(*window_);
    ASSERT_TRUE(area);
    // The program takes the new size in a moment; until then its scroll bars have less to scroll.
    EXPECT_TRUE(PollUntil(kReact, [&] {
        const Rect button = Extents(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON));
        return scrollToEnds() && button.x + button.width < area->x && button.y < area->y + 90;
    })) << "the window did not scroll to its ends";
    ASSERT_TRUE(PollUntil(kReact, [&] {
        // Scrolled back across only, as a user does to reach the button.
        Refresh();
        for (const Node& n : nodes_)
            if (n.role == ATSPI_ROLE_SCROLL_BAR && n.name.empty()) {
                const Rect r = Extents(n.acc.get());
                if (r.width > r.height)
                    SetValue(n.acc.get(), 0);
            }
        const Rect b = Extents(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON));
        return b.x >= area->x && b.y >= area->y;
    }));
    ASSERT_TRUE(click(centre(Extents(Get("Liga Seletor", ATSPI_ROLE_PUSH_BUTTON)))));
    ASSERT_TRUE(PollUntil(kReact, [&] { return Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }))
        << "the click at the button's place did not open the panel";

    AtspiAccessible* palette = Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER);
    ASSERT_NE(palette, nullptr);
    // Where the title bar says it is, its teal is drawn; a click at a cell's middle picks that
    // cell; a click into the red bar's trough right of its thumb adds the large step.
    auto expectReachedWhereDrawn = [&](const char* when) {
        SCOPED_TRACE(when);
        Refresh();
        const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
        const auto now = x.Area(*window_);
        ASSERT_TRUE(now);
        std::optional<Point> teal;
        PollUntil(kReact, [&] {
            const auto shot = x.Grab(*now);
            teal = shot ? shot->First({0, 128, 128}) : std::nullopt;
            return teal && *teal + Point{now->x, now->y} == Point{bar.x, bar.y};
        });
        ASSERT_TRUE(teal) << "no title bar on the screen";
        EXPECT_EQ(*teal + (Point{now->x, now->y}), (Point{bar.x, bar.y})) << "the title bar says " << bar;
        for (const int cell : {1, 12, 15, 0}) {
            Error err;
            Ref<AtspiAccessible> c(atspi_accessible_get_child_at_index(palette, cell, &err));
            ASSERT_TRUE(c);
            const std::string words = Description(c.get());
            SCOPED_TRACE(words);
            ASSERT_TRUE(click(centre(Extents(c.get()))));
            EXPECT_TRUE(PollUntil(kReact, [&] { return InkWords() == words; })) << InkWords();
        }
        const Rect red = Extents(Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR));
        ASSERT_TRUE(click({red.x + red.width - 20, red.y + red.height / 2}));
        EXPECT_TRUE(RowsShow(16, 0, 0));
    };

    ASSERT_TRUE(scrollToEnds());
    expectReachedWhereDrawn("scrolled to the ends");

    // Dragged by a sighted helper beyond the right edge, and scrolled after it.
    const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
    const Point grab{bar.x + 150, bar.y + bar.height / 2};
    x.MoveTo(grab);
    x.Press(1);
    for (int step = 1; step <= 4; ++step) {
        x.MoveTo({grab.x + 25 * step, grab.y});
        PauseBriefly();
    }
    x.Release(1);
    ASSERT_TRUE(PollUntil(kReact, [&] {
        return Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL)).x == bar.x + 100;
    })) << "the drag did not move the panel";
    ASSERT_TRUE(scrollToEnds());
    expectReachedWhereDrawn("dragged into the part scrolled to");

    ASSERT_TRUE(resize(509, 273));
    ASSERT_TRUE(scrollToEnds());
    expectReachedWhereDrawn("grown back to the layout's size");

    // OK where it says it is: the test text, where it says it is, shows the colours.
    ASSERT_TRUE(click(centre(Extents(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON)))));
    ASSERT_TRUE(PollUntil(kReact, [&] { return !Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); }));
    ASSERT_TRUE(scrollToEnds());
    const Rect text = Extents(Get("Texto de teste", ATSPI_ROLE_PARAGRAPH));
    std::optional<Picture> shot;
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              shot = x.Grab(text);
                              return shot && shot->At(0, 0) == Rgb{255, 255, 255} &&
                                     shot->Count({0, 0, text.width, text.height}, Rgb{16, 0, 0}) >= 200;
                          }))
        << "the test text is not drawn in the ink on the paper where it says it is, " << text;
}

// --- What a screen magnifier follows ------------------------------------------------------------

// The column of a box's pixels where its caret is drawn: the one column inside the border that is
// black both a quarter and three quarters down the box, above and below where the digits reach
// (the caret spans the line). Nothing while the caret blinks off.
std::optional<int> CaretColumn(const Picture& box) {
    std::optional<int> found;
    for (int x = 1; x < box.Width() - 1; ++x)
        if (box.At(x, box.Height() / 4) == kBlack && box.At(x, box.Height() * 3 / 4) == kBlack) {
            if (found)
                return std::nullopt;
            found = x;
        }
    return found;
}

// A magnifier zooms to the object that says it took the focus, and in a box to the caret: it
// listens for focus and caret events, and reads the focused object's extents and the caret's
// character extents. Through typing, caret keys, a box's text rewritten by Enter and by a pick,
// the text scrolled inside its box, the panel dragged and the window scrolled, each focus move is
// announced once on the control that took it, and the caret is where the screen shows it.
TEST_F(AssistiveClient, AMagnifierFindsTheFocusAndTheCaretWhereTheyAreDrawn) {
    constexpr const char* kFocused = "object:state-changed:focused";
    XSession& x = *gSession->x;
    OpenPanel();
    AtspiAccessible* red = Get("Red", ATSPI_ROLE_TEXT);
    AtspiAccessible* green = Get("Green", ATSPI_ROLE_TEXT);
    AtspiAccessible* blue = Get("Blue", ATSPI_ROLE_TEXT);
    AtspiAccessible* gray = Get("Brilho", ATSPI_ROLE_SCROLL_BAR);
    AtspiAccessible* frame = Get("Form1", ATSPI_ROLE_FRAME);
    ASSERT_TRUE(red && green && blue && gray && frame);
    auto nameOf = [&](AtspiAccessible* a) {
        for (const Node& n : nodes_)
            if (n.acc.get() == a)
                return n.name.empty() ? Take(atspi_role_get_name(n.role)) : n.name;
        return std::string("an object of no other name");
    };
    auto clickAt = [&](Point p) {
        x.MoveTo(p);
        x.Press(1);
        x.Release(1);
        x.MoveTo({1000, 740});
    };
    auto dragPanel = [&](Point by) {
        const Rect bar = Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL));
        const Point grab{bar.x + 150, bar.y + bar.height / 2};
        x.MoveTo(grab);
        x.Press(1);
        for (int step = 1; step <= 4; ++step) {
            x.MoveTo({grab.x + by.x * step / 4, grab.y + by.y * step / 4});
            PauseBriefly();
        }
        x.Release(1);
        x.MoveTo({1000, 740});
        return PollUntil(kReact, [&] {
            return Extents(Get("Barra de título do seletor", ATSPI_ROLE_LABEL)).x == bar.x + by.x;
        });
    };
    // Made smaller than its content and scrolled to its ends, by its own scroll bars.
    auto shrinkAndScroll = [&] {
        x.Resize(*window_, 400, 220);
        return PollUntil(kReact, [&] {
            Refresh();
            bool scrolled = false;
            for (const Node& n : nodes_)
                if (n.role == ATSPI_ROLE_SCROLL_BAR && n.name.empty()) {
                    Ref<AtspiValue> value(atspi_accessible_get_value_iface(n.acc.get()));
                    Error err;
                    const double end = value ? atspi_value_get_maximum_value(value.get(), &err) : 0;
                    scrolled = end > 0 && SetValue(n.acc.get(), end) && ValueOf(n.acc.get()) == end;
                    if (!scrolled)
                        return false;
                }
            return scrolled;
        });
    };
    auto tap = [&](Key key) {
        x.Tap(key);
        return true;
    };
    auto shiftTab = [&] {
        x.KeyDown(Key::Shift);
        x.Tap(Key::Tab);
        x.KeyUp(Key::Shift);
        return true;
    };
    const Rect boxAtStart = Extents(red);

    const struct {
        const char* step;
        std::function<bool()> act;   // false when the step itself could not be done
        AtspiAccessible* takesFocus; // the one control announced to take the focus, or none
        AtspiAccessible* focus;      // where the focus is afterwards
        const char* text;            // the focused box's text, or none for a bar or the window
        int caret;
    } steps[] = {
        {"a click into the red box's left end",
         [&] {
             clickAt({boxAtStart.x + 3, boxAtStart.y + boxAtStart.height / 2});
             return true;
         },
         red, red, "0", 0},
        {"End", [&] { return x.TapKeyOf("End"); }, nullptr, red, "0", 1},
        {"typing", [&] { return x.Type("12"); }, nullptr, red, "012", 3},
        {"Home", [&] { return x.TapKeyOf("Home"); }, nullptr, red, "012", 0},
        {"Right", [&] { return x.TapKeyOf("Right"); }, nullptr, red, "012", 1},
        {"Enter, which rewrites the text", [&] { return x.TapKeyOf("Return"); }, nullptr, red, "12", 2},
        {"typing past the box's width, which scrolls its text", [&] { return x.Type("3456789"); }, nullptr,
         red, "123456789", 9},
        {"Home in the scrolled text", [&] { return x.TapKeyOf("Home"); }, nullptr, red, "123456789", 0},
        {"End again", [&] { return x.TapKeyOf("End"); }, nullptr, red, "123456789", 9},
        {"a pick, which rewrites the text",
         [&] {
             Error err;
             Ref<AtspiAccessible> navy(atspi_accessible_get_child_at_index(
                 Get("Paleta de cores básicas", ATSPI_ROLE_COLOR_CHOOSER), 1, &err));
             const Rect cell = navy ? Extents(navy.get()) : Rect{};
             clickAt({cell.x + cell.width / 2, cell.y + cell.height / 2});
             return navy && RowsShow(0, 0, 128);
         },
         nullptr, red, "0", 1},
        {"the panel dragged",
         [&] {
             return dragPanel({-40, -30});
         },
         nullptr, red, "0", 1},
        {"Tab", [&] { return tap(Key::Tab); }, green, green, "0", 1},
        {"Tab", [&] { return tap(Key::Tab); }, blue, blue, "128", 3},
        {"Shift+Tab", shiftTab, green, green, "0", 1},
        {"the window made smaller and scrolled", shrinkAndScroll, nullptr, green, "0", 1},
        {"Home there", [&] { return x.TapKeyOf("Home"); }, nullptr, green, "0", 0},
        {"a click into the blue box there",
         [&] {
             const Rect b = Extents(blue);
             clickAt({b.x + b.width - 3, b.y + b.height / 2});
             return true;
         },
         blue, blue, "128", 3},
        {"Tab into the brightness bar", [&] { return tap(Key::Tab); }, gray, gray, nullptr, 0},
        {"Shift+Tab back", shiftTab, blue, blue, "128", 3},
        {"OK, which hides the panel",
         [&] {
             const Rect ok = Extents(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON));
             clickAt({ok.x + ok.width / 2, ok.y + ok.height / 2});
             return PollUntil(kReact, [&] { return !Showing(Get("Seletor de cores", ATSPI_ROLE_PANEL)); });
         },
         frame, frame, nullptr, 0},
        {"the panel opened again",
         [&] {
             OpenPanel();
             return !HasFatalFailure();
         },
         nullptr, frame, nullptr, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        gSession->events->Forget();
        ASSERT_TRUE(s.act());
        // The keys and clicks reach the program in a moment: what they do is waited for.
        EXPECT_TRUE(PollUntil(kReact,
                              [&] {
                                  return Focused(s.focus) && (!s.text || (TextOf(s.focus) == s.text &&
                                                                          CaretOffset(s.focus) == s.caret));
                              }))
            << nameOf(s.focus) << " has no focus, or not the text and caret the step gives";
        Settle();
        const std::vector<AtspiAccessible*> took = gSession->events->Sources(kFocused, 1);
        std::string heard;
        for (AtspiAccessible* a : took)
            heard += " " + nameOf(a) + ";";
        if (s.takesFocus)
            EXPECT_EQ(took, std::vector<AtspiAccessible*>{s.takesFocus})
                << "heard taking the focus:" << heard;
        else
            EXPECT_TRUE(took.empty()) << "heard taking the focus:" << heard;
        if (!s.text)
            continue;

        // The box is drawn where it says it is: its black border there, the panel's face around it.
        const Rect b = Extents(s.focus);
        const auto around = x.Grab({b.x - 1, b.y - 1, b.width + 2, b.height + 2});
        ASSERT_TRUE(around);
        EXPECT_EQ(around->Count({1, 1, b.width, 1}, kBlack) +
                      around->Count({1, b.height, b.width, 1}, kBlack),
                  2 * b.width)
            << "no box's border at " << b;
        EXPECT_NE(around->At(0, 0), kBlack) << "the box reaches beyond " << b;

        // The caret is drawn where its character says it is, within the box's line.
        EXPECT_EQ(TextOf(s.focus), std::optional<std::string>(s.text));
        int caret = -1;
        Rect at;
        std::optional<int> column;
        PollUntil(kReact, [&] {
            caret = CaretOffset(s.focus);
            at = CharacterExtents(s.focus, caret);
            const auto shot = x.Grab(b);
            if (const auto seen = shot ? CaretColumn(*shot) : std::nullopt)
                column = seen; // the last place it was seen, while it blinks
            return column && at.x == b.x + *column;
        });
        EXPECT_EQ(caret, s.caret);
        ASSERT_TRUE(column) << "no caret drawn in the box at " << b;
        EXPECT_EQ(at.x, b.x + *column) << "the caret is drawn at column " << *column << " of the box at " << b
                                       << "; its character says " << at;
        EXPECT_TRUE(at.y >= b.y && at.y + at.height <= b.y + b.height && at.height > b.height / 2)
            << "the caret's character at " << at << " is not on the line of the box at " << b;
    }
}

// --- What a screen reader's review reads -------------------------------------------------------

struct TextSpan {
    std::string text;
    int start = -1, end = -1;
};

// The text around offset that a review reads by character, word or line.
TextSpan TextAt(AtspiAccessible* a, int offset, AtspiTextBoundaryType boundary) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    if (!text)
        return {};
    Error err;
    AtspiTextRange* r = atspi_text_get_text_at_offset(text.get(), offset, boundary, &err);
    TextSpan span;
    if (r && !err.Failed())
        span = {r->content ? r->content : "", r->start_offset, r->end_offset};
    if (r) {
        g_free(r->content);
        g_free(r);
    }
    return span;
}

// Where a span of text is drawn: from its first character to its last. (Qt's bridge answers a
// range's extents with those of the character after the range added.)
Rect SpanExtents(AtspiAccessible* a, int start, int end) {
    const Rect first = CharacterExtents(a, start), last = CharacterExtents(a, end - 1);
    const int left = std::min(first.x, last.x), top = std::min(first.y, last.y);
    return {left, top, std::max(first.x + first.width, last.x + last.width) - left,
            std::max(first.y + first.height, last.y + last.height) - top};
}

using Attributes = std::map<std::string, std::string>;

Attributes TakeAttributes(GHashTable* table) {
    Attributes found;
    if (!table)
        return found;
    GHashTableIter it;
    gpointer key, value;
    g_hash_table_iter_init(&it, table);
    while (g_hash_table_iter_next(&it, &key, &value))
        found[static_cast<const char*>(key)] = static_cast<const char*>(value);
    g_hash_table_unref(table);
    return found;
}

// The attributes of the text at offset.
Attributes AttributesAt(AtspiAccessible* a, int offset) {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a));
    Error err;
    return text ? TakeAttributes(atspi_text_get_text_attributes(text.get(), offset, nullptr, nullptr, &err))
                : Attributes{};
}

// Those of the attributes that are among the wanted ones.
Attributes Among(const Attributes& seen, const Attributes& wanted) {
    Attributes some;
    for (const auto& [key, value] : wanted)
        if (seen.count(key))
            some[key] = seen.at(key);
    return some;
}

// The characters of UTF-8 text.
int CharacterCount(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Words(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A screen reader's review and its "where am I" read a label's text, by character, word and line,
// with its font and its colours, and zoom or point to where each line is: as the label draws
// them, the main window's labels, the panel's captions and the test text in the ink and paper
// that OK applied.
TEST_F(AssistiveClient, AReviewReadsTheLabelsAsTheyAreDrawn) {
    constexpr Rgb kInk{200, 0, 0}, kPaper{255, 255, 255};
    OpenPanel();
    ASSERT_TRUE(SetValue(Get("Barra do vermelho", ATSPI_ROLE_SCROLL_BAR), 200));
    ASSERT_TRUE(RowsShow(200, 0, 0));
    ASSERT_TRUE(Do(Get("OK, aplicar", ATSPI_ROLE_PUSH_BUTTON), "Press"));
    ExpectTestTextIn(kInk, kPaper);
    OpenPanel(); // beside the test text, which keeps its colours

    constexpr Rgb kFace{-1, -1, -1}; // the window's or the panel's face, as the screen shows it
    const struct {
        const char* name;
        const char* lines;  // the lines that the text shows, "|" between them
        const char* family; // the face the standard font set draws the layout's font with
        const char* size;   // in points at the layout's 96 pixels per inch
        const char* weight;
        int wordAt;
        const char* word;
        Rgb ink, paper;
    } labels[] = {
        {"Seletor de cores", "Seletor de cores", "Liberation Sans", "18", "700", 8, "de", kAqua, kFace},
        {"Elvarno (97)", "Elvarno (97)", "DejaVu Sans", "9.75", "700", 0, "Elvarno", kYellow, kFace},
        {"VOXA online de setembro 97", "VOXA online de setembro 97", "Liberation Sans", "8.25", "400", 7,
         "online", kBlack, kFace},
        {"VOXA disquete número 5", "VOXA disquete número 5", "Liberation Sans", "8.25", "400", 15, "número",
         kBlack, kFace},
        {"Texto de teste", "Teste aqui a cor |selecionada!", "Liberation Sans", "20.25", "700", 7, "aqui",
         kInk, kPaper},
        {"Barra de título do seletor", " Seletor de cores", "Liberation Sans", "8.25", "700", 3, "Seletor",
         kWhite, kTeal},
        {"Red:", "Red:", "Liberation Sans", "8.25", "700", 1, "Red", kGray, kFace},
        {"Green:", "Green:", "Liberation Sans", "8.25", "700", 1, "Green", kGray, kFace},
        {"Blue:", "Blue:", "Liberation Sans", "8.25", "700", 1, "Blue", kGray, kFace},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name);
        // The test text is a paragraph, the others labels.
        AtspiAccessible* label =
            Get(l.name, std::string(l.name) == "Texto de teste" ? ATSPI_ROLE_PARAGRAPH : ATSPI_ROLE_LABEL);
        ASSERT_NE(label, nullptr);
        std::vector<std::string> wantLines(1);
        for (const char* c = l.lines; *c; ++c)
            if (*c == '|')
                wantLines.emplace_back();
            else
                wantLines.back() += *c;
        std::string whole;
        for (const std::string& line : wantLines)
            whole += line;
        EXPECT_EQ(TextOf(label), whole) << "no text, or another";
        if (TextOf(label) != whole)
            continue;
        const int count = CharacterCount(whole);

        // By line, each line's range where its pixels are; nothing drawn outside the lines.
        std::vector<std::string> lines;
        std::vector<Rect> places;
        for (int offset = 0; offset < count && lines.size() < 4;) {
            const TextSpan line = TextAt(label, offset, ATSPI_TEXT_BOUNDARY_LINE_START);
            ASSERT_EQ(line.start, offset) << "the line at " << offset << " starts at " << line.start;
            ASSERT_GT(line.end, offset);
            lines.push_back(line.text);
            places.push_back(SpanExtents(label, line.start, line.end));
            if (places.size() > 1) {
                const Rect& above = places[places.size() - 2];
                EXPECT_GE(places.back().y, above.y + above.height)
                    << "the line at " << places.back() << " is not below the one at " << above;
            }
            offset = line.end;
        }
        EXPECT_EQ(lines, wantLines);

        const Rect box = Extents(label);
        const auto shot = gSession->x->Grab(box);
        ASSERT_TRUE(shot);
        const Rgb paper = l.paper == kFace ? shot->At(0, 0) : l.paper;
        const Rgb ink = l.ink;
        for (const Rect& r : places) {
            const Rect inLabel{r.x - box.x, r.y - box.y, r.width, r.height};
            EXPECT_GE(inLabel.width * inLabel.height - shot->Count(inLabel, paper), 3)
                << "no text drawn in the line said to be at " << r;
        }
        int strays = 0;
        Point firstStray{-1, -1};
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const Point p{box.x + x, box.y + y};
                // A pixel of a glyph's edge may reach one pixel past its character's advance.
                const bool inLine = std::any_of(places.begin(), places.end(), [&](const Rect& r) {
                    return p.x >= r.x - 1 && p.x <= r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
                });
                if (shot->At(x, y) != paper && !inLine && strays++ == 0)
                    firstStray = p;
            }
        EXPECT_EQ(strays, 0) << "pixels of text outside the lines said to be at the screen's " << firstStray;

        // By character and by word, and the character at a point, as pointing with the mouse reads it.
        EXPECT_EQ(TextAt(label, 1, ATSPI_TEXT_BOUNDARY_CHAR).text, whole.substr(1, 1));
        const TextSpan word = TextAt(label, l.wordAt, ATSPI_TEXT_BOUNDARY_WORD_START);
        EXPECT_EQ(word.text.substr(0, word.text.find(' ')), l.word)
            << "the word read is \"" << word.text << "\"";
        const Rect character = CharacterExtents(label, l.wordAt);
        EXPECT_EQ(OffsetAt(label, {character.x + character.width / 2, character.y + character.height / 2}),
                  l.wordAt)
            << "at the middle of " << character;

        // The font and colours.
        const Attributes want{{"family-name", l.family},
                              {"size", l.size},
                              {"weight", l.weight},
                              {"fg-color", Words(ink)},
                              {"bg-color", Words(paper)}};
        EXPECT_EQ(Among(AttributesAt(label, 1), want), want);
    }

    // A box's text, in the font and colours it is typed in: black on the white the screen shows.
    AtspiAccessible* box = Get("Green", ATSPI_ROLE_TEXT);
    ASSERT_NE(box, nullptr);
    const Rect at = Extents(box);
    const auto inside = gSession->x->Grab({at.x + 1, at.y + 1, 1, 1});
    ASSERT_TRUE(inside);
    const Attributes want{{"family-name", "Liberation Sans"},
                          {"size", "6.75"},
                          {"weight", "700"},
                          {"fg-color", Words(kBlack)},
                          {"bg-color", Words(inside->At(0, 0))}};
    EXPECT_EQ(inside->At(0, 0), kWhite);
    EXPECT_EQ(Among(AttributesAt(box, 0), want), want);
}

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

int main(int argc, char** argv) {
    PinTestLocale();
    ::testing::InitGoogleTest(&argc, argv);
    gEnvironment = new SessionEnvironment;
    ::testing::AddGlobalTestEnvironment(gEnvironment);
    return RUN_ALL_TESTS();
}
