// The program in a real window on the desktops users run: on a Wayland desktop (its compositor
// headless beside the X display, or nested in an X server at scale 2), and with the fonts, colour
// schemes, double-click time and portal that KDE, GNOME, Xfce and qt6ct hand Qt programs.

#include "Contrast.h"
#include "NestedWayland.h"
#include "RealWindowFixture.h"
#include "TempDir.h"

#include <dbus/dbus.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// Everything a file holds; empty when there is none.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A Wayland desktop publishes its compositor beside the X server that runs X programs (Xwayland).
// Where nothing names a platform, the window is the compositor's own: the program is a Wayland
// client, which makes its window there and draws into it, and no window comes up on the X display.
// Where the user names the X platform, or the session says it is an X one, the window opens on
// the X display, where it stands as laid out and carries the application's name for when it is
// minimised, and the program says nothing.
struct WaylandDesktopCase {
    const char* name;
    std::vector<std::string> env; // on top of the Wayland desktop's
    bool onWayland;
};

std::ostream& operator<<(std::ostream& os, const WaylandDesktopCase& c) {
    return os << c.name;
}

// Stands for a compositor's socket left behind, made by the scenario.
const std::string kStaleSocket = "WAYLAND_DISPLAY=stale";

class WaylandDesktop : public RealWindow, public testing::WithParamInterface<WaylandDesktopCase> {};

TEST_P(WaylandDesktop, OpensTheWindowOnThePlatformOfTheSession) {
    const WaylandDesktopCase& c = GetParam();
    EndProgram();
    WaylandCompositor compositor;
    std::string error;
    ASSERT_TRUE(compositor.Start(&error)) << error;
    TempDir dir;
    ASSERT_TRUE(dir.Make("mivelo-wayland-desktop", &error)) << error;
    const std::string errors = dir.Path() + "/stderr";
    std::vector<std::string> env = compositor.Environment();
    env.emplace_back("QT_QPA_PLATFORM"); // no platform asked for, as on a desktop
    for (std::string mine : c.env) {
        if (mine == kStaleSocket) {
            // A socket that no compositor listens on any more, as one that crashed leaves.
            const std::string path = dir.Path() + "/stale-0";
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            close(fd);
            mine = "WAYLAND_DISPLAY=" + path;
        }
        const auto name = [](const std::string& e) { return e.substr(0, e.find('=')); };
        std::erase_if(env, [&](const std::string& e) { return name(e) == name(mine); });
        env.push_back(mine);
    }
    if (!c.onWayland) {
        ASSERT_NO_FATAL_FAILURE(StartProgram(env, errors));
        EXPECT_EQ((Point{area_.x, area_.y}), (Point{kWindow.x, kWindow.y}));
        EXPECT_EQ(x_->WmIconName(*window_), "Mivelo");
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        EXPECT_EQ(Ink(kBlack), kBlack);
        EXPECT_EQ(FileText(errors), "");
        return;
    }
    // The client library writes the requests it sends when asked to, one a line.
    env.emplace_back("WAYLAND_DEBUG=client");
    env.emplace_back("DISPLAY=" + display_);
    Process::Setup setup;
    setup.env = env;
    setup.errorFile = errors;
    ASSERT_TRUE(program_.Start(setup, &error)) << error;
    // The window's surface, titled, and a frame drawn into it.
    const auto drawn = [&] {
        const std::string said = FileText(errors);
        const std::size_t titled = said.find("xdg_toplevel@");
        return titled != std::string::npos &&
               said.find(".set_title(\"Form1\")", titled) != std::string::npos &&
               said.find(".attach(wl_buffer@", titled) != std::string::npos;
    };
    EXPECT_TRUE(PollUntil(kStart, [&] { return drawn() || Ended(); }))
        << "no window of the compositor's was titled and drawn; the program said:\n"
        << FileText(errors);
    EXPECT_FALSE(Ended()) << "the program ended, wait status " << program_.ExitStatus().value_or(0);
    EXPECT_FALSE(x_->FindWindow("Form1")) << "a window came up on the X display";
}

const WaylandDesktopCase kWaylandDesktopCases[] = {
    {"NoPlatformNamed", {}, true},
    {"XPlatformNamed", {"QT_QPA_PLATFORM=xcb"}, false},
    {"XSessionBesideACompositor", {"XDG_SESSION_TYPE=x11"}, false},
    {"CompositorNamedButGone", {"WAYLAND_DISPLAY=mivelo-no-such-compositor"}, false},
    {"CompositorGoneItsSocketLeft", {kStaleSocket}, false},
};

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandDesktop, testing::ValuesIn(kWaylandDesktopCases),
                         [](const testing::TestParamInfo<WaylandDesktopCase>& p) {
                             return std::string(p.param.name);
                         });

