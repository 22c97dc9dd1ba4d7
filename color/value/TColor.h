#pragma once
// Colour values as the program stores them: 32-bit signed, laid out 0x00BBGGRR with red in the
// lowest byte. A value with the top bit set names a system colour that follows the user's scheme
// instead of holding fixed channels; the widget layer resolves those.

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: the top bit marks them, the low byte says which one.
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);

constexpr bool IsSystemColor(TColor c) {
    return c < 0;
}

// Channel extraction for fixed colours; only the low 24 bits carry channels.
constexpr int RedOf(TColor c) {
    return static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu);
}
constexpr int GreenOf(TColor c) {
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 8) & 0xFFu);
}
constexpr int BlueOf(TColor c) {
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 16) & 0xFFu);
}
constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>((static_cast<std::uint32_t>(b & 0xFF) << 16) |
                               (static_cast<std::uint32_t>(g & 0xFF) << 8) |
                               static_cast<std::uint32_t>(r & 0xFF));
}
