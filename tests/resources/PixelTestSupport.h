#pragma once

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <vector>

// A pixel's colour, comparable and printable so failures show the values.
struct Rgb {
    int red;
    int green;
    int blue;

    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << '(' << c.red << ", " << c.green << ", " << c.blue << ')';
    }
};

inline Rgb toRgb(QRgb value) {
    return {qRed(value), qGreen(value), qBlue(value)};
}

inline Rgb rgbAt(const QImage& image, int x, int y) {
    return toRgb(image.pixel(x, y));
}

// An indexed image's colour table as a sorted list, for comparing tables regardless of entry order.
inline std::vector<Rgb> sortedTable(const QImage& image) {
    std::vector<Rgb> table;
    for (QRgb entry : image.colorTable()) {
        table.push_back(toRgb(entry));
    }
    std::sort(table.begin(), table.end());
    return table;
}

template <typename Range> std::vector<Rgb> sorted(const Range& colours) {
    std::vector<Rgb> list(std::begin(colours), std::end(colours));
    std::sort(list.begin(), list.end());
    return list;
}

// The standard 16 colours.
inline const std::vector<Rgb> kStandardColours = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};
