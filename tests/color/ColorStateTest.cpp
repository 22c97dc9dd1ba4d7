/*
 * Checks the rules of the ink and paper state: splitting Ink into red, green and blue, picking
 * from the palette or the spectrum, joining one changed component, shifting the brightness and
 * swapping ink with paper. That state is global, so the fixture resets it before each test.
 * PickSpectrum doubles as the way to set Ink to a chosen value, and because it also returns
 * GrayLast to 0, a table row that starts with it does not depend on the row before.
 */
#include "ColorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// The cast to unsigned makes a negative colour print as its eight hex digits, so kIntMin reads
// 0x80000000. Comparing these strings instead of the numbers makes a failure show its channels.
std::string Hex(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(c)));
    return buf;
}

class ColorStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetColorState(); }

    // Splits Ink and checks the three components.
    static void ExpectSplit(int red, int green, int blue) {
        // The split comes first because the components are read from the globals it fills. EXPECT
        // rather than ASSERT lets green and blue still be reported when red is wrong.
        SplitInk();
        EXPECT_EQ(Red, red);
        EXPECT_EQ(Green, green);
        EXPECT_EQ(Blue, blue);
    }
};

// The ends of the 16-bit range are for coordinates, those of the 32-bit range for component values
// and colours.
constexpr std::int16_t kShortMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kShortMax = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

} // namespace

// ---- start-up state -------------------------------------------------------------------------

TEST_F(ColorStateTest, ResetRestoresStartValues) {
    // These calls move the whole state off its start values: the swap puts 0x00123456 in Paper and
    // white in Ink, green 77 makes Ink 255, 77, 255, and the shift by -40 leaves 215, 37, 215.
    PickSpectrum(0x00123456);
    SwapInk();
    SetComponent(TComponent::ccGreen, 77);
    ShiftGray(-40);
    ASSERT_NE(GrayLast, 0);

    ResetColorState();
    EXPECT_EQ(Ink, clBlack);
    EXPECT_EQ(Ink, 0);
    EXPECT_EQ(Paper, 0x00FFFFFF);
    EXPECT_EQ(Red, 0);
    EXPECT_EQ(Green, 0);
    EXPECT_EQ(Blue, 0);
    EXPECT_EQ(GrayLast, 0);
    // The components were read above without a split, which shows that the reset clears them
    // itself; this split shows that Ink agrees with them.
    ExpectSplit(0, 0, 0);
}

// ---- split ----------------------------------------------------------------------------------

TEST_F(ColorStateTest, SplitReadsLowThreeBytesAsRedGreenBlue) {
    struct Row {
        TColor ink;
        int red, green, blue;
    };
    // The first row has three different bytes, so swapped channels would show. The last two set
    // the top byte, which the split must ignore, also when it makes the colour negative.
    const std::vector<Row> rows = {
        {0x00030201, 1, 2, 3},
        {clRed, 255, 0, 0},
        {clLime, 0, 255, 0},
        {clBlue, 0, 0, 255},
        {clWhite, 255, 255, 255},
        {0x01000000, 0, 0, 0},
        {static_cast<TColor>(0xFF563412u), 0x12, 0x34, 0x56},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Hex(r.ink));
        PickSpectrum(r.ink);
        ExpectSplit(r.red, r.green, r.blue);
    }
}

// ---- basic palette --------------------------------------------------------------------------

TEST_F(ColorStateTest, PickBasicPicksTheCellUnderThePoint) {
    // The points lie mostly on both sides of the cell borders at 16, 32 and 48. The cell is y / 16
    // * 4 + x / 16: 47, 32 gives 2 * 4 + 2 = 10, lime, and one pixel to the right gives 11, aqua.
    struct Row {
        std::int16_t x, y;
        TColor expected;
    };
    const std::vector<Row> rows = {
        {0, 0, clBlack},    {63, 63, clWhite},  {16, 0, clNavy},   {0, 16, clMaroon},   {47, 32, clLime},
        {48, 32, clAqua},   {63, 32, clAqua},   {15, 15, clBlack}, {15, 16, clMaroon},  {16, 15, clNavy},
        {16, 16, clPurple}, {31, 0, clNavy},    {32, 0, clGreen},  {47, 0, clGreen},    {48, 0, clTeal},
        {63, 0, clTeal},    {0, 31, clMaroon},  {0, 32, clGray},   {0, 47, clGray},     {0, 48, clRed},
        {0, 63, clRed},     {31, 31, clPurple}, {32, 32, clLime},  {47, 47, clLime},    {48, 48, clWhite},
        {32, 16, clOlive},  {48, 16, clSilver}, {16, 32, clBlue},  {16, 48, clFuchsia}, {32, 48, clYellow},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")");
        // This colour is not in the palette, so a pick that left Ink alone would fail in every
        // row, the black ones included.
        PickSpectrum(0x00123456);
        PickBasic(r.x, r.y);
        EXPECT_EQ(Hex(Ink), Hex(r.expected));
    }
}

