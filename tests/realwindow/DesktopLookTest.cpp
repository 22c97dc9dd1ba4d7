// The program with the fonts and colour schemes that KDE, GNOME, Xfce and qt6ct hand Qt programs,
// through their settings files and settings daemons.

#include "Contrast.h"
#include "DesktopHome.h"
#include "RealWindowFixture.h"

#include <sstream>

namespace realwindow {
namespace {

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

} // namespace
} // namespace realwindow
