#pragma once
// The ink and paper that the user composes, the red, green and blue values through which the ink
// is edited, and the basic colour table. Module-level state with its operations; no user-interface
// code lives here, so it can be built and tested on its own.

#include <array>
#include <cstdint>

#include "TColor.h"

extern TColor Ink;       // the colour being edited
extern TColor Paper;     // the second colour, changed only by swapping
extern std::int32_t Red; // components of Ink as last split; may leave 0..255 until the next join
extern std::int32_t Green;
extern std::int32_t Blue;
extern std::int16_t GrayLast; // brightness bar position up to which shifts have been applied

extern const std::array<TColor, 16> TabBas; // basic colours in palette cell order

enum class TComponent { ccRed, ccGreen, ccBlue };

void SplitInk();
void JoinInk();
void PickBasic(std::int16_t x, std::int16_t y);
void PickSpectrum(TColor colour);
void SwapInk();
void SetComponent(TComponent which, std::int32_t value);
void ShiftGray(std::int16_t position);

// Puts every variable back to its start-up value.
void ResetColorState();