struct Size {
    int width, height;
};

// Where ref's pixels stand in shot: the offset at which every 8th pixel of every 8th row of ref
// is found, tried wherever ref's first pixel of the anchor colour would fall. A few may differ,
// where the compositor's pointer stands over the window.
std::optional<Point> Find(const Picture& shot, const Picture& ref, Rgb anchor) {
    const std::optional<Point> a = ref.First(anchor);
    if (!a)
        return std::nullopt;
    const int samples = ((ref.Width() + 7) / 8) * ((ref.Height() + 7) / 8);
    for (int y = a->y; y + ref.Height() - a->y <= shot.Height(); ++y)
        for (int x = a->x; x + ref.Width() - a->x <= shot.Width(); ++x) {
            if (shot.At(x, y) != anchor)
                continue;
            const Point at{x - a->x, y - a->y};
            int differing = 0;
            for (int ry = 0; differing <= samples / 50 && ry < ref.Height(); ry += 8)
                for (int rx = 0; rx < ref.Width(); rx += 8)
                    differing += shot.At(at.x + rx, at.y + ry) != ref.At(rx, ry);
            if (differing <= samples / 50)
                return at;
        }
    return std::nullopt;
}

// Pixels of r (in a's coordinates) that differ from b's at the same place moved by offset.
int Differing(const Picture& a, Rect r, const Picture& b, Point offset) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            n += a.At(x, y) != b.At(x + offset.x, y + offset.y);
    return n;
}

// The program on a Wayland desktop at scale 2, on the compositor's own: its window's buffer is
// drawn at the output's resolution, pixel for pixel as the program draws itself at 2 x on an X
// display (QT_SCALE_FACTOR=2), not a 1 x picture the compositor enlarges; and the panel opens,
// takes a palette pick and a typed value, follows its title bar, and closes by OK and by its
// close mark, each action at its place on the device pixels. The program says nothing.
class ScaledWaylandDesktop : public RealWindow {
protected:
    static constexpr int kScale = 2;

