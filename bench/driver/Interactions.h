#pragma once
// The selector interactions the driver measures, the controls each of them changes, and the
// areas of those controls that every repaint is held against.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PanelPoints.h"
#include "Session.h"

constexpr Point kFloorLabel{20, 16}; // on the floor's label, in its client area

// The controls whose areas the repaints are held against, in window (client) coordinates with the
// selector panel at its start position. Listed topmost first where they overlap.
struct Control {
    const char* name;
    xsupport::Rect r;
};

const std::vector<Control>& Controls();
xsupport::Rect InPanel(int x, int y, int w, int h);

struct Interaction {
    std::string name;
    std::string counted;              // its name among the instruction counts
    std::vector<std::string> changed; // controls whose content changes
    std::string why;                  // what changes beyond the colour, where worth saying
    std::function<void(Session&)> setup;
    // The measured input events; the union of their pixels is the interaction's repaint.
    std::function<std::vector<Measure>(Session&)> act;
    std::optional<xsupport::Rgb> ink; // the ink swatch afterwards, if fixed
    bool perStep = false;             // a drag: time per pointer step, not the slowest event
    bool dragPanel = false;           // expected area: the panel's old and new places

    // How many controls it repaints: those it changes, or for the panel drag every control of the
    // panel, which all move.
    int Controls() const;
};

std::vector<Interaction> Interactions();

// A pixel of the panel, in the panel's coordinates.
std::optional<xsupport::Rgb> PanelPixel(Session& s, Point p);
// A click measured as its two input events, each answered before the next is sent.
std::vector<Measure> MeasuredClick(Session& s);
// One full repaint each way: the window one pixel taller and back; each resize renders everything.
std::pair<Measure, Measure> FullRepaint(Session& s);

// Where the interaction may repaint: the controls it changes.
PixelSet ExpectedMask(const Interaction& in, int w, int h);
// Which controls the pixels outside the expected area belong to (topmost listed first), and how
// many of them show a different colour afterwards.
std::string Attribute(const PixelSet& got, const PixelSet& expected, const PixelSet& changed);
// The rectangles as WxH+X+Y, each once.
std::string RectList(const std::vector<xsupport::Rect>& rects);
