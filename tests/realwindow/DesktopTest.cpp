// The program in a real window on the desktops users run: with the double-click time that a
// desktop sets, and with a desktop portal that never answers. WaylandDesktopTest.cpp and
// DesktopLookTest.cpp hold the Wayland desktops and the desktops' fonts and colour schemes.

#include "DesktopHome.h"
#include "RealWindowFixture.h"

#include <dbus/dbus.h>

namespace realwindow {
namespace {

// Clicks in quick succession on the bars' arrows and troughs and on the swap button: the window
// system makes the second press of each pair a double click, and each press is a click all the
// same. On a desktop whose double-click time a user has made long (KDE's, here), slower clicks
// become double clicks too.
struct ClickSeriesCase {
    const char* name;
    const char* kdeGlobals;        // the desktop's settings; none: no desktop
    std::chrono::milliseconds gap; // between one click and the next on the same spot
};

std::ostream& operator<<(std::ostream& os, const ClickSeriesCase& c) {
    return os << c.name;
}

class ClickSeries : public RealWindow, public testing::WithParamInterface<ClickSeriesCase> {
protected:
    void Clicks(Point client, int n) {
        x_->MoveTo(OnScreen(client));
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                std::this_thread::sleep_for(GetParam().gap);
            x_->Press(kLeft);
            x_->Release(kLeft);
        }
        Park();
    }

    DesktopHome home_;
};

TEST_P(ClickSeries, CountsEveryPressAsAClick) {
    const ClickSeriesCase& c = GetParam();
    if (c.kdeGlobals != nullptr) {
        EndProgram();
        std::string error;
        ASSERT_TRUE(home_.Make(&error)) << error;
        home_.Write("kdeglobals", c.kdeGlobals);
        ASSERT_NO_FATAL_FAILURE(StartProgram(home_.Environment(kKde)));
    }
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Point redRightArrow{154 + 70 - 5, 35};
    const Point grayRightArrow{135 + 85 - 5, 108};
    const struct {
        const char* what;
        Point where; // in the panel
        int clicks;
        Rgb ink, paper;
    } steps[] = {
        {"red bar's arrow", redRightArrow, 2, {2, 0, 0}, kWhite},
        {"green bar's trough", kBarGreTrough, 2, {2, 32, 0}, kWhite},
        {"brightness bar's arrow", grayRightArrow, 3, {5, 35, 3}, kWhite},
        {"swap button", kGiroCor, 3, kWhite, {5, 35, 3}},
        {"swap button again", kGiroCor, 2, kWhite, {5, 35, 3}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Clicks(InPanel(step.where), step.clicks);
        EXPECT_EQ(Ink(step.ink), step.ink);
        EXPECT_EQ(Paper(step.paper), step.paper);
    }
}

const ClickSeriesCase kClickSeriesCases[] = {
    {"Quick", nullptr, 0ms},
    {"SlowUnderALongDoubleClickTime", "[KDE]\nDoubleClickInterval=1500\n", 600ms},
};

INSTANTIATE_TEST_SUITE_P(Desktops, ClickSeries, testing::ValuesIn(kClickSeriesCases),
                         [](const testing::TestParamInfo<ClickSeriesCase>& p) {
                             return std::string(p.param.name);
                         });

// A session bus of the scenario's own, listening in a folder of its own, and on it a desktop
// portal that has taken its name but answers nothing, as one does that hangs while it starts.
class SilentPortal {
public:
    ~SilentPortal() {
        if (portal_ != nullptr) {
            dbus_connection_close(portal_);
            dbus_connection_unref(portal_);
        }
        bus_.Kill();
    }

    bool Start(std::string* error) {
        if (!dir_.Make("mivelo-portal", error))
            return false;
        address_ = "unix:path=" + dir_.Path() + "/bus";
        Process::Setup setup;
        setup.outputFile = dir_.Path() + "/bus.log";
        if (!bus_.Start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address_},
                        setup, error))
            return false;
        DBusError e;
        dbus_error_init(&e);
        PollUntil(kStart, [&] {
            dbus_error_free(&e);
            portal_ = dbus_connection_open_private(address_.c_str(), &e);
            return portal_ != nullptr || bus_.Wait(0ms).has_value();
        });
        const bool owned =
            portal_ != nullptr && dbus_bus_register(portal_, &e) &&
            dbus_bus_request_name(portal_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                  &e) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
        if (!owned)
            *error = std::string("no portal on a bus of its own: ") + (e.message ? e.message : "name taken");
        dbus_error_free(&e);
        return owned;
    }

    // What a program of the session finds in its environment.
    std::vector<std::string> Environment() const {
        return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_RUNTIME_DIR=" + dir_.Path()};
    }

private:
    TempDir dir_;
    std::string address_;
    Process bus_;
    DBusConnection* portal_ = nullptr;
};

// A desktop that asks Qt programs to use its portal's theme, for the portal's file dialogs, under
// any name that theme answers to: its own and those that sandboxed desktops set, in any case, as
// Qt takes them. The program opens no files; with a portal that answers nothing, it starts as
// quickly as without that theme and looks the same.
TEST_F(RealWindow, APortalThatAnswersNothingHoldsUpNeitherTheStartNorTheLook) {
    EndProgram();
    SilentPortal portal;
    std::string error;
    ASSERT_TRUE(portal.Start(&error)) << error;
    std::vector<std::string> env = portal.Environment();
    env.insert(env.end(), {"XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME"});

    const auto started = [&](std::chrono::steady_clock::duration* took, std::optional<Picture>* shot) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE(StartProgram(env));
        *took = std::chrono::steady_clock::now() - start;
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        *shot = SettledShot();
        EndProgram();
    };
    std::chrono::steady_clock::duration plainStart{};
    std::optional<Picture> plain;
    ASSERT_NO_FATAL_FAILURE(started(&plainStart, &plain));

    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    for (const char* theme : {"xdgdesktopportal", "flatpak", "snap", "Flatpak"}) {
        SCOPED_TRACE(theme);
        env.back() = std::string("QT_QPA_PLATFORMTHEME=") + theme;
        std::chrono::steady_clock::duration portalStart{};
        std::optional<Picture> shot;
        started(&portalStart, &shot);
        EndProgram(); // also after a start that failed, so that the next name starts afresh
        if (!shot)
            continue;
        EXPECT_LT(portalStart, plainStart + 3s)
            << "the window took " << duration_cast<milliseconds>(portalStart).count() << " ms to come up, "
            << duration_cast<milliseconds>(plainStart).count() << " ms without the portal's theme";
        EXPECT_TRUE(*shot == *plain) << "the window looks otherwise with the portal's theme";
    }
}

} // namespace
} // namespace realwindow
