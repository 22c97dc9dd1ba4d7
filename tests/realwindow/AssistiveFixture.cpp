// The assistive suite's session: its X server, buses and runtime directory.

#include "AssistiveFixture.h"

#include <gio/gio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace assistive {

void SessionEnvironment::Start() {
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

void SessionEnvironment::TearDown() {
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

} // namespace assistive
