// The built program as a user meets it: started in a virtual X server of the suite's own, driven
// by pointer and keys injected through XTEST, and judged only by what its window shows on the
// screen. Each scenario gets a fresh program.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <thread>

#include "Pictures.h"
#include "Selection.h"
#include "TestBus.h"
#include "TestLocale.h"
#include "VirtualServer.h"
#include "WindowPoints.h"
#include "XSession.h"

// Last: Xlib's macros would clash with the declarations above.
#include <X11/Xlib.h>
#include <dbus/dbus.h>

namespace {

using namespace std::chrono_literals;
using namespace xsupport;
using namespace windowpoints;
using windowpoints::InPanel; // beside the one for rectangles below

constexpr Rgb kUnread{-1, -1, -1}; // stands for pixels that could not be read

// The window, in client-area coordinates.
constexpr Rect kWindow{199, 100, 509, 273};   // on the screen, with no window manager to move it
constexpr Rect kLabTestTop{250, 40, 231, 35}; // the test text's two lines
constexpr Rect kLabTestBottom{250, 75, 231, 36};
constexpr Rect kPanel{177, 130, 304, 122};

// Inside the selector panel, relative to its top-left corner.
constexpr Rect kInkSwatch{100, 92, 26, 23};

constexpr int kLeft = 1, kMiddle = 2, kRight = 3;

Rect InPanel(Rect r) {
    return {kPanelAt.x + r.x, kPanelAt.y + r.y, r.width, r.height};
}

// What a rectangle holds when text of one colour is drawn on a flat background of another. Text
// edges are smoothed, so besides the two colours themselves there are pixels between them, each a
// mix of the two in one proportion for all channels (within 2 for rounding). Anything else is a
// stray: a third colour that has no business there.
struct TextPixels {
    int ink = 0;        // pixels of exactly the text colour
    int strays = 0;     // pixels that are no mix of the two colours
    double deepest = 0; // the largest share of text colour in any pixel, 0..1
    Rgb mostCommon = kUnread;
    Point firstStray{-1, -1};
};

std::ostream& operator<<(std::ostream& os, const TextPixels& t) {
    return os << "ink pixels " << t.ink << ", strays " << t.strays << " (first at " << t.firstStray
              << "), deepest " << t.deepest << ", most common " << t.mostCommon;
}

TextPixels ReadText(const Picture& shot, Rect r, Rgb background, Rgb ink) {
    TextPixels t;
    std::map<std::array<int, 3>, int> counts;
    const std::array<int, 3> bg{background.r, background.g, background.b};
    const std::array<int, 3> fg{ink.r, ink.g, ink.b};
    std::size_t widest = 0;
    for (std::size_t c = 1; c < 3; ++c)
        if (std::abs(fg[c] - bg[c]) > std::abs(fg[widest] - bg[widest]))
            widest = c;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const Rgb p = shot.At(x, y);
            const std::array<int, 3> v{p.r, p.g, p.b};
            ++counts[v];
            if (p == ink)
                ++t.ink;
            const double share = fg[widest] == bg[widest] ? 0.0
                                                          : static_cast<double>(v[widest] - bg[widest]) /
                                                                (fg[widest] - bg[widest]);
            bool stray = share < -0.01 || share > 1.01;
            for (std::size_t c = 0; c < 3; ++c)
                stray = stray || std::abs(v[c] - (bg[c] + share * (fg[c] - bg[c]))) > 2.0;
            if (stray && t.strays++ == 0)
                t.firstStray = {x, y};
            if (!stray)
                t.deepest = std::max(t.deepest, share);
        }
    int best = 0;
    for (const auto& [colour, n] : counts)
        if (n > best) {
            best = n;
            t.mostCommon = {colour[0], colour[1], colour[2]};
        }
    return t;
}

// One virtual X server for the whole test program, and the suite's connection to it.
VirtualServer* gServer = nullptr;
XSession* gX = nullptr;

// The first scenario starts the server, so that a server that cannot start fails that scenario:
// a failing environment set-up would only mark every scenario skipped, which ctest passes.
class XServerEnvironment : public ::testing::Environment {
public:
    void Start() {
        if (attempted_)
            return;
        attempted_ = true;
        server_ = std::make_unique<VirtualServer>();
        std::string error;
        ASSERT_TRUE(server_->Start(1024, 768, &error)) << error;
        session_ = std::make_unique<XSession>();
        ASSERT_TRUE(session_->Open(server_->Display()))
            << "cannot connect to " << server_->Display() << " or it lacks XTEST";
        gServer = server_.get();
        gX = session_.get();
    }

    void TearDown() override {
        gX = nullptr;
        gServer = nullptr;
        session_.reset(); // the connection goes before the server it talks to
        if (server_)
            server_->Stop();
    }

private:
    bool attempted_ = false;
    std::unique_ptr<VirtualServer> server_;
    std::unique_ptr<XSession> session_;
};
XServerEnvironment* gEnvironment = nullptr;

// A Wayland compositor of the scenario's own, headless, listening in a runtime folder of its own.
class WaylandCompositor {
public:
    ~WaylandCompositor() {
        compositor_.Kill();
        if (!runtimeDir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(runtimeDir_, ec);
        }
    }

    bool Start(std::string* error) {
        char dir[] = "/tmp/mivelo-wayland-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            *error = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        runtimeDir_ = dir;
        Process::Setup setup;
        setup.env = {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY", "DISPLAY"};
        setup.outputFile = runtimeDir_ + "/weston.log";
        if (!compositor_.Start("weston",
                               {"--backend=headless-backend.so", "--no-config", "--socket=" + kSocket,
                                "--width=1024", "--height=768", "--idle-time=0"},
                               setup, error))
            return false;
        const std::string socket = runtimeDir_ + "/" + kSocket;
        if (!PollUntil(kStart, [&] { return std::filesystem::exists(socket); })) {
            *error = "the compositor made no socket " + socket;
            return false;
        }
        return true;
    }

    // What a program of a Wayland desktop finds in its environment.
    std::vector<std::string> Environment() const {
        return {"WAYLAND_DISPLAY=" + kSocket, "XDG_RUNTIME_DIR=" + runtimeDir_, "XDG_SESSION_TYPE=wayland"};
    }

private:
    inline static const std::string kSocket = "mivelo-wayland-0";
    std::string runtimeDir_;
    Process compositor_;
};

// The input method daemon of a desktop that types through one (the default on several Debian
// desktops), with a home of its own and no session bus: the program reaches it through the address
// file it writes.
class InputMethodDaemon {
public:
    ~InputMethodDaemon() {
        daemon_.Stop(3s);
        if (!home_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(home_, ec);
        }
    }

    bool Start(const std::string& display, std::string* error) {
        char dir[] = "/tmp/mivelo-ibus-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            *error = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        home_ = dir;
        Process::Setup setup;
        setup.env = {"DISPLAY=" + display,
                     "HOME=" + home_,
                     "XDG_CONFIG_HOME=" + home_,
                     "XDG_CACHE_HOME=" + home_,
                     "XDG_RUNTIME_DIR=" + home_,
                     "IBUS_ADDRESS_FILE=" + AddressFile(),
                     "IBUS_ADDRESS",
                     "QT_IM_MODULE"};
        setup.outputFile = home_ + "/ibus.log";
        if (!daemon_.Start("ibus-daemon",
                           {"--panel=disable", "--emoji-extension=disable", "--config=disable"}, setup,
                           error))
            return false;
        if (!PollUntil(kStart, [&] { return !Address().empty(); })) {
            *error = "the input method daemon wrote no address to " + AddressFile();
            return false;
        }
        return true;
    }

