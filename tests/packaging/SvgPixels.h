#pragma once

// Reads back an SVG made of whole-unit rects, as the icon's SVG is, into the pixels it covers: the
// tests compare those with the icon. Anything else in it (another element, a rect off the unit grid,
// two rects over one pixel, a colour that is not #rrggbb) is reported as an error.

#include <QByteArray>
#include <QImage>

#include <string>

struct SvgPixels {
    QImage pixels; // Format_ARGB32, transparent where no rect covers
    std::string viewBox;
    std::string shapeRendering;
    int rects = 0;
    std::string error;
};

SvgPixels ReadSvgPixels(const QByteArray& svg);
