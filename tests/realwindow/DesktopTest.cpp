// The program in a real window on the desktops users run: beside a Wayland compositor, with the
// scale, fonts, double-click time and portal that KDE, GNOME, Xfce and qt6ct hand Qt programs.

#include "RealWindowFixture.h"
#include "TempDir.h"

#include <dbus/dbus.h>

namespace realwindow {
namespace {

// A Wayland compositor of the scenario's own, headless, listening in a runtime folder of its own.
class WaylandCompositor {
public:
    ~WaylandCompositor() { compositor_.Kill(); }

    bool Start(std::string* error) {
        if (!runtime_.Make("mivelo-wayland", error))
            return false;
        Process::Setup setup;
        setup.env = {"XDG_RUNTIME_DIR=" + runtime_.Path(), "WAYLAND_DISPLAY", "DISPLAY"};
        setup.outputFile = runtime_.Path() + "/weston.log";
        if (!compositor_.Start("weston",
                               {"--backend=headless-backend.so", "--no-config", "--socket=" + kSocket,
                                "--width=1024", "--height=768", "--idle-time=0"},
                               setup, error))
            return false;
        const std::string socket = runtime_.Path() + "/" + kSocket;
        if (!PollUntil(kStart, [&] { return std::filesystem::exists(socket); })) {
            *error = "the compositor made no socket " + socket;
            return false;
        }
        return true;
    }

    // What a program of a Wayland desktop finds in its environment.
    std::vector<std::string> Environment() const {
        return {"WAYLAND_DISPLAY=" + kSocket, "XDG_RUNTIME_DIR=" + runtime_.Path(),
                "XDG_SESSION_TYPE=wayland"};
    }

private:
    inline static const std::string kSocket = "mivelo-wayland-0";
    TempDir runtime_;
    Process compositor_;
};

// A Wayland desktop publishes its compositor beside the X server that runs X programs (Xwayland).
// The window still opens on the X display: only there does it stand where it is laid out and
// carry the application's name for when it is minimised; the compositor would place a window of
// its own wherever it liked.
TEST_F(RealWindow, OnAWaylandDesktopTheWindowOpensOnTheXDisplayWhereLaidOut) {
    EndProgram();
    WaylandCompositor compositor;
    std::string error;
    ASSERT_TRUE(compositor.Start(&error)) << error;
    std::vector<std::string> env = compositor.Environment();
    env.emplace_back("QT_QPA_PLATFORM"); // no platform asked for, as on a desktop
    ASSERT_NO_FATAL_FAILURE(StartProgram(env));
    EXPECT_EQ((Point{area_.x, area_.y}), (Point{kWindow.x, kWindow.y}));
    EXPECT_EQ(x_->WmIconName(*window_), "Mivelo");
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    EXPECT_EQ(Ink(kBlack), kBlack);
}

// Desktop settings that say how large the screen's pixels are: the resolution a desktop publishes
// in the X resources for larger text or a high-resolution screen (its 125 % and 200 % scaling),
// and the scale factors Qt takes from the environment, which a desktop sets for such a screen.
// The layout is in pixels and is drawn as stored whatever they say: the window is as large as
// without them and, with its panel open, shows the very same pixels.
struct DesktopScaleCase {
    const char* name;
    const char* resources; // the root window's X resources while the program starts
    std::vector<std::string> env;
};

std::ostream& operator<<(std::ostream& os, const DesktopScaleCase& c) {
    return os << c.name;
}

class DesktopScale : public RealWindow, public testing::WithParamInterface<DesktopScaleCase> {};

TEST_P(DesktopScale, LeavesTheWindowAsStored) {
    const DesktopScaleCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture plain = SettledShot();
    EndProgram();

    x_->SetResources(c.resources);
    struct Restore {
        XSession* x;
        ~Restore() { x->SetResources({}); }
    } restore{x_};
    ASSERT_NO_FATAL_FAILURE(StartProgram(c.env));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture shot = SettledShot();

    int differing = 0;
    Point first{-1, -1};
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (shot.At(x, y) != plain.At(x, y) && differing++ == 0)
                first = {x, y};
    EXPECT_EQ(differing, 0) << "pixels differ from the window drawn without the setting, the first at "
                            << first << " in the window";
}

const DesktopScaleCase kDesktopScaleCases[] = {
    {"LargerText", "Xft.dpi:\t120\n", {}},
    {"Resources144Dpi", "Xft.dpi:\t144\n", {}},
    {"Resources192Dpi", "Xft.dpi:\t192\n", {}},
    {"QtFontDpi192", "", {"QT_FONT_DPI=192"}},
    {"QtScreenScaleFactor2", "", {"QT_SCREEN_SCALE_FACTORS=2"}},
    {"QtScaleFactor1_5", "", {"QT_SCALE_FACTOR=1.5"}},
};

INSTANTIATE_TEST_SUITE_P(Settings, DesktopScale, testing::ValuesIn(kDesktopScaleCases),
                         [](const testing::TestParamInfo<DesktopScaleCase>& p) {
                             return std::string(p.param.name);
                         });

// A home folder of the scenario's own, for a desktop's settings files, in the place where Qt's
// desktop themes look for them; nothing of the machine's or the user's own settings is read.
class DesktopHome {
public:
    bool Make(std::string* error) { return dir_.Make("mivelo-home", error); }