    // What a program of such a desktop finds in its environment.
    std::vector<std::string> Environment() const {
        return {"QT_IM_MODULE=ibus", "IBUS_ADDRESS_FILE=" + AddressFile(), "IBUS_ADDRESS",
                "IBUS_ENABLE_SYNC_MODE"};
    }

    // Whether a program's input context has the daemon's focus, which it takes when the focus
    // enters one of the program's text boxes.
    bool HasFocusedClient() {
        const std::string reply = home_ + "/reply";
        std::filesystem::remove(reply);
        Process send;
        Process::Setup setup;
        setup.outputFile = reply;
        std::string error;
        if (!send.Start("dbus-send",
                        {"--address=" + Address(), "--print-reply", "--dest=org.freedesktop.IBus",
                         "/org/freedesktop/IBus", "org.freedesktop.IBus.CurrentInputContext"},
                        setup, &error))
            return false;
        if (!send.Wait(kReact))
            return false;
        std::ifstream in(reply);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("/org/freedesktop/IBus/InputContext_") != std::string::npos;
    }

private:
    std::string AddressFile() const { return home_ + "/address"; }

    std::string Address() const {
        std::ifstream in(AddressFile());
        const std::string key = "IBUS_ADDRESS=";
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key, 0) == 0)
                return line.substr(key.size());
        return {};
    }

    std::string home_;
    Process daemon_;
};

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gEnvironment->Start());
        ASSERT_NE(gX, nullptr) << "the X server did not start (see the first scenario)";
        x_ = gX;
        Park();
        ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    }

    // Starts the program with these variables on top of the display's, and waits until its
    // window is drawn and has the keyboard.
    void StartProgram(const std::vector<std::string>& env) {
        // The X platform unless the scenario sets or removes QT_QPA_PLATFORM itself.
        std::vector<std::string> all{"DISPLAY=" + gServer->Display()};
        if (std::none_of(env.begin(), env.end(),
                         [](const std::string& e) { return e.substr(0, e.find('=')) == "QT_QPA_PLATFORM"; }))
            all.emplace_back("QT_QPA_PLATFORM=xcb");
        all.insert(all.end(), env.begin(), env.end());
        std::string error;
        ASSERT_TRUE(program_.Start(MIVELO_PROGRAM, {}, all, -1, &error)) << error;

        const bool found = PollUntil(kStart, [&] {
            window_ = x_->FindWindow("Form1");
            return window_.has_value() || Ended();
        });
        ASSERT_FALSE(exitStatus_) << "the program ended at start, wait status " << exitStatus_.value_or(0);
        ASSERT_TRUE(found && window_) << "no viewable window titled Form1 came up";
        auto area = x_->Area(*window_);
        ASSERT_TRUE(area);
        area_ = *area;
        // Checked before anything is read from it: a scaled window would reach off the screen.
        ASSERT_EQ((Point{area_.width, area_.height}), (Point{kWindow.width, kWindow.height}))
            << "the window is not the layout's size";

        // Drawn: the client area no longer shows the black root behind it, and holds still.
        std::optional<Picture> last;
        const bool drawn = PollUntil(kStart, [&] {
            auto now = x_->Grab(area_);
            const bool settled = now && last && *now == *last && now->At(kBlank) != kBlack;
            last = std::move(now);
            return settled;
        });
        ASSERT_TRUE(drawn) << "the window was not drawn";

        // No window manager runs, so the suite gives the window the keyboard itself.
        ASSERT_TRUE(x_->Focus(*window_)) << "cannot give the window the input focus";
    }

    void TearDown() override {
        if (x_ == nullptr)
            return;
        x_->ReleaseButtons();
        EndProgram();
    }

    void EndProgram() {
        program_.Kill();
        if (window_)
            PollUntil(kReact, [&] { return !x_->FindWindow("Form1"); });
        window_.reset();
        exitStatus_.reset();
    }

    bool Ended() {
        if (!exitStatus_)
            exitStatus_ = program_.Wait(0ms);
        return exitStatus_.has_value();
    }

    // The pointer rests off the window, out of the way of what is read from the screen.
    void Park() { x_->MoveTo({1000, 740}); }

    Point OnScreen(Point client) const { return {area_.x + client.x, area_.y + client.y}; }

    Picture Shot() { return ShotOf(area_); }

    // The window once two shots in a row agree.
    Picture SettledShot() {
        Picture last = Shot();
        PollUntil(kReact, [&] {
            PauseBriefly();
            Picture now = Shot();
            const bool same = now == last;
            last = std::move(now);
            return same;
        });
        return last;
    }

    // The pixels of a screen area; all kUnread when they cannot be read.
    Picture ShotOf(Rect screenArea) {
        if (auto shot = x_->Grab(screenArea))
            return *shot;
        ADD_FAILURE() << "cannot read the screen's pixels";
        return Picture(
            screenArea,
            std::vector<Rgb>(static_cast<std::size_t>(screenArea.width * screenArea.height), kUnread));
    }

    // The colour at a point once it has become want, or the last one seen when time ran out.
    Rgb SeenAt(Point client, Rgb want, std::chrono::milliseconds timeout = kReact) {
        Rgb seen = kUnread;
        PollUntil(timeout, [&] {
            seen = Shot().At(client);
            return seen == want;
        });
        return seen;
    }

    void Click(Point client, int button = kLeft) {
        x_->MoveTo(OnScreen(client));
        x_->Press(button);
        x_->Release(button);
        Park();
    }

    void OpenPanel() {
        Click(kLigaSeletor);
        ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal) << "the panel did not open";
    }

    Rgb Ink(Rgb want) { return SeenAt(InPanel(kInkInside), want); }
    Rgb Paper(Rgb want) { return SeenAt(InPanel(kPaperInside), want); }

    // Clicks into a box and replaces its text by typing; the box keeps its caret where the click
    // put it, so End and enough BackSpaces empty it first.
    void TypeInto(Point box, const std::string& text) {
        Click(InPanel(box));
        x_->Tap(Key::End);
        for (int i = 0; i < 4; ++i)
            x_->Tap(Key::BackSpace);
        ASSERT_TRUE(x_->Type(text)) << "the keyboard map has no key for some of \"" << text << "\"";
    }

    // Drags the panel at panel by its title bar, in a few steps as a hand moves, then exactly
    // onto the target.
    void DragTitleBar(Point panel, Point move) {
        const Point grab = panel + Point{150, 10};
        x_->MoveTo(OnScreen(grab));
        x_->Press(kLeft);
        for (int step = 1; step <= 4; ++step) {
            x_->MoveTo(OnScreen(grab + Point{move.x * step / 4, move.y * step / 4}));
            PauseBriefly();
        }
        x_->Release(kLeft);
        Park();
    }

    // The panel's pixels with its top-left corner at panel.
    Picture PanelShot(Point panel) {
        return ShotOf({area_.x + panel.x, area_.y + panel.y, kPanel.width, kPanel.height});
    }

    // Waits until no pixel of the panel's place differs from the window's background.
    bool PanelGone(Rgb background) {
        return PollUntil(kReact,
                         [&] { return Shot().Count(kPanel, background) == kPanel.width * kPanel.height; });
    }

    // Once the test text's background has become paper: both lines show ink on paper, nothing else.
    void ExpectTestTextIn(Rgb ink, Rgb paper) {
        PollUntil(kReact, [&] { return Shot().At(kLabTest.x, kLabTest.y) == paper; });
        const Picture shot = Shot();
        for (const Rect line : {kLabTestTop, kLabTestBottom}) {
            const TextPixels text = ReadText(shot, line, paper, ink);
            EXPECT_EQ(text.mostCommon, paper) << text;
            EXPECT_EQ(text.strays, 0) << text;
            EXPECT_GE(text.ink, 200) << text;
        }
    }

    XSession* x_ = nullptr;
    Process program_;
    std::optional<XSession::Window> window_;
    std::optional<int> exitStatus_;
    Rect area_;
};

