// Coverage-guided check of TryStrToInt against a second, independently written reader of the same
// syntax built on std::from_chars. Any disagreement, a failed call that changes its out value, or a
// read past the first TypedTextLimit characters stops the run with the input printed.

#include "StrToInt.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Longest text built from one input, in code points: well past TypedTextLimit, small enough to stay
// fast.
constexpr std::size_t MaxDecodedLength = 2048;

// Turns fuzzer bytes into code points so that plain ASCII dominates and the rest is a few bytes away:
//   00..7F        that ASCII character
//   80..EF        that Latin-1 character
//   F0..FC        a run of digits at or next to a 32-bit boundary (Tokens): such values hide behind
//                 a single digit string that random mutation seldom hits
//   FD n k        U+0100 * (k + 1) + n: non-ASCII characters whose low byte is any chosen value,
//                 up to U+100FF (catches readers that look at only 8 or 16 bits)
//   FE k          k more copies of the previous character ('0' at the start): long texts cheaply
//   FF b0..b3     any 32-bit value, little-endian, including ones above U+10FFFF
// An escape cut short by the end of the input is dropped.
constexpr std::u32string_view Tokens[] = {
    U"2147483647", U"2147483648", U"2147483649", U"4294967295", U"4294967296", U"7FFFFFFF", U"80000000",
    U"FFFFFFFF",   U"100000000",  U"9999999999", U"214748364",  U"429496729",  U"0FFFFFFF",
};
static_assert(std::size(Tokens) == 0xFD - 0xF0);

