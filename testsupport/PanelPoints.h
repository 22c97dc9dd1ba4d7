#pragma once
// Where the tests and the benchmarks put the pointer on the program's window and read it back: the
// window's places in client-area coordinates, the selector panel's relative to the panel's top-left
// corner. The real-window tests, the benchmark driver, the instruction counts and the repaint test
// all take these, so they drive the same interactions at the same places.

#include "Geometry.h"

namespace panelpoints {

using xsupport::Point;
using xsupport::Rect;

// The same point in a toolkit's own point type (QPoint, for the programs driven through Qt Test).
template <class P> constexpr P At(Point p) {
    return P(p.x, p.y);
}

// The window.
inline constexpr Point kBlank{300, 150};
inline constexpr Point kLigaSeletor{53, 98};
inline constexpr Point kPanelAt{177, 130};        // where the panel opens
inline constexpr Rect kLabTest{250, 40, 231, 71}; // the test text, both its lines

// Inside the selector panel.
inline constexpr Point kBarCorAt{20, 5};
inline constexpr int kBarCorWidth = 276;
inline constexpr Point kInBarCor{285, 12};   // on the title bar, right of its caption
inline constexpr Point kInTitleBar{150, 12}; // on the title bar, where the benchmarks read its colour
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

constexpr Point Cell(int cell) { // palette cell centre
    return {kCorBas.x + (cell % 4) * 16 + 8, kCorBas.y + (cell / 4) * 16 + 8};
}
inline constexpr int kCellBlack = 0, kCellRed = 12, kCellWhite = 15;
inline constexpr Point kSpectrumPoint{231 + 20, 25 + 10}; // a light colour: red, green and blue all above 0
inline constexpr Point kBarGreAddArrow{154 + 62, 45 + 5};
inline constexpr Point kGrayBarAddArrow{135 + 79, 102 + 6};
inline constexpr Point kBarRedThumbAt0{154 + 20, 30 + 5}; // thumb of a 70-pixel bar at 0: x 16..24
inline constexpr int kBarRedThumbTravel = 29;             // groove 38 pixels less a 9-pixel thumb
inline constexpr int kDragDx = 8, kDragDy = 6;            // one step of a drag of the panel

// A point of the panel in the window's client area, with the panel where it opens.
inline Point InPanel(Point p) {
    return kPanelAt + p;
}

} // namespace panelpoints
