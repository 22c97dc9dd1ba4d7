/*
 * Checks contrast ratios of known colour pairs, and that luminance ignores a colour's top byte.
 */
#include <gtest/gtest.h>

#include "Contrast.h"

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        TColor a, b;
        double ratio;
    };
    // The first two rows swap one pair: the order of the colours must not matter.
    const Case cases[] = {
        {clBlack, clWhite, 21.0},
        {clWhite, clBlack, 21.0},
        {clWhite, clWhite, 1.0},
        {clBlack, clBlack, 1.0},
        // #767676 on white is the classic "just passes 4.5:1" gray.
        {RGBColor(0x76, 0x76, 0x76), clWhite, 4.54},
        {clRed, clWhite, 4.00},
        {clBlue, clWhite, 8.59},
        {clLime, clBlack, 15.30},
        {clNavy, clYellow, 14.91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " on " << c.b);
        // The tolerance is half a unit of the table's second decimal.
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005);
    }
}

TEST(Contrast, OnlyTheLow24BitsCount) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(0x01000000), RelativeLuminance(clBlack));
    // Without its top byte 0x7F this is 0xFFFFFF, white.
    EXPECT_DOUBLE_EQ(RelativeLuminance(0x7FFFFFFF), RelativeLuminance(clWhite));
}