    // The program's client area on server's screen once drawn and still, with env on top of a
    // plain X display's.
    void XShot(const std::vector<std::string>& env, Size size, std::optional<Picture>* shot) {
        ProgramUnderTest program;
        Process::Setup setup;
        setup.env = {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb"};
        setup.env.insert(setup.env.end(), env.begin(), env.end());
        std::string error;
        ASSERT_TRUE(program.Start(setup, &error)) << error;
        const std::optional<XSession::Window> w = program.AwaitWindow(*x_, kStart);
        ASSERT_TRUE(w);
        const std::optional<Rect> area = x_->Area(*w);
        ASSERT_TRUE(area);
        ASSERT_EQ((Point{area->width, area->height}), (Point{size.width, size.height}));
        const Point blank{kBlank.x * size.width / kWindow.width, kBlank.y * size.height / kWindow.height};
        *shot = ProgramUnderTest::AwaitDrawn(*x_, *area, kStart, blank);
        ASSERT_TRUE(*shot);
        program.End(x_, kReact);
    }

    // The compositor's output on the screen.
    Picture Output() { return ShotOf(output_); }

    // A point of the client area, in logical pixels, on the screen: the middle of its device pixels.
    Point At(Point client) const {
        return {origin_.x + client.x * kScale + kScale / 2, origin_.y + client.y * kScale + kScale / 2};
    }
    Rgb SeenAt(Point client, Rgb want, std::chrono::milliseconds timeout = kReact) {
        Rgb seen = kUnread;
        const Point p = At(client);
        PollUntil(timeout, [&] {
            seen = ShotOf({p.x, p.y, 1, 1}).At(0, 0);
            return seen == want;
        });
        return seen;
    }
    void Click(Point client) {
        x_->MoveTo(At(client));
        x_->Press(kLeft);
        x_->Release(kLeft);
        x_->MoveTo(parked_);
    }

    VirtualServer server_;
    XSession session_;
    Rect output_;
    Point origin_; // of the client area on the screen
    // Where the pointer rests: off the compositor's output, and beside the window once found.
    inline static constexpr Point kParked{1590, 990};
    Point parked_ = kParked;
};

TEST_F(ScaledWaylandDesktop, DrawsAtTheOutputsResolutionAndTakesInputThere) {
    EndProgram();
    std::string error;
    ASSERT_TRUE(server_.Start(1600, 1000, &error)) << error;
    ASSERT_TRUE(session_.Open(server_.Display()));
    x_ = &session_;
    x_->MoveTo(kParked);

    const Size scaled{kWindow.width * kScale, kWindow.height * kScale};
    std::optional<Picture> drawn1, drawn2;
    ASSERT_NO_FATAL_FAILURE(XShot({}, {kWindow.width, kWindow.height}, &drawn1));
    ASSERT_NO_FATAL_FAILURE(XShot({"QT_SCALE_FACTOR=2"}, scaled, &drawn2));

    // The heading, with room around it.
    const Rect heading{5 * kScale, 5 * kScale, 200 * kScale, 35 * kScale};
    {
        // The 2 x heading is no 1 x one enlarged: the comparison below tells the two apart.
        std::vector<Rgb> pixels;
        for (int y = 0; y < scaled.height; ++y)
            for (int x = 0; x < scaled.width; ++x)
                pixels.push_back(drawn1->At(x / kScale, y / kScale));
        const Picture enlarged({0, 0, scaled.width, scaled.height}, std::move(pixels));
        ASSERT_GT(Differing(*drawn2, heading, enlarged, {0, 0}), 1000);
    }

    NestedWayland compositor;
    ASSERT_TRUE(compositor.Start(server_.Display(), 780, 440, kScale, &error)) << error;
    std::optional<XSession::Window> output;
    ASSERT_TRUE(PollUntil(kStart, [&] {
        return (output = x_->FindWindow(NestedWayland::kOutputTitle)).has_value();
    })) << "the compositor's output did not come up";
    const std::optional<Rect> outputArea = x_->Area(*output);
    ASSERT_TRUE(outputArea);
    output_ = *outputArea;
    ASSERT_TRUE(x_->Focus(*output)) << "cannot give the compositor the keyboard";

    TempDir dir;
    ASSERT_TRUE(dir.Make("mivelo-nested-program", &error)) << error;
    const std::string errors = dir.Path() + "/stderr";
    std::vector<std::string> env = compositor.Environment();
    env.insert(env.end(), {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM"});
    Process::Setup setup;
    setup.env = env;
    setup.errorFile = errors;
    ASSERT_TRUE(program_.Start(setup, &error)) << error;

    // Found once drawn and still, wherever the compositor put it.
    std::optional<Point> found;
    std::optional<Picture> last;
    PollUntil(kStart, [&] {
        Picture now = Output();
        const bool settled = last && now == *last;
        last = std::move(now);
        return settled && (found = Find(*last, *drawn2, kAqua)).has_value();
    });
    ASSERT_TRUE(found) << "the window's 2 x drawing is not on the compositor's output; the program said:\n"
                       << FileText(errors);
    EXPECT_FALSE(x_->FindWindow("Form1")) << "a window came up on the X display";
    origin_ = {output_.x + found->x, output_.y + found->y};
    // The compositor draws its pointer wherever the pointer last was on its output: from now on
    // it rests there beside the window, in the wider of the two margins, and the window is read
    // again.
    const int leftMargin = found->x, rightMargin = output_.width - found->x - scaled.width;
    parked_ = {output_.x + (leftMargin > rightMargin ? leftMargin / 4 : output_.width - rightMargin * 3 / 4),
               origin_.y + scaled.height / 2};
    x_->MoveTo(parked_);
    const Picture shot = Settled(kReact, [&] { return Output(); });
    EXPECT_EQ(Differing(*drawn2, heading, shot, *found), 0)
        << "the heading's pixels differ from the 2 x drawing";
    EXPECT_EQ(Differing(*drawn2, {0, 0, scaled.width, scaled.height}, shot, *found), 0)
        << "the window's pixels differ from the 2 x drawing";

    // Open, a palette pick, a typed value.
    Click(kLigaSeletor);
    ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the panel did not open";
    Click(InPanel(kCorBas + Point{24, 8}));
    EXPECT_EQ(SeenAt(InPanel(kInkInside), kNavy), kNavy);
    Click(InPanel(kEdtGreen));
    x_->Tap(Key::End);
    for (int i = 0; i < 4; ++i)
        x_->Tap(Key::BackSpace);
    ASSERT_TRUE(x_->Type("77"));
    x_->Tap(Key::Return);
    const Rgb ink{0, 77, 128};
    EXPECT_EQ(SeenAt(InPanel(kInkInside), ink), ink);

    // The panel follows its title bar by the pointer's movement, in logical pixels.
    const Point move{-120, -40};
    const Point grab = InPanel(Point{150, 10});
    x_->MoveTo(At(grab));
    x_->Press(kLeft);
    for (int step = 1; step <= 4; ++step) {
        x_->MoveTo(At(grab + Point{move.x * step / 4, move.y * step / 4}));
        PauseBriefly();
    }
    x_->Release(kLeft);
    x_->MoveTo(parked_);
    const Point panel = kPanelAt + move;
    EXPECT_EQ(SeenAt(panel + kInBarCor, kTeal), kTeal) << "the panel did not follow its title bar";
    EXPECT_EQ(SeenAt(panel + kInkInside, ink), ink);

    // OK paints the test text; the panel opens again where it was left and its close mark closes it.
    const Rgb face = drawn1->At(kBlank);
    const Point inPalette = panel + kCorBas + Point{40, 40}; // on the window's plain face when closed
    Click(panel + kOkCor);
    EXPECT_EQ(SeenAt(inPalette, face), face) << "OK did not close the panel";
    EXPECT_EQ(SeenAt({kLabTest.x + 1, kLabTest.y + 1}, kWhite), kWhite) << "the test text's paper";
    const Rect text{origin_.x + kLabTest.x * kScale, origin_.y + kLabTest.y * kScale, kLabTest.width * kScale,
                    kLabTest.height * kScale};
    EXPECT_GT(ShotOf(text).Count({0, 0, text.width, text.height}, ink), 1000) << "the test text's ink";
    Click(kLigaSeletor);
    EXPECT_EQ(SeenAt(panel + kInBarCor, kTeal), kTeal) << "the panel did not open again";
    EXPECT_NE(SeenAt(inPalette, face, 0ms), face) << "the palette is not where the panel was left";
    Click(panel + kFecCor);
    EXPECT_EQ(SeenAt(inPalette, face), face) << "the close mark did not close the panel";

    EXPECT_FALSE(Ended()) << "the program ended, wait status " << program_.ExitStatus().value_or(0);
    EXPECT_EQ(FileText(errors), "");
    program_.End();
    x_ = gX;
}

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
                                     "GTK_THEME",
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

// The program on a desktop of the scenario's own: its home with the desktop's settings files, and
// the settings daemon that GNOME and Xfce run.
class OnADesktop : public RealWindow {
protected:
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

    // Ends the daemon and waits until its settings have left the display.
    void StopSettingsDaemon(Process* daemon) {
        if (!daemon->Running())
            return;
        daemon->Kill();
        EXPECT_TRUE(PollUntil(kReact, [&] { return SettingsOwner() == None; }))
            << "the settings daemon's settings stayed on the display";
    }

    ::Window SettingsOwner() {
        return XGetSelectionOwner(x_->Handle(), XInternAtom(x_->Handle(), "_XSETTINGS_S0", False));
    }

    DesktopHome home_;
};

class DesktopFont : public OnADesktop, public testing::WithParamInterface<DesktopFontCase> {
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
        StopSettingsDaemon(&daemon);
    }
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

// The colour schemes users pick, dark and light, through the channels their desktops hand them to
// Qt programs: qt6ct's settings file; GTK's dark Adwaita through Qt's GTK theme, asked for in the
// environment, in GTK's settings file or by GNOME's settings daemon; and KDE's Breeze Dark colours,
// which Qt's KDE theme reads from KDE's settings. On a face that black
// captions cannot be read on, the window shows the very pixels it shows where no theme sets a
// scheme; on any other it takes the scheme's face. Either way every caption drawn in black, the
// test text and the boxes' values stand at least 4.5 : 1 against what is drawn behind them (the
// heading's aqua and the author line's yellow, laid out for the light face, aside, as are the gray
// captions of the value rows, which no face gives 4.5 : 1: gray on white is 3.9 : 1).
struct DesktopSchemeCase {
    const char* name;
    std::vector<std::string> env; // the desktop's, besides its home
    const char* file;             // under XDG_CONFIG_HOME, or none
    std::string settings;         // the file's text
    Channel channel;              // read by the program, or published by a settings daemon
    std::optional<Rgb> face;      // the scheme's face where the window shows it; none: Qt's own
};

std::ostream& operator<<(std::ostream& os, const DesktopSchemeCase& c) {
    return os << c.name;
}

// qt6ct's settings with one of its own colour schemes.
std::string Qt6ctScheme(const std::string& scheme) {
    return "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/" + scheme +
           ".conf\ncustom_palette=true\nstyle=Fusion\n";
}

// The places of the window's black texts with the panel open, in the client area.
const struct {
    const char* what;
    Rect area;
} kBlackTexts[] = {
    {"test text", kLabTest},
    {"Liga Seletor", {12, 92, 82, 12}},
    {"first credit line", {10, 235, 150, 14}},
    {"second credit line", {10, 250, 130, 14}},
    {"OK!", InPanel(Rect{12, 97, 32, 16})},
    {"red box", InPanel(Rect{126, 29, 24, 12})},
    {"green box", InPanel(Rect{126, 44, 24, 12})},
    {"blue box", InPanel(Rect{126, 59, 24, 12})},
    {"title bar's caption, white on teal", InPanel(Rect{21, 6, 120, 13})},
};

// The contrast of the pixel that stands out most from an area's most common colour.
double Legibility(const Picture& shot, Rect area, Rgb* background) {
    const auto colour = [](Rgb c) { return RGBColor(c.r, c.g, c.b); };
    *background = ReadText(shot, area, kBlack, kWhite).mostCommon;
    double best = 1;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            best = std::max(best, ContrastRatio(colour(*background), colour(shot.At(x, y))));
    return best;
}

// Every black text of the shot stands out from what lies behind it.
void ExpectBlackTextsReadable(const Picture& shot) {
    for (const auto& text : kBlackTexts) {
        Rgb background;
        EXPECT_GE(Legibility(shot, text.area, &background), 4.5) << text.what << " on " << background;
    }
}

// The first pixel where two shots of the window differ, and how many do.
std::string Difference(const Picture& a, const Picture& b) {
    int differing = 0;
    Point first{-1, -1};
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y) && differing++ == 0)
                first = {x, y};
    std::ostringstream out;
    out << differing << " pixels differ, the first at " << first;
    return differing == 0 ? std::string() : out.str();
}

class DesktopScheme : public OnADesktop, public testing::WithParamInterface<DesktopSchemeCase> {
protected:
    // The window with its panel open, on the scenario's home with the desktop's settings.
    Picture ShotOn(const std::vector<std::string>& desktop) {
        EndProgram();
        StartProgram(home_.Environment(desktop));
        if (HasFatalFailure())
            return Shot();
        OpenPanel();
        return SettledShot();
    }
};

TEST_P(DesktopScheme, KeepsEveryBlackTextReadable) {
    const DesktopSchemeCase& c = GetParam();
    std::string error;
    ASSERT_TRUE(home_.Make(&error)) << error;
    const Picture plain = ShotOn({});
    ASSERT_FALSE(HasFatalFailure());
    Process daemon;
    if (c.file != nullptr) {
        const std::filesystem::path file = home_.Write(c.file, c.settings);
        if (c.channel == Channel::SettingsDaemon) {
            ASSERT_NO_FATAL_FAILURE(StartSettingsDaemon(file, &daemon));
        }
    }
    const Picture shot = ShotOn(c.env);
    ASSERT_FALSE(HasFatalFailure());
    if (c.face) {
        EXPECT_EQ(shot.At(kBlank), *c.face) << "the window's face";
        EXPECT_EQ(shot.At(kLabTest.x + kLabTest.width - 1, kLabTest.y), *c.face)
            << "the test text's background";
        EXPECT_EQ(shot.At(InPanel(Point{297, 12})), *c.face) << "the panel's face beside its title bar";
        EXPECT_EQ(shot.At(InPanel(Point{180, 80})), *c.face) << "the panel's face below its bars";
    } else {
        EXPECT_EQ(Difference(shot, plain), "")
            << "the window differs from the one drawn where no theme sets a scheme";
    }
    ExpectBlackTextsReadable(shot);
    EndProgram();
    StopSettingsDaemon(&daemon);
}

const std::vector<std::string> kGtk{"QT_QPA_PLATFORMTHEME=gtk3"};
const DesktopSchemeCase kDesktopSchemeCases[] = {
    {"Qt6ctDarker", kQt6ct, "qt6ct/qt6ct.conf", Qt6ctScheme("darker"), kFile, std::nullopt},
    {"GtkAdwaitaDarkInTheEnvironment",
     {"QT_QPA_PLATFORMTHEME=gtk3", "GTK_THEME=Adwaita:dark"},
     nullptr,
     "",
     kFile,
     std::nullopt},
    {"GtkPreferDarkInGtksSettings", kGtk, "gtk-3.0/settings.ini",
     "[Settings]\ngtk-application-prefer-dark-theme=1\n", kFile, std::nullopt},
    {"GnomeAdwaitaDarkFromTheSettingsDaemon",
     {"QT_QPA_PLATFORMTHEME=gtk3", "XDG_CURRENT_DESKTOP=GNOME"},
     "xsettingsd.conf",
     "Net/ThemeName \"Adwaita-dark\"\n",
     Channel::SettingsDaemon,
     std::nullopt},
    {"KdeBreezeDark", kKde, "kdeglobals",
     "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n"
     "[Colors:Window]\nBackgroundNormal=42,46,50\nForegroundNormal=252,252,252\n"
     "[Colors:View]\nBackgroundNormal=27,30,32\nForegroundNormal=252,252,252\n",
     kFile, std::nullopt},
    {"Qt6ctSand", kQt6ct, "qt6ct/qt6ct.conf", Qt6ctScheme("sand"), kFile, Rgb{255, 255, 220}},
    {"Qt6ctDuskMidGray", kQt6ct, "qt6ct/qt6ct.conf", Qt6ctScheme("dusk"), kFile, Rgb{127, 127, 127}},
};

INSTANTIATE_TEST_SUITE_P(Schemes, DesktopScheme, testing::ValuesIn(kDesktopSchemeCases),
                         [](const testing::TestParamInfo<DesktopSchemeCase>& p) {
                             return std::string(p.param.name);
                         });

// The user picks another scheme in qt6ct while the window is open, a dark one and then the light
// one again: the window follows both ways, its panel open, as if it had started on each. (qt6ct
// reads its settings again a few seconds after its folder changes, as its tool's saving changes it.)
TEST_F(OnADesktop, FollowsASchemeChangeWhileOpen) {
    std::string error;
    ASSERT_TRUE(home_.Make(&error)) << error;
    EndProgram();
    ASSERT_NO_FATAL_FAILURE(StartProgram(home_.Environment({})));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture plain = SettledShot();
    EndProgram();

    const auto pick = [&](const std::string& scheme) {
        const std::filesystem::path saved = home_.Write("qt6ct/qt6ct.conf.new", Qt6ctScheme(scheme));
        std::filesystem::rename(saved, saved.parent_path() / "qt6ct.conf");
    };
    pick("sand");
    ASSERT_NO_FATAL_FAILURE(StartProgram(home_.Environment(kQt6ct)));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture sand = SettledShot();
    ASSERT_EQ(sand.At(kBlank), (Rgb{255, 255, 220}));

    constexpr auto kReread = 15s;
    pick("darker");
    EXPECT_TRUE(PollUntil(kReread, [&] { return Shot() == plain; }))
        << "on the dark scheme: " << Difference(SettledShot(), plain);
    ExpectBlackTextsReadable(Shot());
    pick("sand");
    EXPECT_TRUE(PollUntil(kReread, [&] { return Shot() == sand; }))
        << "back on the light scheme: " << Difference(SettledShot(), sand);
}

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

// A desktop that asks Qt programs to use its portal's theme, for the portal's file dialogs. The
// program opens no files; with a portal that answers nothing, it starts as quickly as without
// that theme and looks the same.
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
    std::chrono::steady_clock::duration plainStart{}, portalStart{};
    std::optional<Picture> plain, shot;
    ASSERT_NO_FATAL_FAILURE(started(&plainStart, &plain));
    env.back() = "QT_QPA_PLATFORMTHEME=xdgdesktopportal";
    ASSERT_NO_FATAL_FAILURE(started(&portalStart, &shot));

    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    EXPECT_LT(portalStart, plainStart + 3s)
        << "the window took " << duration_cast<milliseconds>(portalStart).count() << " ms to come up, "
        << duration_cast<milliseconds>(plainStart).count() << " ms without the portal's theme";
    EXPECT_TRUE(*shot == *plain) << "the window looks otherwise with the portal's theme";
}

} // namespace
} // namespace realwindow