TEST_F(ColorStateTest, PickBasicCellCentresFollowTableOrder) {
    std::set<TColor> seen;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + " col " + std::to_string(col));
            // The centre of row 2, column 1 is the point 24, 40, which must give entry 2 * 4 + 1 =
            // 9.
            PickBasic(static_cast<std::int16_t>(col * 16 + 8), static_cast<std::int16_t>(row * 16 + 8));
            EXPECT_EQ(Ink, TabBas[static_cast<std::size_t>(row * 4 + col)]);
            seen.insert(Ink);
        }
    }
    // Sixteen different fixed colours.
    EXPECT_EQ(seen.size(), 16u);
    // A split reads the low three bytes as channels, so the entries have to be plain red, green
    // and blue values.
    for (TColor c : seen)
        EXPECT_FALSE(IsSystemColor(c)) << Hex(c);
}

TEST_F(ColorStateTest, PickBasicOutsideThePalettePicksTheNearestCell) {
    struct Row {
        std::int16_t x, y;
        TColor expected;
    };
    // Each axis is clamped to 0..63 by itself: 64, 20 counts as 63, 20, which is row 1, column 3,
    // silver, and 40, 100 counts as 40, 63, yellow.
    const std::vector<Row> rows = {
        {-1, -1, clBlack},
        {64, 64, clWhite},
        {64, 0, clTeal},
        {0, 64, clRed},
        {kShortMax, 0, clTeal},
        {0, kShortMax, clRed},
        {kShortMin, 63, clRed},
        {63, kShortMin, clTeal},
        {kShortMin, kShortMin, clBlack},
        {kShortMax, kShortMax, clWhite},
        {kShortMin, kShortMax, clRed},
        {kShortMax, kShortMin, clTeal},
        {64, 20, clSilver},
        {-5, 40, clGray},
        {20, -5, clNavy},
        {40, 100, clYellow},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")");
        PickBasic(r.x, r.y);
        EXPECT_EQ(Hex(Ink), Hex(r.expected));
    }

    // Every 16-bit coordinate on one axis, against the point clamped onto the palette edge; the
    // sanitizers would report any read outside the table.
    for (const std::int16_t other : {std::int16_t{0}, std::int16_t{20}, std::int16_t{63}}) {
        // The counter is an int because a 16-bit one could never exceed kShortMax, and the loop
        // would not end.
        for (int v = kShortMin; v <= kShortMax; ++v) {
            const auto s = static_cast<std::int16_t>(v);
            const auto clamped = static_cast<std::int16_t>(std::clamp(v, 0, 63));
            PickBasic(clamped, other);
            const TColor edgeX = Ink;
            PickBasic(s, other);
            // ASSERT stops the test at the first wrong coordinate; EXPECT could report many
            // thousands of them.
            ASSERT_EQ(Ink, edgeX) << "x " << v << " y " << other;
            PickBasic(other, clamped);
            const TColor edgeY = Ink;
            PickBasic(other, s);
            ASSERT_EQ(Ink, edgeY) << "x " << other << " y " << v;
        }
    }
}

TEST_F(ColorStateTest, PickBasicResetsGrayLastAndKeepsPaper) {
    PickSpectrum(0x00404040);
    ShiftGray(100);
    ASSERT_EQ(GrayLast, 100);
    // The point 40, 40 is in row 2, column 2, entry 10. Starting from a GrayLast of 100 makes the
    // reset to 0 visible.
    PickBasic(40, 40);
    EXPECT_EQ(GrayLast, 0);
    EXPECT_EQ(Ink, clLime);
    EXPECT_EQ(Paper, clWhite);
}

// ---- single components ----------------------------------------------------------------------

