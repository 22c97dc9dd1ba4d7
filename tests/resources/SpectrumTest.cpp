/*
 * Checks a 64 by 64 colour spectrum in two ways: against measured samples with a tolerance, and by
 * properties of the picture as a whole. The properties are limits on the channels in each pixel
 * and a hue that makes one full backward turn along a row. hueOf turns a pixel into an angle for
 * that last test, which adds up the steps between neighbouring columns.
 */
#include "Pictures.h"
#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A position in the picture and the colour expected there.
struct Sample {
    int x;
    int y;
    Rgb colour;
};

// Colours measured on the reference picture; ours must be within 8 per channel of each.
constexpr std::array<Sample, 32> kSamples = {{
    {0, 0, {248, 236, 240}},  {16, 0, {240, 235, 248}}, {32, 0, {240, 252, 248}}, {48, 0, {248, 252, 240}},
    {63, 0, {248, 236, 240}}, {0, 16, {248, 99, 103}},  {16, 16, {99, 101, 248}}, {32, 16, {99, 252, 182}},
    {48, 16, {248, 231, 99}}, {63, 16, {248, 99, 99}},  {0, 32, {248, 0, 8}},     {16, 32, {0, 6, 248}},
    {32, 32, {0, 252, 138}},  {48, 32, {248, 217, 0}},  {63, 32, {248, 0, 0}},    {0, 48, {236, 0, 8}},
    {16, 48, {0, 6, 236}},    {32, 48, {0, 234, 124}},  {48, 48, {236, 198, 0}},  {63, 48, {236, 0, 0}},
    {0, 63, {54, 0, 0}},      {16, 63, {0, 0, 54}},     {32, 63, {0, 54, 27}},    {48, 63, {54, 43, 0}},
    {63, 63, {54, 0, 0}},     {0, 36, {248, 0, 8}},     {4, 36, {245, 0, 245}},   {16, 36, {0, 7, 248}},
    {28, 36, {0, 250, 245}},  {38, 36, {1, 252, 3}},    {46, 36, {248, 249, 0}},  {63, 36, {248, 0, 0}},
}};

TEST(SpectrumPicture, Is64By64TwentyFourBit) {
    const QImage image = SpectrumPicture();
    EXPECT_EQ(image.width(), 64);
    EXPECT_EQ(image.height(), 64);
    // Both formats carry 8 bits for each of red, green and blue; RGB32 merely pads a pixel to 32
    // bits.
    EXPECT_TRUE(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_RGB888)
        << "format " << image.format();
}

TEST(SpectrumPicture, IsBuiltOnceAndShared) {
    // Copies of a QImage that share their data have the same key, while an image built anew gets
    // another, so equal keys show that the second call did not build the picture again.
    EXPECT_EQ(SpectrumPicture().cacheKey(), SpectrumPicture().cacheKey());
}

TEST(SpectrumPicture, MatchesReferenceSamples) {
    const QImage image = SpectrumPicture();
    for (const Sample& s : kSamples) {
        const Rgb got = rgbAt(image, s.x, s.y);
        // The largest difference of the three channels decides: an expected 99 accepts 91 to 107.
        const int worst = std::max({std::abs(got.red - s.colour.red), std::abs(got.green - s.colour.green),
                                    std::abs(got.blue - s.colour.blue)});
        EXPECT_LE(worst, 8) << "at (" << s.x << ", " << s.y << ") got " << got << ", expected about "
                            << s.colour;
    }
}

TEST(SpectrumPicture, RightEdgeOfTheMiddleRowIsExactRed) {
    // Exact, where the sample for the same pixel would let red fall to 240.
    EXPECT_EQ(rgbAt(SpectrumPicture(), 63, 32), (Rgb{248, 0, 0}));
}

TEST(SpectrumPicture, ChannelLimitsHoldInEveryPixel) {
    const QImage image = SpectrumPicture();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgb c = rgbAt(image, x, y);
            SCOPED_TRACE(testing::Message() << "at (" << x << ", " << y << ") " << c);
            EXPECT_LE(c.red, 249);
            EXPECT_LE(c.green, 253);
            EXPECT_LE(c.blue, 251);
            // The smallest channel keeps each pixel short of white, and the largest, below, keeps
            // it off black.
            EXPECT_LE(std::min({c.red, c.green, c.blue}), 240);
            EXPECT_GE(std::max({c.red, c.green, c.blue}), 52);
        }
    }
}

// Hue in degrees, 0 to 360, of a coloured (not gray) pixel.
double hueOf(const Rgb& c) {
    // As doubles the quotients below keep their fractions. A gray pixel has a span of 0 and no
    // usable hue, so callers must pass coloured ones.
    const double r = c.red;
    const double g = c.green;
    const double b = c.blue;
    const double high = std::max({r, g, b});
    const double span = high - std::min({r, g, b});
    double sixths = 0.0;
    // The highest channel picks the third of the circle, centred on red at 0, green at 2 or blue
    // at 4 sixths. On a tie the first match gives the same angle: {245, 0, 245} takes the red
    // branch, gets -1 and ends at 300 degrees.
    if (high == r) {
        sixths = (g - b) / span;
    } else if (high == g) {
        sixths = 2.0 + (b - r) / span;
    } else {
        sixths = 4.0 + (r - g) / span;
    }
    // The red branch can be negative, so a full turn is added before the remainder is taken.
    return std::fmod(60.0 * sixths + 360.0, 360.0);
}

// Across a row the hue turns once backwards round the circle: red, magenta, blue, cyan, green, yellow, red.
TEST(SpectrumPicture, HueTurnsOnceFromRedThroughMagentaBlueCyanGreenYellowToRed) {
    const QImage image = SpectrumPicture();
    constexpr int kRow = 36;
    double previous = hueOf(rgbAt(image, 0, kRow));
    double turned = 0.0;
    // Nearest of the six pure hues (0 red, 1 yellow, ... 5 magenta), each run of equal values kept once.
    std::vector<int> pureHues = {static_cast<int>(std::lround(previous / 60.0)) % 6};
    for (int x = 1; x < 64; ++x) {
        const double hue = hueOf(rgbAt(image, x, kRow));
        double step = hue - previous;
        // Takes the short way round the circle, so passing 0 is not seen as a jump: from 2 to 358
        // degrees the difference of 356 becomes -4.
        if (step > 180.0) {
            step -= 360.0;
        } else if (step < -180.0) {
            step += 360.0;
        }
        // Strictly below zero, so two neighbouring columns of equal hue fail too.
        EXPECT_LT(step, 0.0) << "hue does not fall at column " << x;
        turned += step;
        previous = hue;
        // The remainder folds 6 back to 0: 358 degrees rounds to 6 sixths, which is red again.
        const int nearest = static_cast<int>(std::lround(hue / 60.0)) % 6;
        if (nearest != pureHues.back()) {
            pureHues.push_back(nearest);
        }
    }
    // The ends need not have quite the same hue, so the sum may miss a full turn by up to 5
    // degrees.
    EXPECT_NEAR(turned, -360.0, 5.0);
    // Only neighbouring repeats are dropped, so red stands at both ends.
    EXPECT_EQ(pureHues, (std::vector<int>{0, 5, 4, 3, 2, 1, 0}));
}

} // namespace
