#include "StrToInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Readable form of a test text for failure messages: non-printable and non-ASCII characters as
// \u{...}, and long runs of one character as {c*n}.
std::string Show(const std::u32string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = 1;
        while (i + run < text.size() && text[i + run] == text[i])
            ++run;
        const char32_t c = text[i];
        std::string one;
        if (c >= 0x20 && c < 0x7F)
            one = std::string(1, static_cast<char>(c));
        else
            one = "\\u{" + std::to_string(static_cast<std::uint32_t>(c)) + "}";
        if (run > 4) {
            out += "{" + one + "*" + std::to_string(run) + "}";
            i += run;
        } else {
            out += one;
            ++i;
        }
    }
    return out + "\" (" + std::to_string(text.size()) + " chars)";
}

std::u32string Repeat(char32_t c, std::size_t n) {
    return std::u32string(n, c);
}

struct Case {
    std::u32string text;
    bool ok;
    std::int32_t value; // meaningful only when ok
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        // Plain decimal, signs, leading spaces, leading zeros.
        {U"128", true, 128},
        {U"300", true, 300},
        {U"0", true, 0},
        {U"-1", true, -1},
        {U"+12", true, 12},
        {U" 12", true, 12},
        {U"    -12", true, -12},
        {U"  +7", true, 7},
        {U"0042", true, 42},
        {U"-0", true, 0},
        {U"+0", true, 0},
        {U"-000", true, 0},

        // Decimal range: the limits are accepted, one past them fails, nothing wraps.
        {U"2147483647", true, kMax},
        {U"+2147483647", true, kMax},
        {U"002147483647", true, kMax},
        {U"2147483648", false, 0},
        {U"+2147483648", false, 0},
        {U"2147483650", false, 0},
        {U"-2147483648", true, kMin},
        {U"-002147483648", true, kMin},
        {U"-2147483649", false, 0},
        {U"-2147483650", false, 0},
        {U"4294967295", false, 0},
        {U"4294967296", false, 0},
        {U"-4294967295", false, 0},
        {U"-4294967296", false, 0},
        {U"21474836470", false, 0},
        {U"99999999999999999999", false, 0},

        // Hexadecimal: any case mix, two's complement reading, negation modulo 2^32.
        {U"$ff", true, 255},
        {U"$FF", true, 255},
        {U"$fF", true, 255},
        {U"$aBcDeF", true, 0xABCDEF},
        {U"$100", true, 256},
        {U"$0", true, 0},
        {U"-$0", true, 0},
        {U"+$10", true, 16},
        {U"-$1", true, -1},
        {U"  $7f", true, 127},
        {U"$7FFFFFFF", true, kMax},
        {U"$80000000", true, kMin},
        {U"$FFFFFFFF", true, -1},
        {U"-$FFFFFFFF", true, 1},
        {U"-$80000000", true, kMin},
        {U"-$7FFFFFFF", true, -kMax},
        {U"$0000000FFFFFFFF", true, -1},
        {U"$000000000", true, 0},
        {U"$100000000", false, 0},
        {U"$1FFFFFFFF", false, 0},
        {U"$FFFFFFFF0", false, 0},
        {U"-$100000000", false, 0},
        {U"$" + Repeat(U'0', 100) + U"1", true, 1},

        // Empty or blank.
        {U"", false, 0},
        {U" ", false, 0},
        {U"   ", false, 0},

        // Signs and "$" with nothing usable after them.
        {U"+", false, 0},
        {U"-", false, 0},
        {U"  -", false, 0},
        {U"$", false, 0},
        {U"+$", false, 0},
        {U"-$", false, 0},
        {U"$-1", false, 0},
        {U"$+1", false, 0},
        {U"$$1", false, 0},
        {U"--1", false, 0},
        {U"+-1", false, 0},
        {U"-+1", false, 0},
        {U"- 12", false, 0},
        {U"$ 1", false, 0},
        {U"1-", false, 0},

        // Blanks other than the space, and trailing blanks.
        {U"12 ", false, 0},
        {U"$FF ", false, 0},
        {U"\t12", false, 0},
        {U"12\t", false, 0},
        {U"\n12", false, 0},
        {U"12\n", false, 0},
        {U"\r12", false, 0},
        {U"\v12", false, 0},
        {U"\f12", false, 0},
        {U"1 2", false, 0},

        // Other syntaxes that are not accepted.
        {U"0x10", false, 0},
        {U"0X10", false, 0},
        {U"12.0", false, 0},
        {U".5", false, 0},
        {U"1e3", false, 0},
        {U"1,000", false, 0},
        {U"1_000", false, 0},
        {U"12a", false, 0},
        {U"a12", false, 0},
        {U"FF", false, 0},
        {U"$FG", false, 0},
        {U"$g", false, 0},
        {U"$FFh", false, 0},
        {U"12h", false, 0},
        {U"#FF", false, 0},