TEST_F(RealWindow, StartsUpAsForm1WithItsLabelsAndNoPanel) {
    EXPECT_EQ(x_->WmName(*window_), "Form1");
    EXPECT_EQ(x_->NetWmName(*window_), "Form1");
    // Minimised, the window is named after the application.
    EXPECT_EQ(x_->WmIconName(*window_), "Mivelo");
    EXPECT_EQ(x_->NetWmIconName(*window_), "Mivelo");
    const std::vector<std::pair<int, int>> icon{{32, 32}};
    EXPECT_EQ(x_->IconSizes(*window_), icon) << "the window carries the 32 x 32 application icon";
    EXPECT_EQ(area_.width, kWindow.width);
    EXPECT_EQ(area_.height, kWindow.height);
    EXPECT_EQ((Point{area_.x, area_.y}), (Point{kWindow.x, kWindow.y}));

    const Picture shot = Shot();
    const Rgb background = shot.At(kBlank);

    struct Case {
        const char* label;
        Rect where;
        Rgb colour;
        int minInk; // small text is too thin to have pixels of pure colour
    };
    const Case cases[] = {
        {"Label1", {10, 10, 230, 30}, kAqua, 200},
        {"Label2", {10, 45, 150, 20}, kYellow, 50},
        {"Label3", {10, 235, 200, 14}, kBlack, 0},
        {"Label4", {10, 250, 200, 14}, kBlack, 0},
        {"LabTest, first line", kLabTestTop, kBlack, 200},
        {"LabTest, second line", kLabTestBottom, kBlack, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TextPixels text = ReadText(shot, c.where, background, c.colour);
        EXPECT_EQ(text.mostCommon, background) << "the label's background is not the window's";
        EXPECT_EQ(text.strays, 0) << text;
        if (c.minInk > 0) {
            EXPECT_GE(text.ink, c.minInk) << text;
        }
        EXPECT_GT(text.deepest, 0.8) << "no text in the label's colour: " << text;
    }

    EXPECT_EQ(shot.Count(kPanel, background), kPanel.width * kPanel.height) << "the panel shows at start";
}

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
    ~DesktopHome() {
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    bool Make(std::string* error) {
        char dir[] = "/tmp/mivelo-home-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            *error = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        dir_ = dir;
        return true;
    }

    const std::filesystem::path& Dir() const { return dir_; }
    std::filesystem::path Config() const { return dir_ / ".config"; }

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
        std::vector<std::string> env{"HOME=" + dir_.string(),
                                     "XDG_CONFIG_HOME=" + Config().string(),
                                     "XDG_CONFIG_DIRS=" + (dir_ / "etc").string(),
                                     "KDEHOME",
                                     "QT_QPA_PLATFORMTHEME",
                                     "XDG_CURRENT_DESKTOP"};
        env.insert(env.end(), desktop.begin(), desktop.end());
        return env;
    }

private:
    std::filesystem::path dir_;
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

TEST_F(RealWindow, LigaSeletorOpensThePanelOnReleaseWithBlackInkOnWhitePaper) {
    const Rgb background = Shot().At(kBlank);

    x_->MoveTo(OnScreen(kLigaSeletor));
    x_->Press(kLeft);
    EXPECT_EQ(SeenAt(InPanel(kInBarCor), kTeal, 300ms), background) << "the press alone opened the panel";
    x_->Release(kLeft);
    Park();
    ASSERT_EQ(SeenAt(InPanel(kInBarCor), kTeal), kTeal);
    EXPECT_EQ(Ink(kBlack), kBlack);
    EXPECT_EQ(Paper(kWhite), kWhite);

    // The title bar is exactly where the panel puts it: its top-left corner is the first teal
    // pixel on the window, and it ends at its width.
    const Picture shot = Shot();
    EXPECT_EQ(shot.First(kTeal), InPanel(kBarCorAt));
    EXPECT_EQ(shot.At(InPanel(kBarCorAt + Point{kBarCorWidth - 1, 0})), kTeal);
    EXPECT_NE(shot.At(InPanel(kBarCorAt + Point{kBarCorWidth, 0})), kTeal);

    // The ink swatch's inside fills its box but for the one-pixel bevel: exactly so many black
    // pixels, from the corner just inside its top-left to the one just inside its bottom-right.
    const Rect swatch = InPanel(kInkSwatch);
    EXPECT_EQ(shot.Count(swatch, kBlack), (swatch.width - 2) * (swatch.height - 2));
    EXPECT_EQ(shot.At(swatch.x + 1, swatch.y + 1), kBlack);
    EXPECT_EQ(shot.At(swatch.x + swatch.width - 2, swatch.y + swatch.height - 2), kBlack);
}

TEST_F(RealWindow, PaletteClicksWithAnyButtonPickTheTableColour) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    struct Case {
        Point at; // in the palette picture; cells are 16 x 16
        int button;
        Rgb ink;
    };
    // Consecutive cases differ, so each shows its own pick. The picture's own mid tones are 132
    // and 198; the ink takes the table's values.
    const Case cases[] = {
        {{16, 0}, kLeft, {0, 0, 128}},       // navy, first column of its cell
        {{63, 20}, kRight, {192, 192, 192}}, // silver
        {{8, 40}, kLeft, {128, 128, 128}},   // gray
        {{47, 48}, kRight, {255, 255, 0}},   // yellow, first row of its cell
        {{31, 31}, kMiddle, {128, 0, 128}},  // purple, last pixel of its cell
        {{40, 20}, kLeft, {128, 128, 0}},    // olive
        {{20, 60}, kRight, {255, 0, 255}},   // fuchsia
        {{35, 10}, kLeft, {0, 128, 0}},      // green
        {{63, 63}, kLeft, {255, 255, 255}},  // white, the last pixel
        {{50, 40}, kMiddle, {0, 255, 255}},  // aqua
        {{0, 0}, kRight, {0, 0, 0}},         // black, the first pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "palette point " << c.at << ", button " << c.button);
        Click(InPanel(kCorBas + c.at), c.button);
        EXPECT_EQ(Ink(c.ink), c.ink);
    }
}

