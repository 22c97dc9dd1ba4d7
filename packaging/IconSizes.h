#pragma once

// The application icon at the sizes of the desktop's icon theme, and as a scalable SVG, all from the
// one 32 x 32 drawing. Every pixel of the drawing is either fully transparent or an opaque colour,
// and so is every pixel these make: no smoothing, no colours the drawing does not have.

#include <QImage>
#include <QString>

// The icon at size x size pixels (1 to 1024). Each pixel of the result takes some of the drawing's
// pixels: when shrinking, those whose centres fall inside it; when enlarging, those it overlaps. It is
// black, the outline colour, if any of them is black, so no outline is lost when shrinking and all
// keep one width when enlarging; otherwise the colour, transparency included, that most of them have,
// the one under its centre on a tie. At whole multiples of the drawing's size this repeats each pixel
// as a square block.
QImage IconAtSize(const QImage& icon, int size);

// The icon as an SVG of icon.width() x icon.height() units: one square-edged rect for each run of
// equal opaque pixels along a row, nothing where the icon is transparent.
QString IconSvg(const QImage& icon);
