#include <QString>
#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "CodePoints.h"

namespace {

struct CodePointsCase {
    const char* name;
    std::u16string text;
    std::size_t room;
    std::vector<char32_t> expected;
};

// Pairs join into one code point, even across the last place; lone halves stay as they are; the
// reading stops where the room ends.
const CodePointsCase kCases[] = {
    {"Empty", u"", 8, {}},
    {"Digits", u"128", 8, {U'1', U'2', U'8'}},
    {"PairIsOneCodePoint",
     u"\U0001F600"
     u"1",
     8,
     {0x1F600, U'1'}},
    {"PairInTheLastPlace", u"1\U0001F600", 2, {U'1', 0x1F600}},
    {"LoneHighHalfThenDigit", std::u16string{char16_t{0xD83D}, u'1'}, 8, {0xD83D, U'1'}},
    {"LoneHighHalfAtTheEnd", std::u16string{u'7', char16_t{0xD83D}}, 8, {U'7', 0xD83D}},
    {"LoneLowHalf", std::u16string{char16_t{0xDE00}, u'5'}, 8, {0xDE00, U'5'}},
    {"ReversedHalvesAreTwo", std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}, 8, {0xDE00, 0xD83D}},
    {"StopsWhereTheRoomEnds", u"12345", 3, {U'1', U'2', U'3'}},
    {"PairPastTheRoomIsNotRead", u"12\U0001F600", 2, {U'1', U'2'}},
    {"NoRoom", u"9", 0, {}},
};

} // namespace

TEST(CodePoints, TextReadAsCodePointsAsFarAsTheRoomGoes) {
    for (const CodePointsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromStdU16String(c.text);
        // One place more than the room, so that a write past it shows.
        std::array<char32_t, 9> out;
        out.fill(U'#');
        const std::size_t n = CodePoints(text, std::span<char32_t>(out.data(), c.room));
        EXPECT_EQ(std::vector<char32_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)),
                  c.expected);
        EXPECT_EQ(out[c.room], U'#');
    }
}
