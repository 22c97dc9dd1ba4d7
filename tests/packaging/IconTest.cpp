// The icon at the theme's sizes and as an SVG: shrinking keeps every outline and invents no colour,
// enlarging keeps the outlines' width even and repeats pixels as blocks at whole factors, and the SVG
// draws exactly the icon's pixels.

#include "IconSizes.h"
#include "Pictures.h"
#include "SvgPixels.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr QRgb kBlack = 0xff000000;

QRgb look(QRgb pixel) {
    return qAlpha(pixel) == 0 ? 0 : pixel;
}

// The icon's pixels that overlap target pixel (x, y) of a size x size picture by a positive area.
std::vector<QRgb> overlapped(const QImage& icon, int size, int x, int y) {
    const int n = icon.width();
    std::vector<QRgb> found;
    // Source pixel c spans [c, c + 1); target t spans [t * n / size, (t + 1) * n / size).
    const auto overlaps = [&](int c, int t) { return c * size < (t + 1) * n && (c + 1) * size > t * n; };
    for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx)
            if (overlaps(sx, x) && overlaps(sy, y))
                found.push_back(look(icon.pixel(sx, sy)));
    return found;
}

class IconSize : public testing::TestWithParam<int> {};

TEST_P(IconSize, KeepsTheDrawingsColoursOutlinesAndTransparency) {
    const int size = GetParam();
    const QImage icon = MainIcon().convertToFormat(QImage::Format_ARGB32);
    const int n = icon.width();
    const QImage picture = IconAtSize(icon, size);
    ASSERT_EQ(picture.size(), QSize(size, size));

    std::set<QRgb> colours;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            colours.insert(look(icon.pixel(x, y)));

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ") at " << size);
            const QRgb pixel = picture.pixel(x, y);
            ASSERT_TRUE(qAlpha(pixel) == 0 || qAlpha(pixel) == 255) << "alpha " << qAlpha(pixel);
            // The colour is one the icon has under that pixel: nothing blended or taken from afar.
            const std::vector<QRgb> under = overlapped(icon, size, x, y);
            ASSERT_NE(std::find(under.begin(), under.end(), look(pixel)), under.end()) << std::hex << pixel;
            ASSERT_TRUE(colours.contains(look(pixel)));
            // Where everything under it is one colour (or transparent), so is the pixel.
            if (std::all_of(under.begin(), under.end(), [&](QRgb c) { return c == under.front(); })) {
                ASSERT_EQ(look(pixel), under.front()) << std::hex << pixel;
            }
            // Enlarged, an outline covers all of its area, so every outline keeps one width.
            if (size > n && std::find(under.begin(), under.end(), kBlack) != under.end()) {
                ASSERT_EQ(look(pixel), kBlack);
            }
        }
    }

    // Every outline pixel of the drawing still shows, in the pixel that holds its centre.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (look(icon.pixel(x, y)) == kBlack) {
                const int tx = (2 * x + 1) * size / (2 * n);
                const int ty = (2 * y + 1) * size / (2 * n);
                EXPECT_EQ(look(picture.pixel(tx, ty)), kBlack)
                    << "outline pixel (" << x << ", " << y << ") is lost at " << size << " in (" << tx << ", "
                    << ty << ")";
            }

    // Enlarged by a whole factor, each pixel is a block.
    if (size % n == 0) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(look(picture.pixel(x, y)), look(icon.pixel(x * n / size, y * n / size)))
                    << "pixel (" << x << ", " << y << ") at " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, IconSize, testing::Values(MIVELO_ICON_SIZES, 1, 7, 33, 100),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param);
                         });

TEST(IconSvg, IsCrispAndDrawsExactlyTheIconsPixels) {
    const QImage icon = MainIcon().convertToFormat(QImage::Format_ARGB32);
    const SvgPixels svg = ReadSvgPixels(IconSvg(icon).toUtf8());
    ASSERT_TRUE(svg.error.empty()) << svg.error;
    EXPECT_EQ(svg.shapeRendering, "crispEdges");
    EXPECT_EQ(svg.viewBox, "0 0 32 32");
    ASSERT_EQ(svg.pixels.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(look(svg.pixels.pixel(x, y)), look(icon.pixel(x, y)))
                << "pixel (" << x << ", " << y << ")";
    // Runs, not one rect per pixel of a run: fewer rects than opaque pixels.
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            opaque += qAlpha(icon.pixel(x, y)) != 0;
    EXPECT_LT(svg.rects, opaque);
}

} // namespace
