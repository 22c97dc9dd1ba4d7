#pragma once
// What the real-window scenarios wait for, look for and click in the program's window: its
// colours, and its places in client-area coordinates (the panel's controls relative to the
// panel's top-left corner).

#include <chrono>

#include "Geometry.h"

namespace windowpoints {

using namespace std::chrono_literals;
using xsupport::Point;
using xsupport::Rect;
using xsupport::Rgb;

inline constexpr auto kReact = 5s;  // for the program to answer a click or a key
inline constexpr auto kStart = 30s; // for the window to come up and be drawn; sanitized builds start slowly

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kAqua{0, 255, 255};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kRed{255, 0, 0};

// The window.
inline constexpr Point kBlank{300, 150};
inline constexpr Point kLigaSeletor{53, 98};
inline constexpr Point kPanelAt{177, 130};
inline constexpr Rect kLabTest{250, 40, 231, 71}; // the test text, both its lines

// Inside the selector panel.
inline constexpr Point kBarCorAt{20, 5};
inline constexpr int kBarCorWidth = 276;
inline constexpr Point kInBarCor{285, 12}; // on the title bar, right of its caption
inline constexpr Point kFecCor{12, 12};
inline constexpr Point kOkCor{28, 105};
inline constexpr Point kGiroCor{88, 107};
inline constexpr Point kCorBas{11, 25};
inline constexpr Point kTruCor{231, 25};
inline constexpr Point kEdtRed{138, 35};
inline constexpr Point kEdtGreen{138, 50};
inline constexpr Point kEdtBlue{138, 65};
inline constexpr Point kBarRedTrough{204, 35}; // value bars' troughs, well right of a thumb near 0
inline constexpr Point kBarGreTrough{204, 50};
inline constexpr Point kInkInside{113, 106}; // inside the swatches' bevels
inline constexpr Point kPaperInside{85, 82};

// A point of the panel in the window's client area, with the panel where it opens.
inline Point InPanel(Point p) {
    return kPanelAt + p;
}

} // namespace windowpoints
