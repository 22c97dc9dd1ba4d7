#pragma once
// Where the benchmarks put the pointer on the selector panel, in the panel's coordinates: shared by
// the X driver, the instruction-count program and the repaint test, so all of them take the same
// interactions.

struct Point {
    int x = 0, y = 0;
};

// The same point in a toolkit's own point type.
template <class P> constexpr P At(Point p) {
    return P(p.x, p.y);
}

constexpr Point kPanel{177, 130}; // the panel's start position in the window's client area

constexpr Point Cell(int cell) { // palette cell centre
    return {11 + (cell % 4) * 16 + 8, 25 + (cell / 4) * 16 + 8};
}
constexpr int kCellBlack = 0, kCellRed = 12, kCellWhite = 15;
constexpr Point kSpectrumPoint{231 + 20, 25 + 10}; // a light colour: red, green and blue all above 0
constexpr Point kBarGreAddArrow{154 + 62, 45 + 5};
constexpr Point kGrayBarAddArrow{135 + 79, 102 + 6};
constexpr Point kBarRedThumbAt0{154 + 20, 30 + 5}; // thumb of a 70-pixel bar at 0: x 16..24
constexpr int kBarRedThumbTravel = 29;             // groove 38 pixels less a 9-pixel thumb
constexpr Point kGiroCor{88, 107};
constexpr Point kEdtBlue{138, 65};
constexpr Point kBarCorGrip{285, 12};
constexpr int kDragDx = 8, kDragDy = 6; // one step of the panel drag
