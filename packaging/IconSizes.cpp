#include "IconSizes.h"

#include <QRgb>

#include <algorithm>
#include <vector>

namespace {

constexpr QRgb kOutline = 0xff000000;

// What one pixel looks like: fully transparent pixels all count as one colour.
QRgb look(QRgb pixel) {
    return qAlpha(pixel) == 0 ? 0 : pixel;
}

// The drawing's pixel under the centre of target pixel t, along one axis, when n pixels are mapped
// onto size.
int underCentre(int t, int n, int size) {
    return static_cast<int>((2LL * t + 1) * n / (2LL * size));
}

// The range of the drawing's pixels, along one axis, that target pixel t takes. Shrinking: those
// whose centres fall inside it, c + 0.5 in [t * n / size, (t + 1) * n / size), so each of them goes
// to exactly one target pixel. Enlarging: those it overlaps, so a pixel shared by two of the
// drawing's pixels goes to the outline when either is outline, and outlines keep one width.
std::pair<int, int> sources(int t, int n, int size) {
    if (size > n) {
        const int first = static_cast<int>(1LL * t * n / size);
        const int end = static_cast<int>((1LL * (t + 1) * n + size - 1) / size);
        return {first, std::min(end, n)};
    }
    // c >= t * n / size - 0.5  <=>  2 * c * size >= 2 * t * n - size
    const auto firstAtOrAbove = [&](long long limit) {
        long long c = limit <= 0 ? 0 : (limit + 2LL * size - 1) / (2LL * size);
        return static_cast<int>(std::min<long long>(c, n));
    };
    const int first = firstAtOrAbove(2LL * t * n - size);
    const int end = firstAtOrAbove(2LL * (t + 1) * n - size);
    if (first < end)
        return {first, end};
    const int under = underCentre(t, n, size);
    return {under, under + 1};
}

} // namespace

QImage IconAtSize(const QImage& icon, int size) {
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    QImage result(size, size, QImage::Format_ARGB32);
    std::vector<QRgb> under;
    for (int y = 0; y < size; ++y) {
        const auto [top, bottom] = sources(y, source.height(), size);
        for (int x = 0; x < size; ++x) {
            const auto [left, right] = sources(x, source.width(), size);
            under.clear();
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx)
                    under.push_back(look(source.pixel(sx, sy)));

            const QRgb centre = look(
                source.pixel(underCentre(x, source.width(), size), underCentre(y, source.height(), size)));
            QRgb chosen = centre;
            if (std::find(under.begin(), under.end(), kOutline) != under.end()) {
                chosen = kOutline;
            } else {
                long best = std::count(under.begin(), under.end(), centre);
                for (QRgb candidate : under) {
                    const long count = std::count(under.begin(), under.end(), candidate);
                    if (count > best) {
                        best = count;
                        chosen = candidate;
                    }
                }
            }
            result.setPixel(x, y, chosen);
        }
    }
    return result;
}

QString IconSvg(const QImage& icon) {
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    const QString width = QString::number(source.width());
    const QString height = QString::number(source.height());
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
                      .arg(width, height);
    for (int y = 0; y < source.height(); ++y) {
        int x = 0;
        while (x < source.width()) {
            const QRgb colour = look(source.pixel(x, y));
            int end = x + 1;
            while (end < source.width() && look(source.pixel(end, y)) == colour)
                ++end;
            if (qAlpha(colour) != 0)
                svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" fill=\"#%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
            x = end;
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}
