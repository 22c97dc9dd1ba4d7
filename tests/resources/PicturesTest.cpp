/*
 * Holds five small pictures to fixed expectations of size, storage format and colours, and all but
 * the icon to an exact layout as well. Expected layouts stand in constexpr tables of cells, lines
 * and runs, which the tests walk while reading pixels through rgbAt. Since that gives colours
 * rather than palette indices, and colour tables are compared sorted, the order of the table
 * entries does not matter. The icon is instead held to rules about its transparency and its range
 * of colours. The tests share only constants, so they can run in any order.
 */
#include "Pictures.h"
#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kSilver{192, 192, 192};

// ---- Palette picture ---------------------------------------------------------------------------------

// Cell colours in reading order, cell = 4 * row + column.
constexpr std::array<Rgb, 16> kPaletteCells = {{
    {0, 0, 0},
    {0, 0, 132},
    {0, 132, 0},
    {0, 132, 132},
    {132, 0, 0},
    {132, 0, 132},
    {132, 132, 0},
    {198, 198, 198},
    {132, 132, 132},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};
// Together with kLines this splits the 31 pixels of a side: four cells of 7 pixels and three lines
// of 1 pixel. Each start after the first is one past a line, so the two arrays must change
// together.
constexpr std::array<int, 4> kCellStarts = {0, 8, 16, 24};
constexpr std::array<int, 3> kLines = {7, 15, 23};
// Offsets within a cell: its corners (next to a line or the picture edge), its centre and one more inside.
constexpr std::array<std::pair<int, int>, 6> kCellSpots = {{{0, 0}, {6, 0}, {0, 6}, {6, 6}, {3, 3}, {1, 5}}};

TEST(PalettePicture, IsIndexedWithExactlyTheSixteenCellColours) {
    const QImage image = PalettePicture();
    EXPECT_EQ(image.width(), 31);
    EXPECT_EQ(image.height(), 31);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), 16);
    // The sorted lists keep duplicates, so a repeated or missing entry fails here even when the
    // count of 16 is right.
    EXPECT_EQ(sortedTable(image), sorted(kPaletteCells));
}

TEST(PalettePicture, CellsAreFlatRightUpToTheLines) {
    const QImage image = PalettePicture();
    for (int k = 0; k < 16; ++k) {
        // Cell 7, for example, has column 3 and row 1, so its top-left pixel is (24, 8) and its
        // colour is {198, 198, 198}.
        const int left = kCellStarts[static_cast<std::size_t>(k % 4)];
        const int top = kCellStarts[static_cast<std::size_t>(k / 4)];
        // Names the cell in the message of any failure in the spot loop below, which prints only
        // coordinates.
        SCOPED_TRACE(testing::Message() << "cell " << k);
        for (auto [dx, dy] : kCellSpots) {
            EXPECT_EQ(rgbAt(image, left + dx, top + dy), kPaletteCells[static_cast<std::size_t>(k)])
                << "at (" << left + dx << ", " << top + dy << ")";
        }
    }
}

TEST(PalettePicture, BlackLinesRunTheFullWidthAndHeight) {
    const QImage image = PalettePicture();
    for (int line : kLines) {
        // Runs over all 31 positions, so the crossings and the ends at the picture's edge must be
        // black too.
        for (int t = 0; t < 31; ++t) {
            EXPECT_EQ(rgbAt(image, line, t), kBlack) << "column " << line << ", row " << t;
            EXPECT_EQ(rgbAt(image, t, line), kBlack) << "row " << line << ", column " << t;
        }
    }
}

// ---- Gray ramp -----------------------------------------------------------------------------------------

TEST(GrayRampPicture, IsIndexedWithSixteenEvenGrays) {
    const QImage image = GrayRampPicture();
    EXPECT_EQ(image.width(), 32);
    EXPECT_EQ(image.height(), 8);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    std::vector<Rgb> grays;
    for (int i = 0; i < 16; ++i) {
        // Levels go from 0 to 17 * 15 = 255. They are pushed in ascending order, so the list
        // already matches the order sortedTable gives.
        grays.push_back({17 * i, 17 * i, 17 * i});
    }
    EXPECT_EQ(sortedTable(image), grays);
}

// Columns first to last, both inclusive, that show one gray level.
struct GrayRun {
    int first;
    int last;
    int level;
};

// Column ranges of each level; column 3 is level 34 on even rows only, 17 on odd rows.
constexpr std::array<GrayRun, 16> kGrayRuns = {{
    {0, 0, 0},
    {1, 2, 17},
    {3, 3, 34},
    {4, 5, 51},
    {6, 7, 68},
    {8, 10, 85},
    {11, 13, 102},
    {14, 15, 119},
    {16, 18, 136},
    {19, 20, 153},
    {21, 22, 170},
    {23, 24, 187},
    {25, 26, 204},
    {27, 28, 221},
    {29, 30, 238},
    {31, 31, 255},
}};

