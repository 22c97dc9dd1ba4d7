#pragma once
// Colours, points and rectangles of the screen, and the pixels of a screen area read back from
// the X server: what the real-window tests and the benchmarks judge a window by.

#include <cstddef>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace xsupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << "," << p.y << ")";
}

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}

inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
}

// Pixels of a screen area; At takes coordinates relative to the area's top-left corner.
class Picture {
public:
    Picture(Rect area, std::vector<Rgb> pixels) : area_(area), pixels_(std::move(pixels)) {}
    int Width() const { return area_.width; }
    int Height() const { return area_.height; }
    Rgb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * area_.width + x)]; }
    Rgb At(Point p) const { return At(p.x, p.y); }
    // Pixels of exactly this colour inside r (relative coordinates, clipped to the picture).
    int Count(Rect r, Rgb colour) const;
    // The first pixel of this colour in reading order (rows top to bottom, each left to right).
    std::optional<Point> First(Rgb colour) const;
    // The same pixels in the same width and height, wherever on the screen.
    bool operator==(const Picture& o) const {
        return area_.width == o.area_.width && area_.height == o.area_.height && pixels_ == o.pixels_;
    }

private:
    Rect area_;
    std::vector<Rgb> pixels_;
};

} // namespace xsupport
