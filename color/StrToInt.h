#pragma once
// Reading of a typed number: the one conversion in the program that can fail. Text is given as
// Unicode code points, so that a character counts once whatever its encoding; only the first
// TypedTextLimit characters are looked at, and nothing beyond them is touched.

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t TypedTextLimit = 255;

// Converts decimal ("-12", "+7", "0042") or "$"-hexadecimal ("$FF", "-$1") text to a 32-bit signed
// number. Leading spaces (code 32 only) are skipped; anything else out of place fails. Returns
// false on failure and leaves value untouched.
bool TryStrToInt(std::u32string_view text, std::int32_t& value);

// The same, giving def on failure.
std::int32_t StrToIntDef(std::u32string_view text, std::int32_t def);