TEST(GrayRampPicture, LevelsStepAtTheirColumnsWithColumnThreeAlternating) {
    const QImage image = GrayRampPicture();
    for (int y = 0; y < 8; ++y) {
        for (const GrayRun& run : kGrayRuns) {
            for (int x = run.first; x <= run.last; ++x) {
                // On odd rows column 3 still belongs to the level before it, so 17 covers columns
                // 1 to 3 there; on even rows it covers only 1 and 2.
                const int level = (x == 3 && y % 2 == 1) ? 17 : run.level;
                EXPECT_EQ(rgbAt(image, x, y), (Rgb{level, level, level})) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

// ---- Close glyph ---------------------------------------------------------------------------------------

TEST(CloseGlyph, UsesTheStandardSixteenColours) {
    const QImage image = CloseGlyph();
    EXPECT_EQ(image.width(), 9);
    EXPECT_EQ(image.height(), 9);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    // The table must hold all sixteen colours although the glyph shows only two of them.
    EXPECT_EQ(sortedTable(image), sorted(kStandardColours));
}

TEST(CloseGlyph, BlackBarOnSilver) {
    const QImage image = CloseGlyph();
    // A background corner and two opposite corners of the bar, ahead of the full scan.
    EXPECT_EQ(rgbAt(image, 0, 8), kSilver);
    EXPECT_EQ(rgbAt(image, 2, 3), kBlack);
    EXPECT_EQ(rgbAt(image, 6, 6), kBlack);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // The bar is 5 pixels wide and 4 high, with both ends of each range included.
            const bool inBar = x >= 2 && x <= 6 && y >= 3 && y <= 6;
            EXPECT_EQ(rgbAt(image, x, y), inBar ? kBlack : kSilver) << "at (" << x << ", " << y << ")";
        }
    }
}

// ---- Swap glyph ----------------------------------------------------------------------------------------

TEST(SwapGlyph, IsOneBitBlackAndWhite) {
    const QImage image = SwapGlyph();
    EXPECT_EQ(image.width(), 11);
    EXPECT_EQ(image.height(), 11);
    EXPECT_EQ(image.format(), QImage::Format_Mono);
    EXPECT_EQ(image.depth(), 1);
    // Black sorts before white, so this holds whichever of the two has index 0 in the image.
    EXPECT_EQ(sortedTable(image), (std::vector<Rgb>{kBlack, kWhite}));
    EXPECT_EQ(rgbAt(image, 0, 10), kWhite);
}

// Black pixels first to last, both inclusive, in one row.
struct BlackRun {
    int row;
    int first;
    int last;
};

// A row with a gap has two entries, such as row 2 with column 2 and columns 5 to 7. Rows 0, 1, 9
// and 10 have none and must be wholly white.
constexpr std::array<BlackRun, 14> kSwapBlack = {{
    {2, 2, 2},
    {2, 5, 7},
    {3, 1, 3},
    {3, 7, 8},
    {4, 0, 4},
    {4, 8, 8},
    {5, 2, 2},
    {5, 8, 8},
    {6, 2, 2},
    {6, 6, 10},
    {7, 2, 3},
    {7, 7, 9},
    {8, 3, 5},
    {8, 8, 8},
}};

TEST(SwapGlyph, BlackExactlyWhereListedRowByRow) {
    const QImage image = SwapGlyph();
    // Starts all false, so a pixel outside the listed runs is expected to be white. Indexed by row
    // first, then column.
    std::array<std::array<bool, 11>, 11> black{};
    for (const BlackRun& run : kSwapBlack) {
        for (int x = run.first; x <= run.last; ++x) {
            black[static_cast<std::size_t>(run.row)][static_cast<std::size_t>(x)] = true;
        }
    }
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            const bool expectBlack = black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            EXPECT_EQ(rgbAt(image, x, y), expectBlack ? kBlack : kWhite) << "at (" << x << ", " << y << ")";
        }
    }
}

// ---- Application icon ----------------------------------------------------------------------------------

TEST(MainIcon, OpaqueStandardColoursOnATransparentBackground) {
    const QImage image = MainIcon();
    // Fatal checks, because the loops and corner reads below use coordinates up to 31 and must not
    // go outside the image.
    ASSERT_EQ(image.width(), 32);
    ASSERT_EQ(image.height(), 32);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);

    const std::set<Rgb> standard(kStandardColours.begin(), kStandardColours.end());
    std::set<Rgb> used;
    int transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            // Edges must be hard: partial transparency is not accepted. Being fatal, this stops at
            // the first such pixel.
            ASSERT_TRUE(alpha == 0 || alpha == 255) << "alpha " << alpha << " at (" << x << ", " << y << ")";
            // toRgb drops the alpha, so transparent pixels are counted here and kept out of the
            // colour checks; whatever colour they store does not matter.
            if (alpha == 0) {
                ++transparent;
            } else {
                EXPECT_TRUE(standard.contains(toRgb(pixel)))
                    << toRgb(pixel) << " at (" << x << ", " << y << ") is not a standard colour";
                used.insert(toRgb(pixel));
            }
        }
    }
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 31)), 0);
    EXPECT_GT(transparent, 0);
    // Fewer than 512 of the 1024 pixels may be transparent.
    EXPECT_LT(transparent, 32 * 32 / 2) << "the picture should fill a good part of the icon";
    // A colour selector's icon: several colours besides black, white and grays.
    const std::set<Rgb> neutral = {kBlack, kWhite, kSilver, {128, 128, 128}};
    // Only colours of opaque pixels are in the set, so the three that must remain are ones the
    // icon really shows.
    std::erase_if(used, [&](const Rgb& c) { return neutral.contains(c); });
    EXPECT_GE(used.size(), 3u);
}

} // namespace
