// The program on a desktop with a scale, as a high-resolution screen has: by the resolution a
// desktop publishes in the X resources (GNOME, Xfce) and by Qt's scale variables (KDE), at a whole
// factor and at a fractional one. The layout keeps its logical pixels; the screen shows each of
// them on the device pixels Qt maps it onto, and every click takes the stored pixel drawn under
// the pointer.

#include "RealWindowFixture.h"

#include "ColorState.h"

#include <sstream>

namespace realwindow {
namespace {

struct ScaleCase {
    const char* name;
    const char* resources; // the root window's X resources while the program starts
    std::vector<std::string> env;
    double scale;
    Point clientArea; // in device pixels, as Qt rounds the layout's size at that scale
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

const ScaleCase kScaleCases[] = {
    {"QtScaleFactor2", "", {"QT_SCALE_FACTOR=2"}, 2, {1018, 546}},
    {"Resources192Dpi", "Xft.dpi:\t192\n", {}, 2, {1018, 546}},
    {"QtScreenScaleFactors2", "", {"QT_SCREEN_SCALE_FACTORS=2"}, 2, {1018, 546}},
    // Qt 6 takes its font resolution for the screen's logical one, and scales by it too.
    {"QtFontDpi192", "", {"QT_FONT_DPI=192"}, 2, {1018, 546}},
    {"QtScaleFactor1_5", "", {"QT_SCALE_FACTOR=1.5"}, 1.5, {764, 410}},
    {"Resources144Dpi", "Xft.dpi:\t144\n", {}, 1.5, {764, 410}},
    {"LargerText", "Xft.dpi:\t120\n", {}, 1.25, {636, 341}},
};

// Places in the window's logical pixels: the panel's pictures, each inside a lowered frame.
constexpr Rect kPalette{kPanelAt.x + 11, kPanelAt.y + 25, 64, 64};
constexpr Rect kSpectrum{kPanelAt.x + 231, kPanelAt.y + 25, 64, 64};
constexpr Rect kGrayRamp{kPanelAt.x + 135, kPanelAt.y + 89, 84, 8};

// The panel's texts, relative to the panel: drawn at the device's resolution, so no enlargement
// of the 1x window. Each is the inside of its control, so that bevels and frames still count.
constexpr Rect kPanelTexts[] = {
    {20, 5, 276, 15},                                        // the title bar
    {78, 28, 43, 16},  {78, 43, 43, 16},  {78, 58, 43, 16},  // the value captions
    {127, 30, 22, 10}, {127, 45, 22, 10}, {127, 60, 22, 10}, // the boxes' insides
    {12, 97, 32, 16},                                        // OK's caption
};

// The value bars and the brightness bar, relative to the panel.
constexpr Rect kBars[] = {{154, 30, 70, 10}, {154, 45, 70, 10}, {154, 60, 70, 10}, {135, 102, 85, 12}};

class ScaledDesktop : public RealWindow, public testing::WithParamInterface<ScaleCase> {
protected:
    // A server of the scenario's own, large enough for the window at twice its size.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.Start(1600, 1000, &error)) << error;
        ASSERT_TRUE(session_.Open(server_.Display())) << "cannot connect to " << server_.Display();
        x_ = &session_;
        display_ = server_.Display();
        parking_ = {1590, 990};
        Park();
    }

    void TearDown() override {
        RealWindow::TearDown();
        x_ = nullptr;
    }

    void StartScaled() {
        const ScaleCase& c = GetParam();
        x_->SetResources(c.resources);
        scale_ = c.scale;
        ASSERT_NO_FATAL_FAILURE(StartProgram(c.env));
    }

    // The device pixels of a logical rectangle of the window, as Qt's painter fills it.
    Rect DeviceRect(Rect r) const {
        const Point from = Device(Point{r.x, r.y});
        return {from.x, from.y, Device(r.x + r.width) - from.x, Device(r.y + r.height) - from.y};
    }

    // The logical pixel that device pixel d shows: the one whose device span holds it.
    int LogicalAt(int d) const {
        int x = static_cast<int>(std::floor(d / scale_));
        while (Device(x + 1) <= d)
            ++x;
        while (Device(x) > d)
            --x;
        return x;
    }