TEST_F(ColorStateTest, SetComponentJoinsWithCarryAndMasking) {
    struct Row {
        const char* name;
        TColor start;
        TComponent which;
        std::int32_t value;
        TColor expected;
    };
    // The expected values follow red + 256 * green + 65536 * blue, wrapped to 32 bits. A sum that
    // is negative as a signed number keeps just its low 24 bits; any other is left whole. So blue
    // 256 gives 0x01000000 with its top byte kept, while blue 32768 gives 0x80000000, which is
    // negative and becomes 0.
    const std::vector<Row> rows = {
        {"red 300 carries into green", clBlack, TComponent::ccRed, 300, 0x0000012C},
        {"red -1 borrows, sign masked", clBlack, TComponent::ccRed, -1, 0x00FFFFFF},
        {"green 256 carries into blue", clBlack, TComponent::ccGreen, 256, 0x00010000},
        {"blue 256 reaches the top byte", clBlack, TComponent::ccBlue, 256, 0x01000000},
        {"blue 32768 sets the sign, masked away", clBlack, TComponent::ccBlue, 32768, 0x00000000},
        {"blue -1 masked", clBlack, TComponent::ccBlue, -1, 0x00FF0000},
        {"red 256 on white carries through", clWhite, TComponent::ccRed, 256, 0x01000000},
        {"red -1 on white borrows", clWhite, TComponent::ccRed, -1, 0x00FFFEFF},
        {"green in range", RGBColor(10, 20, 30), TComponent::ccGreen, 200, RGBColor(10, 200, 30)},
        {"red in range", RGBColor(10, 20, 30), TComponent::ccRed, 0, RGBColor(0, 20, 30)},
        {"blue in range", clWhite, TComponent::ccBlue, 0, clYellow},
        {"red INT32_MAX", clBlack, TComponent::ccRed, kIntMax, 0x7FFFFFFF},
        {"red INT32_MIN", clBlack, TComponent::ccRed, kIntMin, 0x00000000},
        {"green INT32_MAX", clBlack, TComponent::ccGreen, kIntMax, 0x00FFFF00},
        {"green INT32_MIN", clBlack, TComponent::ccGreen, kIntMin, 0x00000000},
        {"blue INT32_MAX", clBlack, TComponent::ccBlue, kIntMax, 0x00FF0000},
        {"blue INT32_MIN on white", clWhite, TComponent::ccBlue, kIntMin, 0x0000FFFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PickSpectrum(r.start);
        SetComponent(r.which, r.value);
        EXPECT_EQ(Hex(Ink), Hex(r.expected));
    }
}

TEST_F(ColorStateTest, SetComponentOutOfRangeResplitsFromTheJoinedInk) {
    SetComponent(TComponent::ccRed, 300);
    EXPECT_EQ(Ink, 0x0000012C);
    // 300 is 256 + 44, so the excess is now one step of green and red reads 44.
    ExpectSplit(44, 1, 0);

    // The top byte is outside the channels: a split does not see it, and the next join drops it.
    PickSpectrum(clBlack);
    SetComponent(TComponent::ccBlue, 256);
    EXPECT_EQ(Hex(Ink), Hex(0x01000000));
    ExpectSplit(0, 0, 0);
    SetComponent(TComponent::ccRed, 0);
    EXPECT_EQ(Ink, 0);
}

TEST_F(ColorStateTest, SetComponentKeepsGrayLastAndPaper) {
    PickSpectrum(0x00404040);
    ShiftGray(30);
    // The shift made each channel 0x40 + 30 = 0x5E. GrayLast has to survive the change of green
    // because the brightness bar has not moved; its next step to 31 must lift the ink by 1, not by
    // 31.
    SetComponent(TComponent::ccGreen, 5);
    EXPECT_EQ(GrayLast, 30);
    EXPECT_EQ(Ink, RGBColor(0x5E, 5, 0x5E));
    EXPECT_EQ(Paper, clWhite);
}

// ---- brightness bar -------------------------------------------------------------------------

TEST_F(ColorStateTest, ShiftGrayAppliesTheMoveSinceTheLastPosition) {
    struct Step {
        std::int16_t position;
        TColor expected;
    };
    struct Row {
        const char* name;
        TColor start;
        std::vector<Step> steps;
    };
    // Each step gives an absolute bar position; the channels move by that position minus GrayLast
    // and are clamped to 0..255 at every step. Red 200 moved to 64 would be 264 and stops at 255,
    // so going back to 0 subtracts 64 from 255 and leaves 191. In the row of small moves the
    // differences are 1, 2, -1 and -7, which take red from 10 to 5.
    const std::vector<Row> rows = {
        {"full up then back", RGBColor(96, 64, 32), {{255, clWhite}, {0, clBlack}}},
        {"down in two moves",
         RGBColor(100, 150, 200),
         {{-10, RGBColor(90, 140, 190)}, {-20, RGBColor(80, 130, 180)}}},
        {"clamped channel does not come back",
         RGBColor(200, 100, 0),
         {{64, RGBColor(255, 164, 64)}, {0, RGBColor(191, 100, 0)}}},
        {"red 230 up 40 and back",
         RGBColor(230, 50, 50),
         {{40, RGBColor(255, 90, 90)}, {0, RGBColor(215, 50, 50)}}},
        {"same position changes nothing", RGBColor(96, 64, 32), {{0, RGBColor(96, 64, 32)}}},
        {"bottom to top jump", RGBColor(1, 128, 254), {{-255, clBlack}, {255, clWhite}, {-255, clBlack}}},
        {"small moves accumulate",
         RGBColor(10, 20, 30),
         {{1, RGBColor(11, 21, 31)},
          {3, RGBColor(13, 23, 33)},
          {2, RGBColor(12, 22, 32)},
          {-5, RGBColor(5, 15, 25)}}},
        {"clamped at zero",
         RGBColor(5, 100, 250),
         {{-10, RGBColor(0, 90, 240)}, {0, RGBColor(10, 100, 250)}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PickSpectrum(r.start);
        // If GrayLast kept the last row's position, the first move here would be measured from
        // there: after -20, a step to 64 would count as 84.
        ASSERT_EQ(GrayLast, 0);
        for (const Step& s : r.steps) {
            SCOPED_TRACE("to " + std::to_string(s.position));
            ShiftGray(s.position);
            EXPECT_EQ(Hex(Ink), Hex(s.expected));
            // GrayLast takes the bar's position even when a channel was clamped and moved less.
            EXPECT_EQ(GrayLast, s.position);
        }
    }
}

TEST_F(ColorStateTest, ShiftGrayUsesTheFullDistanceOfAJump) {
    // From -255 to 255 the move is 510; a channel that only 255 would not lift to the top still
    // reaches it, and the way back covers the same distance.
    PickSpectrum(clBlack);
    ShiftGray(-255);
    // Writing 0 leaves Ink black and, as the next check shows, GrayLast at -255, so the jump that
    // follows is the full 510.
    SetComponent(TComponent::ccRed, 0);
    SetComponent(TComponent::ccGreen, 0);
    ASSERT_EQ(GrayLast, -255);
    ShiftGray(255);
    EXPECT_EQ(Ink, clWhite);
    EXPECT_EQ(GrayLast, 255);

    PickSpectrum(RGBColor(255, 0, 0));
    ShiftGray(200); // GrayLast 200, red stays clamped at 255
    ShiftGray(-255);
    EXPECT_EQ(Ink, clBlack); // 255 - 455 and 0 - 455, clamped
    // The move is -200 - (-255) = 55, upwards although the position is still negative.
    ShiftGray(-200);
    EXPECT_EQ(Ink, RGBColor(55, 55, 55));
}

// ---- swap and spectrum ----------------------------------------------------------------------

TEST_F(ColorStateTest, SwapInkTwiceRestoresBothAndResetsGrayLast) {
    PickSpectrum(0x00123456);
    ShiftGray(20);
    const TColor ink = Ink;
    ASSERT_EQ(GrayLast, 20);

    SwapInk();
    EXPECT_EQ(Ink, clWhite);
    EXPECT_EQ(Paper, ink);
    EXPECT_EQ(GrayLast, 0);

    // Because the swap set GrayLast to 0, this moves white by -20 to 235. Measured from the old 20
    // it would have been -40, and 215.
    ShiftGray(-20);
    SwapInk();
    EXPECT_EQ(Ink, ink);
    EXPECT_EQ(Paper, RGBColor(235, 235, 235));
    EXPECT_EQ(GrayLast, 0);

    // Two swaps with nothing between them must change neither colour.
    SwapInk();
    SwapInk();
    EXPECT_EQ(Ink, ink);
    EXPECT_EQ(Paper, RGBColor(235, 235, 235));
    EXPECT_EQ(GrayLast, 0);
}

// The value goes into Ink unmasked, top byte and sign included, where SetComponent would cut a
// negative result to 24 bits.
TEST_F(ColorStateTest, PickSpectrumStoresTheValueAsDelivered) {
    for (const TColor c :
         {TColor{0x00123456}, TColor{0x01000000}, clWindowText, clBtnFace, clWhite, kIntMin, kIntMax}) {
        SCOPED_TRACE(Hex(c));
        PickBasic(0, 0);
        // Black lifted by 50 is 0x00323232, which none of the values picked below equals, and
        // GrayLast is no longer 0, so both effects of the pick can be seen.
        ShiftGray(50);
        ASSERT_EQ(GrayLast, 50);
        PickSpectrum(c);
        EXPECT_EQ(Ink, c);
        EXPECT_EQ(GrayLast, 0);
        EXPECT_EQ(Paper, clWhite);
    }
}