TEST_F(RealWindow, SpectrumClickPicksTheStoredPixel) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const QImage spectrum = SpectrumPicture();
    const struct {
        Point at;
        int button;
    } cases[] = {{{63, 32}, kLeft},   {{0, 0}, kRight},  {{20, 10}, kLeft},
                 {{40, 50}, kMiddle}, {{31, 63}, kLeft}, {{10, 36}, kRight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "spectrum point " << c.at);
        const QRgb stored = spectrum.pixel(c.at.x, c.at.y);
        const Rgb want{qRed(stored), qGreen(stored), qBlue(stored)};
        EXPECT_EQ(Shot().At(InPanel(kTruCor + c.at)), want) << "the spectrum is not shown as stored";
        Click(InPanel(kTruCor + c.at), c.button);
        EXPECT_EQ(Ink(want), want);
    }
}

// After a left press on a picture, a press of another button reaches that picture wherever the
// pointer is, with a position outside it; the palette then picks the nearest cell.
TEST_F(RealWindow, ASecondButtonDuringALeftHoldReachesThePictureHeld) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    x_->MoveTo(OnScreen(InPanel(kCorBas + Point{5, 5})));
    x_->Press(kLeft);
    ASSERT_EQ(Ink(kBlack), kBlack);
    // Over the spectrum: 260, 40 in the palette's coordinates, nearest cell column 3, row 2.
    x_->MoveTo(OnScreen(InPanel(kTruCor + Point{40, 40})));
    x_->Press(kRight);
    x_->Release(kRight);
    x_->Release(kLeft);
    Park();
    EXPECT_EQ(Ink(kAqua), kAqua);
}

TEST_F(RealWindow, SwapExchangesInkAndPaper) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kCorBas + Point{8, 56})); // red
    ASSERT_EQ(Ink(kRed), kRed);
    ASSERT_EQ(Paper(kWhite), kWhite);

    Click(InPanel(kGiroCor));
    EXPECT_EQ(Ink(kWhite), kWhite);
    EXPECT_EQ(Paper(kRed), kRed);

    Click(InPanel(kGiroCor));
    EXPECT_EQ(Ink(kRed), kRed);
    EXPECT_EQ(Paper(kWhite), kWhite);
}

TEST_F(RealWindow, ValueBarTroughClickAddsALargeStep) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_EQ(Ink(kBlack), kBlack);
    Click(InPanel(kBarRedTrough));
    EXPECT_EQ(Ink(Rgb{16, 0, 0}), (Rgb{16, 0, 0}));
    Click(InPanel(kBarGreTrough));
    EXPECT_EQ(Ink(Rgb{16, 16, 0}), (Rgb{16, 16, 0}));
    Click(InPanel(kBarRedTrough));
    EXPECT_EQ(Ink(Rgb{32, 16, 0}), (Rgb{32, 16, 0}));
}

// Typing into a box: also proves that the keyboard reaches the window.
enum class Commit { Enter, Tab };

struct TypedCase {
    const char* name;
    Point box;
    const char* text;
    Commit commit;
    Rgb ink;
};

std::ostream& operator<<(std::ostream& os, const TypedCase& c) {
    return os << c.name;
}

class TypedValue : public RealWindow, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValue, SetsTheInk) {
    const TypedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(c.box, c.text));
    x_->Tap(c.commit == Commit::Enter ? Key::Return : Key::Tab);
    EXPECT_EQ(Ink(c.ink), c.ink);
    EXPECT_EQ(Paper(kWhite), kWhite);
}

const TypedCase kTypedCases[] = {
    {"Red300CarriesIntoGreen", kEdtRed, "300", Commit::Enter, {44, 1, 0}},
    {"RedMinusOneIsWhite", kEdtRed, "-1", Commit::Enter, {255, 255, 255}},
    {"RedHexFF", kEdtRed, "$FF", Commit::Enter, {255, 0, 0}},
    {"Green200", kEdtGreen, "200", Commit::Enter, {0, 200, 0}},
    {"Blue128", kEdtBlue, "128", Commit::Enter, {0, 0, 128}},
    {"Red300ByTab", kEdtRed, "300", Commit::Tab, {44, 1, 0}},
    {"Green77ByTab", kEdtGreen, "77", Commit::Tab, {0, 77, 0}},
    {"Blue99ByTab", kEdtBlue, "99", Commit::Tab, {0, 0, 99}},
};

INSTANTIATE_TEST_SUITE_P(Boxes, TypedValue, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(RealWindow, OkCommitsATypedValueWithoutEnter) {
    const Rgb background = Shot().At(kBlank);
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "$FF"));
    Click(InPanel(kOkCor));
    ASSERT_TRUE(PanelGone(background)) << "OK did not hide the panel";
    ExpectTestTextIn(kRed, kWhite);
}

// A value typed into a box, the focus away to another program, then a click into a value bar:
// the click moves the focus while the window is inactive, and the typed value still counts first.
TEST_F(RealWindow, ClickIntoTheInactiveWindowCommitsTheTypedValueFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "$FF"));
    ASSERT_TRUE(x_->Unfocus());
    // Qt takes the window's activation away a short while after the focus leaves; the click must
    // come after that to test the inactive window.
    std::this_thread::sleep_for(400ms);
    Click(InPanel(kBarGreTrough));
    ASSERT_TRUE(x_->Focus(*window_));
    EXPECT_EQ(Ink(Rgb{255, 16, 0}), (Rgb{255, 16, 0}));
}

// On a desktop that types through an input method daemon, each key goes to the daemon and back
// before the box sees it, while a click goes straight to the window. Keys typed just before a
// click still act before it: the typed value reaches the box it was typed into and is committed,
// or lost, as the click decides.
TEST_F(RealWindow, KeysTypedThroughAnInputMethodActBeforeTheClickThatFollows) {
    EndProgram();
    InputMethodDaemon daemon;
    std::string error;
    ASSERT_TRUE(daemon.Start(gServer->Display(), &error)) << error;
    ASSERT_NO_FATAL_FAILURE(StartProgram(daemon.Environment()));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kEdtRed));
    ASSERT_TRUE(PollUntil(kReact, [&] { return daemon.HasFocusedClient(); }))
        << "the program does not type through the input method";

    const Rgb background = Shot().At(kBlank);
    // Into another box: the box left commits what was typed, the other box is untouched.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "42"));
    Click(InPanel(kEdtGreen));
    EXPECT_EQ(Ink(Rgb{42, 0, 0}), (Rgb{42, 0, 0}));

    // On the palette: the pick writes over the typed text, so leaving the box commits the pick's
    // blue. A step of the brightness bar, by keys alone, shows when the keys before it have acted.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtBlue, "99"));
    Click(InPanel(kCorBas + Point{24, 8})); // navy
    x_->Tap(Key::Tab);                      // to the brightness bar
    x_->Tap(Key::Right);
    EXPECT_EQ(Ink(Rgb{1, 1, 129}), (Rgb{1, 1, 129}));

    // On OK: the typed value is committed before the colours are applied.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "200"));
    Click(InPanel(kOkCor));
    ASSERT_TRUE(PanelGone(background)) << "OK did not hide the panel";
    ExpectTestTextIn({200, 1, 129}, kWhite);
}

