#include "Pictures.h"

#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// The spectrum is fully saturated HSL: hue falls from red through magenta, blue, cyan, green and yellow back
// to red across the columns, lightness falls from near white to dark down the rows. Both follow
// piecewise-linear curves through the landmarks below, which give the picture its uneven bands: a wide blue
// and cyan stretch, a long final yellow-to-red run, and a flat band of pure colours in rows 30 to 44.

namespace {

constexpr int kSide = 64;

// Red and blue top out at 248, green at 252.
constexpr double kRedScale = 248.0;
constexpr double kGreenScale = 252.0;
constexpr double kBlueScale = 248.0;

struct Landmark {
    double at;
    double value;
};

// Column -> hue in degrees. Beyond the last landmark the hue stays at 0.
constexpr std::array<Landmark, 7> kHue = {{
    {0.0, 360.0},
    {3.8, 300.0},
    {15.6, 240.0},
    {27.6, 180.0},
    {37.9, 120.0},
    {45.3, 60.0},
    {62.8, 0.0},
}};

// The weakest channel stays at or below 240 in every pixel, so even the top row keeps a trace of colour. The
// lightness curve heads for 0.98 at the top row, but there the magenta columns, where green
// is the weakest channel, would get green 252 * (2 * 0.98 - 1) = 242. So the top landmark is lowered to the
// brightest lightness whose weakest green is exactly 240 (about 0.976); row 1 follows by interpolation.
constexpr double kMaxWeakest = 240.0;
constexpr double kTopLightness = (1.0 + kMaxWeakest / kGreenScale) / 2.0;

// Row -> lightness.
constexpr std::array<Landmark, 13> kLightness = {{
    {0.0, kTopLightness},
    {2.0, 0.965},
    {5.0, 0.92},
    {21.0, 0.595},
    {24.0, 0.555},
    {30.0, 0.5},
    {44.0, 0.5},
    {46.0, 0.49},
    {48.0, 0.465},
    {50.0, 0.435},
    {52.0, 0.385},
    {61.0, 0.133},
    {63.0, 0.108},
}};

// Piecewise-linear through the landmarks, held flat outside them.
template <std::size_t N> double follow(const std::array<Landmark, N>& marks, double at) {
    if (at <= marks.front().at) {
        return marks.front().value;
    }
    for (std::size_t i = 1; i < N; ++i) {
        if (at <= marks[i].at) {
            const Landmark& a = marks[i - 1];
            const Landmark& b = marks[i];
            return a.value + (b.value - a.value) * (at - a.at) / (b.at - a.at);
        }
    }
    return marks.back().value;
}

struct Channels {
    double red;
    double green;
    double blue;
};

// Where a hue lies on the colour circle: its 60-degree sector (0 red to yellow, ... 5 magenta to
// red) and how far along it, 0..1.
struct HuePlace {
    int sector;
    double along;
};

HuePlace placeOf(double hue) {
    const double sixths = std::fmod(hue, 360.0) / 60.0; // 360 is red again
    const int sector = std::clamp(static_cast<int>(sixths), 0, 5);
    return {sector, sixths - sector};
}

// HSL to RGB at saturation 1, channels in 0..1. The weakest channel is max(0, 2L - 1), the strongest
// min(1, 2L), and the third moves between them across each 60-degree sector.
Channels fullySaturated(HuePlace hue, double lightness) {
    const double weak = std::max(0.0, 2.0 * lightness - 1.0);
    const double strong = std::min(1.0, 2.0 * lightness);
    const double rising = weak + (strong - weak) * hue.along;
    const double falling = weak + (strong - weak) * (1.0 - hue.along);
    switch (hue.sector) {
    case 0: // red to yellow
        return {strong, rising, weak};
    case 1: // yellow to green
        return {falling, strong, weak};
    case 2: // green to cyan
        return {weak, strong, rising};
    case 3: // cyan to blue
        return {weak, falling, strong};
    case 4: // blue to magenta
        return {rising, weak, strong};
    default: // magenta to red
        return {strong, weak, falling};
    }
}

int scaled(double channel, double scale) {
    return static_cast<int>(std::lround(channel * scale));
}

// Built before the first frame, so each column's hue is placed once and each row is written
// straight into its scan line.
QImage buildSpectrum() {
    std::array<HuePlace, kSide> columns{};
    for (int x = 0; x < kSide; ++x)
        columns[static_cast<std::size_t>(x)] = placeOf(follow(kHue, x));
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        const double lightness = follow(kLightness, y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const Channels c = fullySaturated(columns[static_cast<std::size_t>(x)], lightness);
            line[x] =
                qRgb(scaled(c.red, kRedScale), scaled(c.green, kGreenScale), scaled(c.blue, kBlueScale));
        }
    }
    return image;
}

} // namespace

QImage SpectrumPicture() {
    static const QImage picture = buildSpectrum();
    return picture;
}
