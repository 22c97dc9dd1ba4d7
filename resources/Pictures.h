#pragma once

#include <QImage>

// The program's built-in pictures. Each call returns a shared copy of a picture built once on first use;
// changing the returned image detaches it and leaves the stored picture alone.

// The 16 basic colours as a 4 x 4 grid of 7 x 7 cells split by black lines: 31 x 31, Indexed8, 16 colours.
QImage PalettePicture();

// Hue across (red at both ends), lightness down: 64 x 64, Format_RGB32.
QImage SpectrumPicture();

// Sixteen grays from black to white, left to right: 32 x 8, Indexed8, 16 colours.
QImage GrayRampPicture();

// Button face with a black bar: 9 x 9, Indexed8 with the standard 16 colours.
QImage CloseGlyph();

// Two curved arrows: 11 x 11, Format_Mono, black on white.
QImage SwapGlyph();

// Application icon, overlapping colour squares: 32 x 32, Format_ARGB32, every pixel either fully
// transparent or an opaque standard colour.
QImage MainIcon();