// Values typed on the keyboards users own, set on the server while the window runs: layouts where
// digits need Shift, where "$" and "+" lie elsewhere, a second layout switched to while the box has
// the focus, dead keys, and the number pad with Num Lock on and off (off, its keys move the caret),
// each committed by the main Enter or the number pad's.
TEST_F(RealWindow, ValuesTypedOnOtherKeyboardsSetTheInk) {
    struct Case {
        const char* name;
        const char* layouts; // for setxkbmap -layout
        int group;           // locked once the box has the focus
        bool numLock;
        std::vector<std::string> keys; // each a keysym name (with a "_") for TapKeyOf, or text for Type
        const char* enter;
        int red;
    };
    const Case cases[] = {
        {"French, digits with Shift", "fr", 0, false, {"$80"}, "Return", 128},
        {"Portuguese", "pt", 0, false, {"$4B"}, "Return", 75},
        // A dead key that composes nothing with a digit, or with Enter, leaves no character.
        {"Portuguese, dead keys", "pt", 0, false, {"dead_tilde", "4", "dead_tilde"}, "Return", 4},
        {"Brazilian", "br", 0, false, {"+200"}, "KP_Enter", 200},
        {"US and French, switched to French in the box", "us,fr", 1, false, {"33"}, "Return", 33},
        {"number pad, Num Lock on", "us", 0, true, {"KP_1", "KP_9", "KP_0"}, "KP_Enter", 190},
        {"number pad, Num Lock off", "us", 0, false, {"5", "KP_7", "2"}, "KP_Enter", 25}, // 7 is Home
    };
    const auto setLayouts = [](const char* layouts) {
        Process setxkbmap;
        std::string error;
        if (!setxkbmap.Start("setxkbmap", {"-display", gServer->Display(), "-layout", layouts}, {}, -1,
                             &error))
            return false;
        const auto status = setxkbmap.Wait(kReact);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    };
    // The server is the whole test program's: the next scenario finds its keyboard as it was.
    struct Restore {
        XSession* x;
        bool (*setLayouts)(const char*);
        ~Restore() {
            x->LockGroup(0);
            x->LockNumLock(false);
            setLayouts("us");
        }
    } restore{x_, setLayouts};
    // Qt's own composing of dead keys, whatever input method the environment names.
    EndProgram();
    ASSERT_NO_FATAL_FAILURE(StartProgram({"QT_IM_MODULE=compose"}));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setLayouts(c.layouts)) << "setxkbmap -layout " << c.layouts << " failed";
        x_->LockNumLock(c.numLock);
        ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, ""));
        x_->LockGroup(c.group);
        for (const std::string& k : c.keys)
            ASSERT_TRUE(k.find('_') != std::string::npos ? x_->TapKeyOf(k) : x_->Type(k))
                << "no key for " << k;
        x_->LockGroup(0);
        ASSERT_TRUE(x_->TapKeyOf(c.enter));
        const Rgb ink{c.red, 0, 0};
        EXPECT_EQ(Ink(ink), ink);
    }
}

// Text moved the X way between the boxes and another program: its selection pasted with the middle
// button into a box with the focus or without it (the box takes the focus, as a click gives it),
// its clipboard pasted with Ctrl+V and Shift+Insert, each committed when the box is left or by
// Enter; and the text selected and copied in a box handed to the other program.
TEST_F(RealWindow, TextMovesBetweenTheBoxesAndAnotherProgram) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const auto withModifier = [&](Key modifier, auto press) {
        x_->KeyDown(modifier);
        const bool done = press();
        x_->KeyUp(modifier);
        return done;
    };
    enum class Paste { MiddleButton, CtrlV, ShiftInsert };
    struct Case {
        const char* name;
        const char* selection;
        const char* text; // what the other program offers
        Point box;
        const char* typed; // into the box first, or nothing to leave it as it was and unfocused
        Paste paste;
        Key commit;
        Rgb ink;
    };
    // The middle button puts the text at the point clicked, right of what the box shows.
    const Case cases[] = {
        {"middle button, box without the focus",
         "PRIMARY",
         "60",
         kEdtGreen,
         nullptr,
         Paste::MiddleButton,
         Key::Tab,
         {0, 60, 0}},
        {"middle button, box with the focus",
         "PRIMARY",
         "60",
         kEdtRed,
         "1",
         Paste::MiddleButton,
         Key::Return,
         {160, 60, 0}},
        {"Ctrl+V", "CLIPBOARD", "200", kEdtBlue, "", Paste::CtrlV, Key::Return, {160, 60, 200}},
        {"Shift+Insert", "CLIPBOARD", "$63", kEdtGreen, "", Paste::ShiftInsert, Key::Tab, {160, 99, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionOwner other;
        ASSERT_TRUE(other.Own(gServer->Display(), c.selection, c.text));
        if (c.typed != nullptr) {
            ASSERT_NO_FATAL_FAILURE(TypeInto(c.box, c.typed));
        }
        switch (c.paste) {
        case Paste::MiddleButton:
            Click(InPanel(c.box), kMiddle);
            break;
        case Paste::CtrlV:
            ASSERT_TRUE(withModifier(Key::Control, [&] { return x_->Type("v"); }));
            break;
        case Paste::ShiftInsert:
            ASSERT_TRUE(withModifier(Key::Shift, [&] {
                x_->Tap(Key::Insert);
                return true;
            }));
            break;
        }
        x_->Tap(c.commit);
        EXPECT_EQ(Ink(c.ink), c.ink);
    }

    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "123"));
    ASSERT_TRUE(withModifier(Key::Control, [&] { return x_->Type("a"); }));
    std::optional<std::string> selected;
    PollUntil(kReact, [&] {
        selected = x_->SelectionText("PRIMARY", kReact);
        return selected == "123";
    });
    EXPECT_EQ(selected, "123") << "the selected text";
    ASSERT_TRUE(withModifier(Key::Control, [&] { return x_->Type("c"); }));
    std::optional<std::string> copied;
    PollUntil(kReact, [&] {
        copied = x_->SelectionText("CLIPBOARD", kReact);
        return copied == "123";
    });
    EXPECT_EQ(copied, "123") << "the copied text";
}

// Undo and redo in a box are editing like typing: what they leave is committed when the box is
// left, also a value the colour no longer has. The panel's refresh is no edit of the user's: once
// a pick has written over typed text, undo brings that text back no more.
TEST_F(RealWindow, UndoInABoxEditsWhatTheBoxCommits) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const auto chord = [&](std::initializer_list<Key> held, const char* letter) {
        for (const Key k : held)
            x_->KeyDown(k);
        const bool typed = x_->Type(letter);
        for (auto k = std::rbegin(held); k != std::rend(held); ++k)
            x_->KeyUp(*k);
        return typed;
    };
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "128"));
    x_->Tap(Key::Return);
    ASSERT_EQ(Ink(Rgb{128, 0, 0}), (Rgb{128, 0, 0}));
    // Undo the typing, redo it, undo it again: the box no longer shows the ink's red.
    ASSERT_TRUE(chord({Key::Control}, "z") && chord({Key::Control, Key::Shift}, "z") &&
                chord({Key::Control}, "z"));
    x_->Tap(Key::Tab);
    EXPECT_EQ(Ink(kBlack), kBlack);

    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "50"));
    Click(InPanel(kCorBas + Point{8, 24})); // maroon: 128, 0, 0
    ASSERT_EQ(Ink(Rgb{128, 0, 0}), (Rgb{128, 0, 0}));
    ASSERT_TRUE(chord({Key::Control}, "z"));
    // Left by Tab, the box commits the pick's red; the keys to the brightness bar and one step of
    // it show when that has happened.
    for (int i = 0; i < 3; ++i)
        x_->Tap(Key::Tab);
    x_->Tap(Key::Right);
    EXPECT_EQ(Ink(Rgb{129, 1, 1}), (Rgb{129, 1, 1}));
}

