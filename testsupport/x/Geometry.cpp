/*
 * Scans pixels row by row for one exact colour, counting matches or stopping at the first.
 */
#include "Geometry.h"

#include <algorithm>

namespace xsupport {

int Picture::Count(Rect r, Rgb colour) const {
    int n = 0;
    // At checks no bounds, so both loops clip: y -2 with height 5 reads rows 0 to 2.
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, area_.height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, area_.width); ++x)
            n += At(x, y) == colour ? 1 : 0;
    return n;
}

std::optional<Point> Picture::First(Rgb colour) const {
    for (int y = 0; y < area_.height; ++y)
        for (int x = 0; x < area_.width; ++x)
            if (At(x, y) == colour)
                return Point{x, y};
    // An empty picture ends here too.
    return std::nullopt;
}

} // namespace xsupport