        // Characters just outside the digit and letter ranges.
        {U"/", false, 0},
        {U":", false, 0},
        {U"$@", false, 0},
        {U"$G", false, 0},
        {U"$`", false, 0},

        // Non-ASCII digits and blanks, NUL, and code units that would truncate to ASCII digits.
        {U"\u0661", false, 0},
        {U"1\u0661", false, 0},
        {U"\uFF11", false, 0},
        {U"$\uFF21", false, 0},
        {U"\u00A012", false, 0},
        {U"12\u00A0", false, 0},
        {U"\u200012", false, 0},
        {std::u32string(U"1\0", 2), false, 0},
        {std::u32string(U"\0"
                        U"1",
                        2),
         false, 0},
        {std::u32string(1, static_cast<char32_t>(0x131)), false, 0},    // low byte is '1'
        {std::u32string(1, static_cast<char32_t>(0x10031)), false, 0},  // low 16 bits are '1'
        {std::u32string(1, static_cast<char32_t>(0x110031)), false, 0}, // beyond Unicode

        // The 255-character window: characters past it are ignored, even when they would fail
        // or change the value; the window is counted from the start, not after the spaces.
        {Repeat(U'0', 254) + U"7", true, 7},
        {Repeat(U'0', 255) + U"7", true, 0},
        {Repeat(U'0', 255) + U"x", true, 0},
        {Repeat(U' ', 254) + U"7", true, 7},
        {Repeat(U' ', 255) + U"7", false, 0},
        {Repeat(U' ', 254) + U"-7", false, 0},
        {Repeat(U' ', 253) + U"-7", true, -7},
        {Repeat(U' ', 253) + U"123", true, 12},
        {Repeat(U' ', 250) + U"$FFFFFFFF", true, 0xFFFF},
        {Repeat(U' ', 250) + U"$1234 x", true, 0x1234},
        {U"-" + Repeat(U'0', 253) + U"7", true, -7},
        {U"7" + Repeat(U' ', 254), false, 0},
        {Repeat(U'9', 255), false, 0},
    };
    return cases;
}

} // namespace

TEST(StrToInt, ConvertsOrRejectsEachText) {
    // Sentinels that no successful row produces, so an untouched output is recognisable.
    constexpr std::int32_t kSentinel = -777777;
    constexpr std::int32_t kDef = 555555;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(Show(c.text));
        std::int32_t value = kSentinel;
        const bool ok = TryStrToInt(c.text, value);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(StrToIntDef(c.text, kDef), c.value);
        } else {
            EXPECT_EQ(value, kSentinel);
            EXPECT_EQ(StrToIntDef(c.text, kDef), kDef);
        }
    }
}

TEST(StrToInt, FailureLeavesValueUntouched) {
    // Texts that fail only after some digits have been accumulated, so a parser that writes as it
    // goes would leave a partial result behind.
    const std::vector<std::u32string> failing = {
        U"12x", U"2147483648", U"-2147483649", U"$FFFFFFFFF", U"$12 ", U"99999999999999999999", U"$"};
    for (const std::int32_t before : {0, -1, kMin, kMax, 12}) {
        for (const std::u32string& text : failing) {
            SCOPED_TRACE(Show(text) + " starting from " + std::to_string(before));
            std::int32_t value = before;
            EXPECT_FALSE(TryStrToInt(text, value));
            EXPECT_EQ(value, before);
            EXPECT_EQ(StrToIntDef(text, before), before);
        }
    }
}

TEST(StrToInt, HugeTextIsReadOnlyUpToTheWindow) {
    // A valid 255-character prefix followed by a million characters that would each fail the
    // conversion if they were looked at.
    std::u32string text = Repeat(U' ', 252) + U"-42";
    ASSERT_EQ(text.size(), TypedTextLimit);
    text += Repeat(U'x', 1'000'000);
    std::int32_t value = 0;
    EXPECT_TRUE(TryStrToInt(text, value));
    EXPECT_EQ(value, -42);
    EXPECT_EQ(StrToIntDef(text, 9), -42);

    // The same with the prefix failing: the tail cannot rescue it.
    std::u32string bad = Repeat(U' ', TypedTextLimit) + Repeat(U'5', 1'000'000);
    value = 3;
    EXPECT_FALSE(TryStrToInt(bad, value));
    EXPECT_EQ(value, 3);
}

TEST(StrToInt, ReadsOnlyTheViewGiven) {
    // A view into a longer buffer ends where the view ends, not at the buffer's end.
    const std::u32string buffer = U"123456";
    std::int32_t value = 0;
    EXPECT_TRUE(TryStrToInt(std::u32string_view(buffer).substr(0, 3), value));
    EXPECT_EQ(value, 123);
    EXPECT_TRUE(TryStrToInt(std::u32string_view(buffer).substr(2, 2), value));
    EXPECT_EQ(value, 34);
}
