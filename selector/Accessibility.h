#pragma once
// A colour in words for assistive technology, as the panel's swatches and cells describe theirs:
// its red, green and blue in numbers, in the window's language.

#include <QString>

#include "TColor.h"

QString ColourWords(TColor colour);

// The ink, or the ink and the paper, as the panel tells a screen reader after a pick or a swap.
QString InkWords(TColor ink);
QString InkAndPaperWords(TColor ink, TColor paper);
