#include "StrToInt.h"

namespace {

// Value of a hexadecimal digit, or -1 for any other character.
int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    return -1;
}

} // namespace

bool TryStrToInt(std::u32string_view text, std::int32_t& value) {
    // Only the first TypedTextLimit characters count; the rest of the view is never read.
    if (text.size() > TypedTextLimit)
        text = text.substr(0, TypedTextLimit);

    std::size_t i = 0;
    while (i < text.size() && text[i] == U' ')
        ++i;
    if (i == text.size())
        return false;

    bool negative = false;
    if (text[i] == U'+' || text[i] == U'-') {
        negative = text[i] == U'-';
        ++i;
        if (i == text.size())
            return false;
    }

    std::uint32_t bits = 0;
    if (text[i] == U'$') {
        ++i;
        if (i == text.size())
            return false;
        for (; i < text.size(); ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0)
                return false;
            // A set bit about to leave the 32-bit word means the number does not fit.
            if ((bits >> 28) != 0)
                return false;
            bits = (bits << 4) | static_cast<std::uint32_t>(d);
        }
        // The 32 bits are two's complement; "-" negates them modulo 2^32.
        if (negative)
            bits = 0u - bits;
    } else {
        // The magnitude may reach 2^31 only when negative.
        const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        for (; i < text.size(); ++i) {
            const char32_t c = text[i];
            if (c < U'0' || c > U'9')
                return false;
            const auto d = static_cast<std::uint32_t>(c - U'0');
            if (bits > (limit - d) / 10u)
                return false;
            bits = bits * 10u + d;
        }
        if (negative)
            bits = 0u - bits;
    }
    // value is written only here, so a failure leaves it as it was.
    value = static_cast<std::int32_t>(bits);
    return true;
}

std::int32_t StrToIntDef(std::u32string_view text, std::int32_t def) {
    std::int32_t result = def;
    TryStrToInt(text, result);
    return result;
}