// A keyboard user opens a box's menu with the Menu key or, where the keyboard has none, with
// Shift+F10, and picks its entries by their underlined letters (English here, the tests' locale).
// A value copied from one box and pasted into another through the menu is committed by Enter.
TEST_F(RealWindow, TheBoxMenuOpensFromTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    struct Case {
        const char* name;
        std::vector<Key> chord; // held down in this order, let go in reverse
        Point from;
        const char* text;
        Rgb copied; // the ink once the value is committed where it was typed
        Point to;
        Rgb pasted; // and once it is committed where it was pasted
    };
    const Case cases[] = {
        {"Menu key", {Key::Menu}, kEdtGreen, "77", {0, 77, 0}, kEdtRed, {77, 77, 0}},
        {"Shift+F10", {Key::Shift, Key::F10}, kEdtBlue, "99", {77, 77, 99}, kEdtGreen, {77, 99, 99}},
    };
    const auto chord = [&](const std::vector<Key>& keys) {
        for (const Key k : keys)
            x_->KeyDown(k);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            x_->KeyUp(*k);
    };
    const auto withControl = [&](const char* letter) {
        x_->KeyDown(Key::Control);
        const bool typed = x_->Type(letter);
        x_->KeyUp(Key::Control);
        return typed;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(TypeInto(c.from, c.text));
        x_->Tap(Key::Return);
        ASSERT_EQ(Ink(c.copied), c.copied);
        ASSERT_TRUE(withControl("a") && withControl("c"));

        ASSERT_NO_FATAL_FAILURE(TypeInto(c.to, ""));
        chord(c.chord);
        ASSERT_TRUE(x_->Type("p")); // Paste
        x_->Tap(Key::Return);
        EXPECT_EQ(Ink(c.pasted), c.pasted);
    }
}

// Both of the panel's closing controls hide it and hand the colours to the test text.
class ClosingControl : public RealWindow, public testing::WithParamInterface<Point> {};

TEST_P(ClosingControl, PaintsTheTestTextInInkOnPaper) {
    const Rgb background = Shot().At(kBlank);
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kCorBas + Point{24, 8})); // navy
    ASSERT_EQ(Ink(kNavy), kNavy);
    Click(InPanel(kGiroCor));
    ASSERT_EQ(Paper(kNavy), kNavy);
    Click(InPanel(kCorBas + Point{40, 56})); // yellow
    ASSERT_EQ(Ink(kYellow), kYellow);

    // Until the panel closes, the test text keeps its black on the window's background.
    EXPECT_EQ(ReadText(Shot(), kLabTest, background, kBlack).strays, 0);

    Click(InPanel(GetParam()));
    ASSERT_TRUE(PanelGone(background)) << "the panel did not close";
    ExpectTestTextIn(kYellow, kNavy);
}

INSTANTIATE_TEST_SUITE_P(Panel, ClosingControl, testing::Values(kOkCor, kFecCor),
                         [](const testing::TestParamInfo<Point>& p) {
                             return std::string(p.param == kOkCor ? "Ok" : "CloseMark");
                         });

TEST_F(RealWindow, TitleBarDragMovesThePanelByThePointerMovement) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Point panel = kPanelAt;
    // Each move starts where the last one left the panel. The bar is found as the topmost teal,
    // so after the moves downwards a bar still drawn at its old place would be found instead.
    const Point moves[] = {{-120, -80}, {45, 30}, {7, -3}, {0, 1}};
    for (const Point move : moves) {
        SCOPED_TRACE(testing::Message() << "move by " << move);
        DragTitleBar(panel, move);
        panel = panel + move;

        const Point bar = panel + kBarCorAt;
        std::optional<Point> first;
        PollUntil(kReact, [&] {
            first = Shot().First(kTeal);
            return first == bar;
        });
        EXPECT_EQ(first, bar) << "the title bar's top-left corner";
        // The whole panel came along, not only its bar.
        EXPECT_EQ(SeenAt(panel + kInkInside, kBlack), kBlack);
        EXPECT_EQ(SeenAt(panel + kPaperInside, kWhite), kWhite);
    }
}

// A moved panel is shifted on the server from what the window showed, and what a click repainted
// inside it just before must come along: each pixel shows at its new place as it was at the old.
TEST_F(RealWindow, APanelMovedAfterAClickShowsEveryPixelAsBefore) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Point panel = kPanelAt;
    const struct {
        Point pick; // a palette cell, as an offset from the palette's corner
        Point move;
    } steps[] = {{{8, 56}, {-9, -7}}, {{40, 8}, {6, 4}}, {{24, 40}, {-30, 12}}, {{56, 24}, {0, -1}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "move by " << step.move);
        const Point cell = panel + kCorBas + step.pick;
        Click(cell);
        // Settled: two shots in a row agree.
        Picture before = PanelShot(panel);
        PollUntil(kReact, [&] {
            PauseBriefly();
            Picture again = PanelShot(panel);
            const bool same = again == before;
            before = std::move(again);
            return same;
        });

        DragTitleBar(panel, step.move);
        panel = panel + step.move;
        EXPECT_TRUE(PollUntil(kReact, [&] { return PanelShot(panel) == before; }))
            << "the moved panel differs from what it showed before the move";
    }
}

