#pragma once
// The real-window scenarios' common ground: one virtual X server of the suite's own, the
// program started afresh in it for each scenario, and what the scenarios read off its window.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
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
#include "ProgramUnderTest.h"
#include "Selection.h"
#include "VirtualServer.h"
#include "WindowPoints.h"
#include "XSession.h"

// Last: Xlib's macros would clash with the declarations above.
#include <X11/Xlib.h>

namespace realwindow {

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

inline Rect InPanel(Rect r) {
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

inline std::ostream& operator<<(std::ostream& os, const TextPixels& t) {
    return os << "ink pixels " << t.ink << ", strays " << t.strays << " (first at " << t.firstStray
              << "), deepest " << t.deepest << ", most common " << t.mostCommon;
}

inline TextPixels ReadText(const Picture& shot, Rect r, Rgb background, Rgb ink) {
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
inline VirtualServer* gServer = nullptr;
inline XSession* gX = nullptr;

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
// Registered before the one main runs the tests.
inline XServerEnvironment* const gEnvironment =
    static_cast<XServerEnvironment*>(::testing::AddGlobalTestEnvironment(new XServerEnvironment));

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(gEnvironment->Start());
        ASSERT_NE(gX, nullptr) << "the X server did not start (see the first scenario)";
        x_ = gX;
        display_ = gServer->Display();
        Park();
        ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    }

    // Starts the program on display_ with these variables on top of the display's, and waits until
    // its window is drawn and has the keyboard. With an error file, what the program writes to
    // standard error goes there.
    void StartProgram(const std::vector<std::string>& env, const std::string& errorFile = {}) {
        // The X platform unless the scenario sets or removes QT_QPA_PLATFORM itself.
        std::vector<std::string> all{"DISPLAY=" + display_};
        if (std::none_of(env.begin(), env.end(),
                         [](const std::string& e) { return e.substr(0, e.find('=')) == "QT_QPA_PLATFORM"; }))
            all.emplace_back("QT_QPA_PLATFORM=xcb");
        all.insert(all.end(), env.begin(), env.end());
        Process::Setup setup;
        setup.env = all;
        setup.errorFile = errorFile;
        std::string error;
        ASSERT_TRUE(program_.Start(setup, &error)) << error;

        window_ = program_.AwaitWindow(*x_, kStart);
        ASSERT_FALSE(program_.ExitStatus())
            << "the program ended at start, wait status " << program_.ExitStatus().value_or(0);
        ASSERT_TRUE(window_) << "no viewable window titled Form1 came up";
        auto area = x_->Area(*window_);
        ASSERT_TRUE(area);
        area_ = *area;
        // Checked before anything is read from it: a window scaled otherwise would reach off the
        // screen.
        ASSERT_EQ((Point{area_.width, area_.height}), Device(Point{kWindow.width, kWindow.height}))
            << "the window is not the layout's size at the scale " << scale_;
        ASSERT_TRUE(ProgramUnderTest::AwaitDrawn(*x_, area_, kStart, Device(kBlank)))
            << "the window was not drawn";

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
        program_.End(window_ ? x_ : nullptr, kReact);
        window_.reset();
    }

    bool Ended() { return program_.Ended(); }

    // The pointer rests off the window, out of the way of what is read from the screen.
    void Park() { x_->MoveTo(parking_); }

    // Where the screen shows a point of the layout: the first device pixel of that logical pixel,
    // at the scale the scenario starts the program with.
    int Device(int logical) const { return static_cast<int>(std::lround(logical * scale_)); }
    Point Device(Point logical) const { return {Device(logical.x), Device(logical.y)}; }

    Point OnScreen(Point client) const { return Point{area_.x, area_.y} + Device(client); }

    Picture Shot() { return ShotOf(area_); }

    // The window once two shots in a row agree.
    Picture SettledShot() {
        return Settled(kReact, [&] { return Shot(); });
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
            seen = Shot().At(Device(client));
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

    // The server the program runs on and the suite's connection to it: the suite's own unless a
    // scenario starts the program on another.
    XSession* x_ = nullptr;
    std::string display_;
    ProgramUnderTest program_;
    std::optional<XSession::Window> window_;
    Rect area_;
    double scale_ = 1;         // device pixels to a logical pixel, as the scenario has the desktop set
    Point parking_{1000, 740}; // off the window, in screen pixels
};

} // namespace realwindow