    // Where a picture of the layout departs from its stored pixels: each device pixel of its
    // place must show the stored pixel its logical pixel shows (a stretched picture's pixel as
    // the layout enlarges it: logical pixel x shows stored pixel x * stored width / width).
    std::string PictureOff(const Picture& shot, Rect place, const QImage& stored) const {
        const Rect device = DeviceRect(place);
        for (int dy = device.y; dy < device.y + device.height; ++dy)
            for (int dx = device.x; dx < device.x + device.width; ++dx) {
                const int x = (LogicalAt(dx) - place.x) * stored.width() / place.width;
                const int y = (LogicalAt(dy) - place.y) * stored.height() / place.height;
                const QRgb s = stored.pixel(x, y);
                const Rgb want{qRed(s), qGreen(s), qBlue(s)};
                if (shot.At(dx, dy) != want) {
                    std::ostringstream os;
                    os << "device pixel " << Point{dx, dy} << " shows " << shot.At(dx, dy)
                       << ", the stored pixel " << Point{x, y} << " is " << want;
                    return os.str();
                }
            }
        return {};
    }

    // The ink swatch's colour once it has become want.
    Rgb InkAt(Rgb want) { return SeenAt(InPanel(kInkInside), want); }

    // Clicks exactly this device pixel of the window.
    void ClickDevice(Point device) {
        x_->MoveTo(Point{area_.x, area_.y} + device);
        x_->Press(kLeft);
        x_->Release(kLeft);
        Park();
    }

private:
    VirtualServer server_;
    XSession session_;
};

// The window's client area is the layout's size at the scale, as Qt rounds it; the panel's
// pictures fill the device pixels of their logical places with their stored pixels, each stored
// pixel a whole block at a whole factor, never smoothed.
TEST_P(ScaledDesktop, DrawsEveryPictureOnItsDevicePixels) {
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    EXPECT_EQ((Point{area_.width, area_.height}), GetParam().clientArea);
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture shot = SettledShot();
    EXPECT_EQ(PictureOff(shot, kPalette, PalettePicture()), "");
    EXPECT_EQ(PictureOff(shot, kSpectrum, SpectrumPicture()), "");
    EXPECT_EQ(PictureOff(shot, kGrayRamp, GrayRampPicture()), "");
}

// At a whole factor the panel and the window's button are their 1x pixels, each an n x n block:
// pictures, glyphs, arrows, bevels and frames n device pixels wide, every control on the device
// rectangle of its logical one. Only the texts are drawn afresh, at the device's resolution.
class WholeScaledDesktop : public ScaledDesktop {};

TEST_P(WholeScaledDesktop, ThePanelAndTheButtonAreThe1xPixelsEnlarged) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture plain = SettledShot();
    EndProgram();
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture shot = SettledShot();
    const int n = static_cast<int>(GetParam().scale);
    auto isText = [](Point p) {
        return std::any_of(std::begin(kPanelTexts), std::end(kPanelTexts), [&](Rect r) {
            return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
        });
    };
    // The panel, and the main window's button without its caption, whose glyphs at the device's
    // resolution reach a device pixel lower than at 1x, onto the inner bevel.
    const Rect button{10, 90, 86, 16};
    const Rect caption{12, 92, 82, 13};
    auto in = [](Point p, Rect r) {
        return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
    };
    int differing = 0;
    Point first{-1, -1};
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const Point logical{x / n, y / n};
            const bool compared = (in(logical, kPanel) && !isText(logical - kPanelAt)) ||
                                  (in(logical, button) && !in(logical, caption));
            if (compared && shot.At(x, y) != plain.At(logical) && differing++ == 0)
                first = logical;
        }
    EXPECT_EQ(differing, 0)
        << "device pixels differ from the 1x window enlarged, the first in its logical pixel " << first;
}