// A drag of the title bar whose hold is lost: the window is unmapped during the drag, as a window
// manager does when it minimises it or switches desktops, and the button is let go where the
// window cannot see it, or held on after the window is back. The drag ends with the unmapping:
// back in the window, the pointer moves nothing, and the next click on a palette cell picks it.
TEST_F(RealWindow, ADragWhoseHoldIsLostEndsAndTheNextClickPicks) {
    enum class Release { WhileUnmapped, BesideTheMappedWindow, OverTheWindowAfterMoving };
    struct Case {
        const char* name;
        Release release;
        Point cell; // in the palette
        Rgb ink;
    };
    const Case cases[] = {
        {"released while unmapped", Release::WhileUnmapped, {8, 56}, kRed},
        {"released beside the window once mapped again", Release::BesideTheMappedWindow, {24, 8}, kNavy},
        {"held on over the window once mapped again", Release::OverTheWindowAfterMoving, {56, 40}, kAqua},
    };
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Point panel = kPanelAt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point grab = panel + Point{150, 10};
        const Point moved{-20, -10};
        x_->MoveTo(OnScreen(grab));
        x_->Press(kLeft);
        x_->MoveTo(OnScreen(grab + moved));
        panel = panel + moved;
        ASSERT_TRUE(PollUntil(kReact, [&] { return Shot().First(kTeal) == panel + kBarCorAt; }))
            << "the drag did not start";

        ASSERT_TRUE(x_->Unmap(*window_));
        const Point outside{area_.x + area_.width + 40, area_.y + 40};
        switch (c.release) {
        case Release::WhileUnmapped:
            x_->MoveTo(outside);
            x_->Release(kLeft);
            ASSERT_TRUE(x_->Map(*window_));
            break;
        case Release::BesideTheMappedWindow:
            ASSERT_TRUE(x_->Map(*window_));
            x_->MoveTo(outside);
            x_->Release(kLeft);
            break;
        case Release::OverTheWindowAfterMoving:
            ASSERT_TRUE(x_->Map(*window_));
            for (const Point p : {grab + Point{10, 30}, grab + Point{-40, 60}}) {
                x_->MoveTo(OnScreen(p));
                PauseBriefly();
            }
            x_->Release(kLeft);
            break;
        }
        // Bare movement back into the window, across the panel and its title bar.
        for (const Point p : {kBlank, panel + Point{100, 10}, panel + Point{60, 8}, kBlank}) {
            x_->MoveTo(OnScreen(p));
            PauseBriefly();
        }
        Click(panel + kCorBas + c.cell);
        EXPECT_EQ(SeenAt(panel + kInkInside, c.ink), c.ink) << "the click on the palette picked nothing";
        EXPECT_EQ(Shot().First(kTeal), panel + kBarCorAt) << "the panel moved after the drag ended";
    }
}

// A value bar's arrow held while the window is unmapped, the button let go meanwhile: once the
// window is back and the pointer moves over it, the bar has stopped stepping and the ink holds
// still.
TEST_F(RealWindow, AHeldBarArrowWhoseReleaseIsLostStopsStepping) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Point arrow{154 + 70 - 5, 35}; // BarRed's right arrow
    x_->MoveTo(OnScreen(InPanel(arrow)));
    x_->Press(kLeft);
    ASSERT_TRUE(PollUntil(kReact, [&] { return Shot().At(InPanel(kInkInside)).r > 0; }))
        << "the arrow did not step";
    ASSERT_TRUE(x_->Unmap(*window_));
    x_->MoveTo({area_.x + area_.width + 40, area_.y + 40});
    x_->Release(kLeft);
    ASSERT_TRUE(x_->Map(*window_));
    for (const Point p : {kBlank, Point{kBlank.x + 10, kBlank.y + 5}}) {
        x_->MoveTo(OnScreen(p));
        PauseBriefly();
    }
    Rgb before = kUnread;
    ASSERT_TRUE(PollUntil(kStart, [&] {
        before = Shot().At(InPanel(kInkInside));
        return before != kUnread && before.r > 0;
    })) << "the window was not drawn again";
    // Longer than the delay before a held arrow repeats, and many repeats after it.
    std::this_thread::sleep_for(1500ms);
    const Rgb after = Shot().At(InPanel(kInkInside));
    EXPECT_EQ(after, before) << "the bar went on stepping";
    EXPECT_LT(after.r, 255);
    Park();
}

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
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    bool Start(std::string* error) {
        char dir[] = "/tmp/mivelo-portal-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            *error = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        dir_ = dir;
        address_ = "unix:path=" + dir_ + "/bus";
        Process::Setup setup;
        setup.outputFile = dir_ + "/bus.log";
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
        return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_RUNTIME_DIR=" + dir_};
    }

private:
    std::string dir_, address_;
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

TEST_F(RealWindow, ClosingTheWindowWithThePanelOpenAndABoxFocusedExitsWithZero) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtGreen, "77"));
    ASSERT_TRUE(x_->RequestClose(*window_));
    std::optional<int> status;
    PollUntil(10s, [&] {
        if (Ended())
            status = exitStatus_;
        return status.has_value();
    });
    ASSERT_TRUE(status) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "the program died by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// The window at another size than its layout: made smaller from outside, as a window manager, a
// tiling one or a user dragging the frame does, then grown back. Where the window scrolls, the
// panel is found on the screen by its title bar, and every click goes where the panel is seen.
class ResizedWindow : public RealWindow {
protected:
    // Resizes the window's inside from outside and waits until it is drawn at the new size.
    void ResizeTo(int width, int height) {
        x_->Resize(*window_, width, height);
        ASSERT_TRUE(PollUntil(kReact,
                              [&] {
                                  const auto area = x_->Area(*window_);
                                  return area && area->width == width && area->height == height;
                              }))
            << "the window did not take the size " << width << " x " << height;
        area_ = *x_->Area(*window_);
        SettledShot();
    }

    // Drags a scroll bar's thumb past the end of its trough, as far as the window scrolls.
    void ScrollToEnd(Direction d) {
        const Point from = Thumb(Shot(), d);
        const Point to =
            d == Direction::Across ? Point{area_.width + 10, from.y} : Point{from.x, area_.height + 10};
        x_->MoveTo(OnScreen(from));
        x_->Press(kLeft);
        for (int step = 1; step <= 4; ++step) {
            x_->MoveTo(OnScreen(from + Point{(to.x - from.x) * step / 4, (to.y - from.y) * step / 4}));
            PauseBriefly();
        }
        x_->Release(kLeft);
        Park();
        SettledShot();
    }

    // Where the panel's top-left corner is seen in the client area, found by its title bar.
    std::optional<Point> PanelSeen() {
        const std::optional<Point> bar = Shot().First(kTeal);
        return bar ? std::optional<Point>(*bar - kBarCorAt) : std::nullopt;
    }
};

