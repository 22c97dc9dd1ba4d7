#pragma once
// How far apart two colours are for a reader: the contrast ratio of text and background as the
// WCAG 2 guidelines define it, from 1 (no contrast) to 21 (black on white).

#include "TColor.h"

// Relative luminance of a fixed colour's low 24 bits, 0 (black) to 1 (white).
double RelativeLuminance(TColor colour);

// (lighter + 0.05) / (darker + 0.05), whichever order the colours come in.
double ContrastRatio(TColor a, TColor b);