// Each palette cell, clicked near its corners at the last device pixel of a logical pixel (where a
// rounded position would take the pixel beside), picks the cell's stored colour (the palette shows
// each a little brighter); each sampled spectrum pixel, clicked at its last device pixel, picks
// the colour drawn there, which is the stored one.
TEST_P(ScaledDesktop, EveryClickTakesTheStoredPixelUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Picture shot = SettledShot();
    auto lastDevice = [&](Point logical) { return Device(logical + Point{1, 1}) - Point{1, 1}; };
    auto pick = [&](Point logical, Rgb want, const char* what, bool drawn) {
        const Point device = lastDevice(logical);
        if (drawn) {
            EXPECT_EQ(shot.At(device), want) << what << " " << logical << " is drawn otherwise at " << device;
        }
        ClickDevice(device);
        EXPECT_EQ(InkAt(want), want) << what << " " << logical << " clicked at device pixel " << device;
    };
    for (int cell = 0; cell < 16; ++cell) {
        const Point corner{kPalette.x + cell % 4 * 16, kPalette.y + cell / 4 * 16};
        const TColor stored = TabBas[static_cast<std::size_t>(cell)];
        const Rgb want{RedOf(stored), GreenOf(stored), BlueOf(stored)};
        // Near the cell's first and last pixels, inside the grid's lines that the enlargement
        // of the palette draws two pixels wide.
        pick(corner + Point{2, 2}, want, "palette cell at", false);
        pick(corner + Point{13, 13}, want, "palette cell at", false);
    }
    const QImage spectrum = SpectrumPicture();
    for (const Point s : {Point{0, 0}, Point{1, 1}, Point{8, 9}, Point{21, 40}, Point{32, 33}, Point{62, 5},
                          Point{5, 63}, Point{63, 62}}) {
        const QRgb c = spectrum.pixel(s.x, s.y);
        pick(Point{kSpectrum.x + s.x, kSpectrum.y + s.y}, Rgb{qRed(c), qGreen(c), qBlue(c)}, "spectrum pixel",
             true);
    }
}

// The panel's title-bar drag follows the pointer in device pixels: a drag of 40 x 40 logical
// pixels up and left, made on the screen as that many logical pixels' worth of device pixels,
// leaves the panel's pixels as they were, moved on the screen by the drag.
TEST_P(ScaledDesktop, TheTitleBarDragMovesThePanelByThePointersDevicePixels) {
    ASSERT_NO_FATAL_FAILURE(StartScaled());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    const Rect panel = DeviceRect({kPanelAt.x, kPanelAt.y, kPanel.width, kPanel.height});
    const Picture before = ShotOf({area_.x + panel.x, area_.y + panel.y, panel.width, panel.height});
    const Point grab = Device(kPanelAt + Point{150, 10});
    const Point move{-Device(40), -Device(40)};
    x_->MoveTo(Point{area_.x, area_.y} + grab);
    x_->Press(kLeft);
    for (int step = 1; step <= 4; ++step) {
        x_->MoveTo(Point{area_.x, area_.y} + grab + Point{move.x * step / 4, move.y * step / 4});
        PauseBriefly();
    }
    x_->Release(kLeft);
    Park();
    const Rect moved = DeviceRect({kPanelAt.x - 40, kPanelAt.y - 40, kPanel.width, kPanel.height});
    // At a fractional factor Qt's classic style lays the dither of a bar's trough on the device
    // grid, which falls otherwise on a bar moved by a fraction of its dither; the troughs are left
    // out there.
    const bool whole = GetParam().scale == std::floor(GetParam().scale);
    auto inTrough = [&](Point device) {
        return std::any_of(std::begin(kBars), std::end(kBars), [&](Rect bar) {
            const Rect r = DeviceRect({kPanelAt.x + bar.x, kPanelAt.y + bar.y, bar.width, bar.height});
            return device.x >= r.x - panel.x && device.x < r.x - panel.x + r.width &&
                   device.y >= r.y - panel.y && device.y < r.y - panel.y + r.height;
        });
    };
    int differing = 0;
    Point first{-1, -1};
    PollUntil(kReact, [&] {
        const Picture after = ShotOf({area_.x + moved.x, area_.y + moved.y, moved.width, moved.height});
        differing = 0;
        for (int y = 0; y < after.Height(); ++y)
            for (int x = 0; x < after.Width(); ++x)
                if (after.At(x, y) != before.At(x, y) && (whole || !inTrough({x, y})) && differing++ == 0)
                    first = {x, y};
        return differing == 0;
    });
    EXPECT_EQ(differing, 0) << "the panel is not its pixels moved by " << move
                            << " device pixels, the first differing at " << first << " in the panel";
}

