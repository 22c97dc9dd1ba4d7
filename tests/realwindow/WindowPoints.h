#pragma once
// What the real-window scenarios wait for, look for and click in the program's window: its
// colours, its scroll bars, and its places (PanelPoints.h, shared with the benchmarks).

#include <chrono>

#include "Geometry.h"
#include "PanelPoints.h"

namespace windowpoints {

using namespace std::chrono_literals;
using xsupport::Point;
using xsupport::Rect;
using xsupport::Rgb;
using namespace panelpoints;

inline constexpr auto kReact = 5s;  // for the program to answer a click or a key
inline constexpr auto kStart = 30s; // for the window to come up and be drawn; sanitized builds start slowly

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kAqua{0, 255, 255};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kRed{255, 0, 0};

// The window's scroll bars, as the classic style draws them at the layout's resolution: an arrow
// button at each end, a dithered trough and a plain thumb, along the window's right and bottom
// edges.
inline constexpr int kScrollBar = 16;

enum class Direction { Across, Down };

// The middle of a scroll bar's thumb in a shot of the client area: the longest run of one colour
// along the bar's middle line between its arrow buttons (the trough alternates two colours pixel
// by pixel).
inline Point Thumb(const xsupport::Picture& window, Direction d) {
    const int length = d == Direction::Across ? window.Width() - kScrollBar : window.Height() - kScrollBar;
    auto at = [&](int i) {
        return d == Direction::Across ? Point{i, window.Height() - kScrollBar / 2}
                                      : Point{window.Width() - kScrollBar / 2, i};
    };
    int best = 0, bestEnd = 0, run = 0;
    for (int i = kScrollBar + 1; i < length - kScrollBar; ++i) {
        run = window.At(at(i)) == window.At(at(i - 1)) ? run + 1 : 0;
        if (run > best) {
            best = run;
            bestEnd = i;
        }
    }
    return at(bestEnd - best / 2);
}

} // namespace windowpoints