std::u32string Decode(const std::uint8_t* data, std::size_t size) {
    std::u32string text;
    std::size_t i = 0;
    while (i < size && text.size() < MaxDecodedLength) {
        const std::uint8_t b = data[i++];
        if (b < 0xF0) {
            text.push_back(static_cast<char32_t>(b));
        } else if (b < 0xFD) {
            text.append(Tokens[b - 0xF0]);
        } else if (b == 0xFD) {
            if (size - i < 2)
                break;
            text.push_back(static_cast<char32_t>(0x100u * (data[i + 1] + 1u) + data[i]));
            i += 2;
        } else if (b == 0xFE) {
            if (size - i < 1)
                break;
            const char32_t last = text.empty() ? U'0' : text.back();
            const std::size_t room = MaxDecodedLength - text.size();
            text.append(data[i] < room ? data[i] : room, last);
            i += 1;
        } else {
            if (size - i < 4)
                break;
            const std::uint32_t raw = static_cast<std::uint32_t>(data[i]) |
                                      (static_cast<std::uint32_t>(data[i + 1]) << 8) |
                                      (static_cast<std::uint32_t>(data[i + 2]) << 16) |
                                      (static_cast<std::uint32_t>(data[i + 3]) << 24);
            text.push_back(static_cast<char32_t>(raw));
            i += 4;
        }
    }
    if (text.size() > MaxDecodedLength)
        text.resize(MaxDecodedLength);
    return text;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The expected result, or nothing when the text must be refused. Works on a narrow copy of the
// characters that count and leaves the digit work to std::from_chars into 64 bits.
std::optional<std::int32_t> Expected(std::u32string_view text) {
    const std::u32string_view counted = text.substr(0, std::min(text.size(), TypedTextLimit));
    std::string s;
    for (const char32_t c : counted) {
        // Every character the syntax allows is ASCII.
        if (c > 0x7F)
            return std::nullopt;
        s.push_back(static_cast<char>(c));
    }

    std::string_view rest = s;
    const std::size_t first = rest.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(first);

    const bool minus = rest.front() == '-';
    if (minus || rest.front() == '+')
        rest.remove_prefix(1);
    if (rest.empty())
        return std::nullopt;

    std::int64_t result = 0;
    if (rest.front() == '$') {
        rest.remove_prefix(1);
        if (rest.empty())
            return std::nullopt;
        // std::from_chars would take a sign; the digits must be nothing but hexadecimal digits.
        if (rest.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
            return std::nullopt;
        const std::size_t nonzero = rest.find_first_not_of('0');
        std::uint64_t bits = 0;
        if (nonzero != std::string_view::npos) {
            const std::string_view significant = rest.substr(nonzero);
            // More than eight significant hex digits cannot fit in 32 bits.
            if (significant.size() > 8)
                return std::nullopt;
            const auto [end, ec] =
                std::from_chars(significant.data(), significant.data() + significant.size(), bits, 16);
            if (ec != std::errc{} || end != significant.data() + significant.size() || bits > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // Read as two's complement, then negated modulo 2^32 for a "-".
        std::int64_t v = static_cast<std::int64_t>(bits);
        if (v >= 0x80000000LL)
            v -= 0x100000000LL;
        if (minus)
            v = -v;
        if (v > 0x7FFFFFFFLL)
            v -= 0x100000000LL;
        result = v;
    } else {
        for (const char c : rest)
            if (!IsDecimalDigit(c))
                return std::nullopt;
        const std::size_t nonzero = rest.find_first_not_of('0');
        std::int64_t magnitude = 0;
        if (nonzero != std::string_view::npos) {
            const std::string_view significant = rest.substr(nonzero);
            // Eleven or more significant digits are far outside 32 bits (and could overflow 64).
            if (significant.size() > 10)
                return std::nullopt;
            const auto [end, ec] =
                std::from_chars(significant.data(), significant.data() + significant.size(), magnitude, 10);
            if (ec != std::errc{} || end != significant.data() + significant.size())
                return std::nullopt;
        }
        const std::int64_t v = minus ? -magnitude : magnitude;
        if (v < -2147483648LL || v > 2147483647LL)
            return std::nullopt;
        result = v;
    }
    return static_cast<std::int32_t>(result);
}

void PrintText(std::u32string_view text) {
    std::fprintf(stderr, "input (%zu code points): \"", text.size());
    for (const char32_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != U'"' && c != U'\\')
            std::fputc(static_cast<int>(c), stderr);
        else
            std::fprintf(stderr, "\\u{%X}", static_cast<unsigned>(c));
    }
    std::fputs("\"\n", stderr);
}

[[noreturn]] void Fail(std::u32string_view text, const char* what, std::optional<std::int32_t> want,
                       bool gotOk, std::int32_t got) {
    std::fprintf(stderr, "\nTryStrToInt mismatch: %s\n", what);
    PrintText(text);
    if (want)
        std::fprintf(stderr, "expected: success, %d\n", static_cast<int>(*want));
    else
        std::fputs("expected: failure\n", stderr);
    if (gotOk)
        std::fprintf(stderr, "got:      success, %d\n", static_cast<int>(got));
    else
        std::fprintf(stderr, "got:      failure, out value %d\n", static_cast<int>(got));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u32string text = Decode(data, size);
    const std::optional<std::int32_t> want = Expected(text);

    // A value the conversion is unlikely to produce by accident, varied with the input.
    const auto sentinel =
        static_cast<std::int32_t>(0x5A17C3E1u ^ static_cast<std::uint32_t>(size * 2654435761u));

    // Characters past the limit must not be read: they are made unaddressable for the calls. The
    // text sits one character into its (8-byte aligned) buffer so that the first of them starts an
    // 8-byte shadow granule, which makes a stray read show up as a plain use-after-poison.
    std::vector<char32_t> buffer(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer.begin() + 1);
    const std::u32string_view view(buffer.data() + 1, text.size());
    const std::size_t tail = view.size() > TypedTextLimit ? view.size() - TypedTextLimit : 0;
    const char32_t* tailStart = view.data() + (view.size() - tail);
    ASAN_POISON_MEMORY_REGION(tailStart, tail * sizeof(char32_t));
    std::int32_t got = sentinel;
    const bool ok = TryStrToInt(view, got);
    const std::int32_t viaDef = StrToIntDef(view, sentinel);
    ASAN_UNPOISON_MEMORY_REGION(tailStart, tail * sizeof(char32_t));

    if (ok != want.has_value())
        Fail(text, ok ? "accepted text that must be refused" : "refused text that must be accepted", want, ok,
             got);
    if (ok && got != *want)
        Fail(text, "wrong value", want, ok, got);
    if (!ok && got != sentinel)
        Fail(text, "a failed conversion changed the out value", want, ok, got);
    if (viaDef != (ok ? got : sentinel))
        Fail(text, "StrToIntDef disagrees with TryStrToInt", want, ok, viaDef);
    return 0;
}
