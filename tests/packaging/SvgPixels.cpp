/*
 * Paints an SVG built only from whole-unit rects into an ARGB image while streaming through the
 * XML, and rejects other elements. The root sets the size of the image, so it has to be accepted
 * before a rect can be checked against it and painted. The first error stops the reading and is
 * kept in the result, whose image may then be partly painted.
 */
#include "SvgPixels.h"

#include <QColor>
#include <QXmlStreamReader>

#include <sstream>

namespace {

// A whole number written as one, or -1.
int wholeNumber(QStringView text) {
    // Missing, fractional and negative values all become -1. Zero passes here, so callers that
    // need a positive size test for it themselves.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

} // namespace

SvgPixels ReadSvgPixels(const QByteArray& svg) {
    SvgPixels result;
    QXmlStreamReader xml(svg);
    int depth = 0;
    while (!xml.atEnd() && result.error.empty()) {
        xml.readNext();
        // Depth counts the open elements: the root is 1 and its children are 2. An end tag lowers
        // it and is then skipped by the next test.
        if (xml.isEndElement())
            --depth;
        if (!xml.isStartElement())
            continue;
        ++depth;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = xml.name().toString();
        if (depth == 1) {
            if (name != QLatin1String("svg") ||
                xml.namespaceUri() != QLatin1String("http://www.w3.org/2000/svg")) {
                result.error = "the root is not an SVG element";
                break;
            }
            const int width = wholeNumber(attributes.value(QLatin1String("width")));
            const int height = wholeNumber(attributes.value(QLatin1String("height")));
            if (width <= 0 || height <= 0) {
                result.error = "the svg has no whole width and height";
                break;
            }
            result.pixels = QImage(width, height, QImage::Format_ARGB32);
            // A new QImage has undefined contents. Clearing it to alpha 0 marks each pixel as
            // unpainted, which the overlap test below relies on.
            result.pixels.fill(0);
            result.viewBox = attributes.value(QLatin1String("viewBox")).toString().toStdString();
            result.shapeRendering =
                attributes.value(QLatin1String("shape-rendering")).toString().toStdString();
            continue;
        }
        // Groups, paths and anything nested inside a rect (depth 3) end up here, so no shape is
        // silently left out of the image.
        if (depth != 2 || name != QLatin1String("rect")) {
            result.error = "unexpected element " + name.toStdString();
            break;
        }
        ++result.rects;
        const int x = wholeNumber(attributes.value(QLatin1String("x")));
        const int y = wholeNumber(attributes.value(QLatin1String("y")));
        const int width = wholeNumber(attributes.value(QLatin1String("width")));
        const int height = wholeNumber(attributes.value(QLatin1String("height")));
        const QString fill = attributes.value(QLatin1String("fill")).toString();
        std::ostringstream where;
        where << "rect " << result.rects << " (x=" << x << " y=" << y << ")";
        // A rect may touch the far edge: in a picture 16 wide, x=12 with width=4 passes and
        // width=5 fails.
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > result.pixels.width() ||
            y + height > result.pixels.height()) {
            result.error = where.str() + " is not whole units inside the picture";
            break;
        }
        // Seven characters starting with # admit only the #rrggbb form, which is opaque, so a
        // painted pixel always has a nonzero alpha.
        if (fill.size() != 7 || !fill.startsWith(QLatin1Char('#')) || !QColor::isValidColorName(fill)) {
            result.error = where.str() + " has fill " + fill.toStdString();
            break;
        }
        const QRgb colour = QColor::fromString(fill).rgb();
        for (int py = y; py < y + height && result.error.empty(); ++py)
            for (int px = x; px < x + width && result.error.empty(); ++px) {
                // Setting the error also ends both loops through their conditions, leaving the
                // pixel with its first colour.
                if (qAlpha(result.pixels.pixel(px, py)) != 0) {
                    result.error = where.str() + " covers a pixel another rect covers";
                    continue;
                }
                result.pixels.setPixel(px, py, colour);
            }
    }
    // Malformed XML makes atEnd true and ends the loop without a message, so the parser's error is
    // picked up here unless an earlier one was recorded.
    if (result.error.empty() && xml.hasError())
        result.error = xml.errorString().toStdString();
    if (result.error.empty() && result.pixels.isNull())
        result.error = "no svg element";
    return result;
}