// Smaller than its content, the window shows both scroll bars; scrolled to their ends, it shows
// the whole content moved by the same amount, and each pick takes what is under the pointer.
TEST_F(ResizedWindow, ScrolledToItsEndsTheWindowShowsItsContentMovedAndPicksWhereClicked) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture laidOut = SettledShot();
    ASSERT_NO_FATAL_FAILURE(ResizeTo(400, 220));
    const Point viewSize{400 - kScrollBar, 220 - kScrollBar};
    ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
    ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
    // Across, the content ends with the test text and the panel at 481; down, with the credit
    // lines below the panel.
    const int scrolledX = kPanelAt.x - (kLabTest.x + kLabTest.width - viewSize.x);
    std::optional<Point> panel;
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              panel = PanelSeen();
                              return panel && panel->x == scrolledX && panel->y < kPanelAt.y;
                          }))
        << "scrolled to the ends, the panel is seen at " << panel.value_or(Point{-1, -1});
    ASSERT_TRUE(panel) << "the title bar is not on the screen";
    ASSERT_LT(panel->y, kPanelAt.y) << "the window did not scroll down";
    const Point offset = kPanelAt - *panel;

    int differing = 0;
    Point first{-1, -1};
    PollUntil(kReact, [&] {
        const Picture scrolled = Shot();
        differing = 0;
        for (int y = 0; y < viewSize.y; ++y)
            for (int x = 0; x < viewSize.x; ++x)
                if (scrolled.At(x, y) != laidOut.At(Point{x, y} + offset) && differing++ == 0)
                    first = {x, y};
        return differing == 0;
    });
    EXPECT_EQ(differing, 0) << "pixels differ from the laid-out window moved by " << offset
                            << ", the first at " << first;

    const QImage spectrum = SpectrumPicture();
    auto stored = [&](Point p) {
        const QRgb c = spectrum.pixel(p.x, p.y);
        return Rgb{qRed(c), qGreen(c), qBlue(c)};
    };
    struct Case {
        const char* what;
        Point at; // in the panel
        int button;
        Rgb ink;
    };
    const Case cases[] = {
        {"palette, red", kCorBas + Point{8, 56}, kLeft, kRed},
        {"palette, navy", kCorBas + Point{16, 0}, kRight, kNavy},
        {"palette, white, its last pixel", kCorBas + Point{63, 63}, kLeft, kWhite},
        {"spectrum", kTruCor + Point{40, 50}, kLeft, stored({40, 50})},
        {"spectrum, its first pixel", kTruCor + Point{0, 0}, kMiddle, stored({0, 0})},
        {"palette, black, its first pixel", kCorBas, kLeft, kBlack},
        {"red bar's trough", kBarRedTrough, kLeft, {16, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(*panel + c.at, c.button);
        EXPECT_EQ(SeenAt(*panel + kInkInside, c.ink), c.ink);
    }
}

// Maximised and restored, or made smaller and grown back: at the layout's size again the window
// shows no scroll bar and every pixel as before, wherever it had been scrolled to.
TEST_F(ResizedWindow, GrownBackToItsLayoutTheWindowShowsEveryPixelAsBefore) {
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kCorBas + Point{8, 56})); // red, so that the panel shows more than its start
    ASSERT_EQ(Ink(kRed), kRed);
    const Picture laidOut = SettledShot();
    struct Case {
        const char* what;
        Point size;
        bool scroll;
    };
    const Case cases[] = {
        {"maximised", {1024 - kWindow.x, 768 - kWindow.y}, false},
        {"smaller, not scrolled", {300, 150}, false},
        {"smaller, scrolled to the ends", {300, 150}, true},
        {"narrower, scrolled across", {420, kWindow.height}, true},
        {"lower, scrolled down", {kWindow.width, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ResizeTo(c.size.x, c.size.y));
        if (c.scroll) {
            if (c.size.x < kWindow.width) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
            }
            if (c.size.y < kWindow.height) {
                ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
            }
            ASSERT_NE(PanelSeen(), std::optional<Point>(kPanelAt)) << "the window did not scroll";
        }
        ASSERT_NO_FATAL_FAILURE(ResizeTo(kWindow.width, kWindow.height));
        int differing = 0;
        Point first{-1, -1};
        PollUntil(kReact, [&] {
            const Picture back = Shot();
            differing = 0;
            for (int y = 0; y < back.Height(); ++y)
                for (int x = 0; x < back.Width(); ++x)
                    if (back.At(x, y) != laidOut.At(x, y) && differing++ == 0)
                        first = {x, y};
            return differing == 0;
        });
        EXPECT_EQ(differing, 0) << "pixels differ from the laid-out window, the first at " << first;
    }
}

// The panel dragged beyond the window's edge, the window scrolled after it, and the panel dragged
// back: the content the window can scroll shrinks under the pointer, and the title bar must stay
// with the pointer all the same, its grab point under it after each movement. Once the button is
// up, the panel has moved by the pointer's movements and no more.
TEST_F(ResizedWindow, ATitleBarDragBackFromAScrolledEdgeKeepsTheGrabPointUnderThePointer) {
    struct Case {
        const char* what;
        Point out;  // the first drag, with the window not scrolled
        Point back; // the second, after scrolling to the ends
    };
    const Case cases[] = {
        {"out right, back left", {60, 0}, {-40, 0}},
        {"out down, back up", {0, 60}, {0, -40}},
        {"out right and down, back left and up", {60, 60}, {-40, -40}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            EndProgram();
            ASSERT_NO_FATAL_FAILURE(StartProgram({}));
        }
        first = false;
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        ASSERT_NO_FATAL_FAILURE(ResizeTo(400, 220));
        DragTitleBar(kPanelAt, c.out);
        ASSERT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt + c.out; }));
        if (c.out.x != 0) {
            ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
        }
        if (c.out.y != 0) {
            ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
        }
        // Scrolled to the end in a direction it was dragged, the panel reaches farthest: its far
        // edge stands at the client area's.
        const Point viewSize{400 - kScrollBar, 220 - kScrollBar};
        const Point atEnd{c.out.x != 0 ? viewSize.x - kPanel.width : kPanelAt.x,
                          c.out.y != 0 ? viewSize.y - kPanel.height : kPanelAt.y};
        std::optional<Point> panel;
        ASSERT_TRUE(PollUntil(kReact,
                              [&] {
                                  panel = PanelSeen();
                                  return panel == atEnd;
                              }))
            << "scrolled to the end, the panel is seen at " << panel.value_or(Point{-1, -1});
        const Point scrolled = kPanelAt + c.out - *panel;

        const Point grab = *panel + Point{150, 10};
        x_->MoveTo(OnScreen(grab));
        x_->Press(kLeft);
        for (int step = 1; step <= 4; ++step) {
            const Point moved{c.back.x * step / 4, c.back.y * step / 4};
            x_->MoveTo(OnScreen(grab + moved));
            std::optional<Point> seen;
            const bool followed = PollUntil(kReact, [&] {
                seen = PanelSeen();
                return seen == *panel + moved;
            });
            EXPECT_TRUE(followed) << "moved by " << moved << ", the panel is seen at "
                                  << seen.value_or(Point{-1, -1}) << " instead of " << *panel + moved;
            if (!followed)
                break;
        }
        x_->Release(kLeft);
        Park();

        // Once the button is up, the content is again as large as the panel reaches: scrolled to
        // the ends, the panel's far edges stand at the client area's edges in the directions moved.
        if (c.out.x != 0) {
            ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Across));
        }
        if (c.out.y != 0) {
            ASSERT_NO_FATAL_FAILURE(ScrollToEnd(Direction::Down));
        }
        EXPECT_TRUE(PollUntil(kReact,
                              [&] {
                                  panel = PanelSeen();
                                  return panel && (c.out.x == 0 || panel->x == atEnd.x) &&
                                         (c.out.y == 0 || panel->y == atEnd.y);
                              }))
            << "after the drag, scrolled to the end, the panel is seen at " << panel.value_or(Point{-1, -1});

        // At the layout's size nothing reaches beyond: the panel stands where the two drags put it.
        ASSERT_NO_FATAL_FAILURE(ResizeTo(kWindow.width, kWindow.height));
        EXPECT_TRUE(PollUntil(kReact, [&] { return PanelSeen() == kPanelAt + c.out + c.back; }))
            << "the panel stands at " << PanelSeen().value_or(Point{-1, -1}) << " after scrolling by "
            << scrolled;
    }
}

} // namespace

int main(int argc, char** argv) {
    PinTestLocale();
    PinNoSessionBus();
    testing::InitGoogleTest(&argc, argv);
    gEnvironment = new XServerEnvironment;
    testing::AddGlobalTestEnvironment(gEnvironment);
    return RUN_ALL_TESTS();
}