    std::filesystem::path Dir() const { return dir_.Path(); }
    std::filesystem::path Config() const { return Dir() / ".config"; }

    // Writes a settings file under the configuration folder; gives its path.
    std::filesystem::path Write(const std::string& file, const std::string& text) const {
        const std::filesystem::path path = Config() / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }

    // The program's environment on the desktop: this home, and no desktop or theme but the ones
    // the scenario names.
    std::vector<std::string> Environment(const std::vector<std::string>& desktop) const {
        std::vector<std::string> env{"HOME=" + dir_.Path(),
                                     "XDG_CONFIG_HOME=" + Config().string(),
                                     "XDG_CONFIG_DIRS=" + (Dir() / "etc").string(),
                                     "KDEHOME",
                                     "QT_QPA_PLATFORMTHEME",
                                     "XDG_CURRENT_DESKTOP"};
        env.insert(env.end(), desktop.begin(), desktop.end());
        return env;
    }

private:
    TempDir dir_;
};

const std::vector<std::string> kKde{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"};

// The font a user picks for the whole desktop, in the settings of the desktops that hand Qt
// programs theirs: KDE's, read by Qt's KDE theme; qt6ct's; and GNOME's and Xfce's, which their
// settings daemons publish on the X display (XSETTINGS) for Qt's GTK theme to read. Such a font
// may be of another face than the system font, and carry a slant, lines, capitals, spacing and
// width. The window's texts keep the faces and styles of their layout: with the panel open, the
// window shows the very same pixels as on the same desktop with no font picked.
enum class Channel { ConfigFile, SettingsDaemon };

struct DesktopFontCase {
    const char* name;
    std::vector<std::string> env; // besides XDG_CONFIG_HOME, which holds the settings file
    Channel channel;              // read by the program, or published by a settings daemon
    const char* file;             // under XDG_CONFIG_HOME
    const char* settings;         // the file's text; FONT stands for the font entry
    const char* font;
};

std::ostream& operator<<(std::ostream& os, const DesktopFontCase& c) {
    return os << c.name;
}

class DesktopFont : public RealWindow, public testing::WithParamInterface<DesktopFontCase> {
protected:
    // The window with its panel open, started on the case's desktop with that font entry.
    void ShotWith(const std::string& fontEntry, std::optional<Picture>* shot) {
        const DesktopFontCase& c = GetParam();
        std::string text = c.settings;
        text.replace(text.find("FONT"), 4, fontEntry);
        const std::filesystem::path file = home_.Write(c.file, text);
        Process daemon;
        if (c.channel == Channel::SettingsDaemon) {
            ASSERT_NO_FATAL_FAILURE(StartSettingsDaemon(file, &daemon));
        }
        ASSERT_NO_FATAL_FAILURE(StartProgram(home_.Environment(c.env)));
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        *shot = SettledShot();
        EndProgram();
        if (daemon.Running()) {
            daemon.Kill();
            EXPECT_TRUE(PollUntil(kReact, [&] { return SettingsOwner() == None; }))
                << "the settings daemon's settings stayed on the display";
        }
    }

    // xsettingsd publishing the file's settings on the suite's X server, as a desktop's settings
    // daemon does; it has done so once it owns the display's settings selection.
    void StartSettingsDaemon(const std::filesystem::path& file, Process* daemon) {
        Process::Setup setup;
        setup.env = {"DISPLAY=" + gServer->Display()};
        setup.outputFile = (home_.Dir() / "xsettingsd.log").string();
        std::string error;
        ASSERT_TRUE(daemon->Start("xsettingsd", {"-c", file.string()}, setup, &error)) << error;
        PollUntil(kStart, [&] { return SettingsOwner() != None || daemon->Wait(0ms).has_value(); });
        ASSERT_NE(SettingsOwner(), None) << "xsettingsd published no settings";
    }

    ::Window SettingsOwner() {
        return XGetSelectionOwner(x_->Handle(), XInternAtom(x_->Handle(), "_XSETTINGS_S0", False));
    }

    DesktopHome home_;
};

TEST_P(DesktopFont, LeavesTheWindowsTextsAsLaidOut) {
    const DesktopFontCase& c = GetParam();
    EndProgram();
    std::string error;
    ASSERT_TRUE(home_.Make(&error)) << error;
    std::optional<Picture> plain, shot;
    ASSERT_NO_FATAL_FAILURE(ShotWith("", &plain));
    ASSERT_NO_FATAL_FAILURE(ShotWith(c.font, &shot));

    int differing = 0;
    Point first{-1, -1};
    for (int y = 0; y < shot->Height(); ++y)
        for (int x = 0; x < shot->Width(); ++x)
            if (shot->At(x, y) != plain->At(x, y) && differing++ == 0)
                first = {x, y};
    EXPECT_EQ(differing, 0) << "pixels differ from the window on the same desktop with no font picked, "
                               "the first at "
                            << first << " in the window";
}

// Qt's own font strings: family, points, pixels, style hint, weight, italic, underline, strike-out,
// fixed pitch, (unused), then capitalisation, spacing type, letter and word spacing, stretch,
// strategy and style name.
const char* const kKdeGlobals = "[General]\nFONT\n";
const std::vector<std::string> kQt6ct{"QT_QPA_PLATFORMTHEME=qt6ct"};
const char* const kQt6ctConf = "[Appearance]\nstyle=Fusion\ncustom_palette=false\n\n[Fonts]\nFONT\n";

// GTK's are a face, styles and a size in points.
const char* const kXSettings = "Net/ThemeName \"Adwaita\"\nFONT\n";

constexpr Channel kFile = Channel::ConfigFile;
const DesktopFontCase kDesktopFontCases[] = {
    {"KdeSerifBoldItalic", kKde, kFile, "kdeglobals", kKdeGlobals,
     "font=Liberation Serif,14,-1,5,700,1,0,0,0,0"},
    {"KdeUnderlinedAndStruckOut", kKde, kFile, "kdeglobals", kKdeGlobals,
     "font=DejaVu Sans,10,-1,5,400,0,1,1,0,0"},
    {"KdeCapitalsWideSpacedCondensed", kKde, kFile, "kdeglobals", kKdeGlobals,
     "font=DejaVu Sans,10,-1,5,400,0,0,0,0,0,1,0,130,3,75,1"},
    {"KdeItalicStyleName", kKde, kFile, "kdeglobals", kKdeGlobals,
     "font=DejaVu Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1,Italic"},
    {"Qt6ctItalicUnderlined", kQt6ct, kFile, "qt6ct/qt6ct.conf", kQt6ctConf,
     "general=\"DejaVu Sans,12,-1,5,50,1,1,0,0,0\""},
    {"GnomeCondensedBoldOblique",
     {"XDG_CURRENT_DESKTOP=GNOME"},
     Channel::SettingsDaemon,
     "xsettingsd.conf",
     kXSettings,
     "Gtk/FontName \"DejaVu Sans Condensed Bold Oblique 15\""},
    {"XfceSerif",
     {"XDG_CURRENT_DESKTOP=XFCE"},
     Channel::SettingsDaemon,
     "xsettingsd.conf",
     kXSettings,
     "Gtk/FontName \"Liberation Serif 11\""},
};

INSTANTIATE_TEST_SUITE_P(Settings, DesktopFont, testing::ValuesIn(kDesktopFontCases),
                         [](const testing::TestParamInfo<DesktopFontCase>& p) {
                             return std::string(p.param.name);
                         });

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
