#include "ColorState.h"

#include <algorithm>

TColor Ink = clBlack;
TColor Paper = clWhite;
std::int32_t Red = 0;
std::int32_t Green = 0;
std::int32_t Blue = 0;
std::int16_t GrayLast = 0;

const std::array<TColor, 16> TabBas = {clBlack, clNavy,    clGreen,  clTeal, clMaroon, clPurple,
                                       clOlive, clSilver,  clGray,   clBlue, clLime,   clAqua,
                                       clRed,   clFuchsia, clYellow, clWhite};

namespace {

// The join wraps like 32-bit hardware arithmetic; doing it in unsigned keeps that defined.
std::uint32_t Bits(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

std::int32_t Clamp255(std::int32_t v) {
    return std::clamp(v, 0, 255);
}

} // namespace

void SplitInk() {
    const std::uint32_t ink = Bits(Ink);
    Red = static_cast<std::int32_t>(ink & 0xFFu);
    Green = static_cast<std::int32_t>((ink & 0xFF00u) / 0x100u);
    Blue = static_cast<std::int32_t>((ink & 0xFF0000u) / 0x10000u);
}

void JoinInk() {
    const std::uint32_t sum = Bits(Green) * 0x100u + Bits(Blue) * 0x10000u + Bits(Red);
    Ink = static_cast<std::int32_t>(sum);
    if (Ink < 0)
        Ink = static_cast<std::int32_t>(sum & 0x00FFFFFFu);
}

void PickBasic(std::int16_t x, std::int16_t y) {
    // A held pointer can report a press outside the 64 x 64 palette; such a point picks the
    // nearest cell, so the table is never read out of range.
    const int cx = std::clamp<int>(x, 0, 63);
    const int cy = std::clamp<int>(y, 0, 63);
    int cell = 0;
    if (cy != 0)
        cell = (cy / 16) * 4;
    if (cx != 0)
        cell += cx / 16;
    Ink = TabBas[static_cast<std::size_t>(cell)];
    GrayLast = 0;
}

void PickSpectrum(TColor colour) {
    Ink = colour;
    GrayLast = 0;
}

void SwapInk() {
    const TColor old = Ink;
    Ink = Paper;
    Paper = old;
    GrayLast = 0;
}

void SetComponent(TComponent which, std::int32_t value) {
    SplitInk();
    switch (which) {
    case TComponent::ccRed:
        Red = value;
        break;
    case TComponent::ccGreen:
        Green = value;
        break;
    case TComponent::ccBlue:
        Blue = value;
        break;
    }
    JoinInk();
}

void ShiftGray(std::int16_t position) {
    SplitInk();
    // Positions come from the brightness bar (-255..255), so the 16-bit difference and the
    // components after it stay far from overflow.
    const auto diff = static_cast<std::int16_t>(static_cast<std::uint16_t>(position) -
                                                static_cast<std::uint16_t>(GrayLast));
    if (position > GrayLast || position < GrayLast) {
        Red += diff;
        Green += diff;
        Blue += diff;
    }
    Red = Clamp255(Red);
    Blue = Clamp255(Blue);
    Green = Clamp255(Green);
    GrayLast = position;
    JoinInk();
}

void ResetColorState() {
    Ink = clBlack;
    Paper = clWhite;
    Red = Green = Blue = 0;
    GrayLast = 0;
}