// Made smaller than its content from outside, in device pixels, the window shows its automatic
// scroll bars, each as wide as at 1x in logical pixels; dragged to their ends, they scroll the
// content as far as at 1x, so the panel is seen at the device place of its 1x place. At a whole
// factor the bars are the 1x bars enlarged.
TEST_P(ScaledDesktop, TheWindowsScrollBarsScrollInDevicePixels) {
    const Point small{400, 220};
    // Drags each bar's thumb from its logical place past the window's end.
    auto scrollToEnds = [&](const Picture& logicalShot) {
        for (const Direction d : {Direction::Across, Direction::Down}) {
            const Point from = OnScreen(Thumb(logicalShot, d));
            const Point to = d == Direction::Across ? Point{area_.x + area_.width + 10, from.y}
                                                    : Point{from.x, area_.y + area_.height + 10};
            x_->MoveTo(from);
            x_->Press(kLeft);
            for (int step = 1; step <= 4; ++step) {
                x_->MoveTo(from + Point{(to.x - from.x) * step / 4, (to.y - from.y) * step / 4});
                PauseBriefly();
            }
            x_->Release(kLeft);
            Park();
            SettledShot();
        }
    };
    auto resize = [&](Point size) {
        x_->Resize(*window_, size.x, size.y);
        ASSERT_TRUE(PollUntil(kReact,
                              [&] {
                                  const auto area = x_->Area(*window_);
                                  return area && area->width == size.x && area->height == size.y;
                              }))
            << "the window did not take the size " << size;
        area_ = *x_->Area(*window_);
        SettledShot();
    };

    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(resize(small));
    const Picture before = SettledShot();
    scrollToEnds(before);
    const Picture plain = SettledShot();
    const std::optional<Point> plainBar = plain.First(kTeal);
    ASSERT_TRUE(plainBar) << "at 1x the title bar is not on the screen";
    EndProgram();

    ASSERT_NO_FATAL_FAILURE(StartScaled());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(resize(Device(small)));
    scrollToEnds(before);
    std::optional<Point> bar;
    EXPECT_TRUE(PollUntil(kReact,
                          [&] {
                              bar = Shot().First(kTeal);
                              return bar == Device(*plainBar);
                          }))
        << "the title bar's first pixel is at " << bar.value_or(Point{-1, -1}) << ", the device place of "
        << *plainBar;
    if (GetParam().scale != 2)
        return;
    const Picture shot = SettledShot();
    int differing = 0;
    Point first{-1, -1};
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const Point logical{x / 2, y / 2};
            const bool onBar = logical.x >= small.x - kScrollBar || logical.y >= small.y - kScrollBar;
            if (onBar && shot.At(x, y) != plain.At(logical) && differing++ == 0)
                first = {x, y};
        }
    EXPECT_EQ(differing, 0) << "the bars' device pixels differ from the 1x bars enlarged, the first at "
                            << first;
}

std::string CaseName(const testing::TestParamInfo<ScaleCase>& p) {
    return p.param.name;
}

std::vector<ScaleCase> WholeCases() {
    std::vector<ScaleCase> whole;
    std::copy_if(std::begin(kScaleCases), std::end(kScaleCases), std::back_inserter(whole),
                 [](const ScaleCase& c) { return c.scale == std::floor(c.scale); });
    return whole;
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScaledDesktop, testing::ValuesIn(kScaleCases), CaseName);
// A fractional factor draws what Qt's painter gives, with no 1x picture to hold it to.
INSTANTIATE_TEST_SUITE_P(Desktops, WholeScaledDesktop, testing::ValuesIn(WholeCases()), CaseName);

} // namespace
} // namespace realwindow
