/*
 * Describes the measured interactions as data and judges where their repaints fall. Interactions()
 * pairs an unmeasured setup with an act that sends input through Session::Act and returns one
 * Measure per input event it measures. ExpectedMask turns the names in `changed` into a pixel
 * area, and Attribute names the controls that own repainted pixels beyond it. These share the
 * Controls() table, which is fixed in window coordinates with the panel at its start position, so
 * an interaction that moves the panel has to bring it back before the next one runs.
 */
#include "Interactions.h"

#include <algorithm>
#include <map>

// Shifts by the panel's start position, not by Session::PanelAt(), so the result does not follow a
// panel that is being dragged.
xsupport::Rect InPanel(int x, int y, int w, int h) {
    return {kPanelAt.x + x, kPanelAt.y + y, w, h};
}

// The order is part of the data, because Attribute gives a pixel to the first entry that contains
// it. CorBas lies one pixel inside BevCor1 on each side and has to come first, or BevCor1 would
// claim all of it. The panel face follows the controls drawn on it and so catches just what they
// leave over. The last two entries are given directly in window coordinates.
const std::vector<Control>& Controls() {
    static const std::vector<Control> list = {
        {"QueInk", InPanel(100, 92, 26, 23)},   {"QuePap", InPanel(80, 78, 26, 19)},
        {"EdtRed", InPanel(125, 28, 26, 14)},   {"EdtGreen", InPanel(125, 43, 26, 14)},
        {"EdtBlue", InPanel(125, 58, 26, 14)},  {"BarRed", InPanel(154, 30, 70, 10)},
        {"BarGre", InPanel(154, 45, 70, 10)},   {"BarBlu", InPanel(154, 60, 70, 10)},
        {"GrayBar", InPanel(135, 102, 85, 12)}, {"GiroCor", InPanel(80, 100, 17, 15)},
        {"OkCor", InPanel(10, 95, 36, 20)},     {"FecCor", InPanel(5, 5, 15, 15)},
        {"BarCor", InPanel(20, 5, 276, 15)},    {"CorBas", InPanel(11, 25, 64, 64)},
        {"BevCor1", InPanel(10, 24, 66, 66)},   {"TruCor", InPanel(231, 25, 64, 64)},
        {"BevCor2", InPanel(230, 24, 66, 66)},  {"LabRed", InPanel(78, 28, 43, 16)},
        {"LabGreen", InPanel(78, 43, 43, 16)},  {"LabBlue", InPanel(78, 58, 43, 16)},
        {"GrayPic", InPanel(135, 89, 84, 8)},   {"Mivelo (panel face)", InPanel(0, 0, 304, 122)},
        {"SpeedButton1", {10, 90, 86, 16}},     {"LabTest", {250, 40, 231, 71}},
    };
    return list;
}

// The name has to match exactly. An unknown name gives nothing, and ExpectedMask then adds no area
// for it, so a new name in `changed` needs an entry in the table.
std::optional<xsupport::Rect> ControlRect(const std::string& name) {
    for (const Control& c : Controls())
        if (name == c.name)
            return c.r;
    return std::nullopt;
}

// Counts the entries lying wholly within the 304 by 122 panel at its start position. The face
// entry has exactly these bounds and is therefore counted too.
int PanelControls() {
    return static_cast<int>(std::count_if(Controls().begin(), Controls().end(), [](const Control& c) {
        return c.r.x >= kPanelAt.x && c.r.y >= kPanelAt.y && c.r.x + c.r.width <= kPanelAt.x + 304 &&
               c.r.y + c.r.height <= kPanelAt.y + 122;
    }));
}

// A panel drag leaves `changed` empty, so its count comes from the table instead. Within this
// member the name Controls means the member itself, which hides the free function; PanelControls
// reads the table from outside the class.
int Interaction::Controls() const {
    return dragPanel ? PanelControls() : static_cast<int>(changed.size());
}

namespace {

void SetInkBlack(Session& s) {
    s.ClickPanel(Cell(kCellBlack));
}

// The usual setup: black ink, the pointer resting on where the measured input goes.
std::function<void(Session&)> FromBlackAt(Point p) {
    // The point is captured by value because the returned function runs long after this call has
    // ended. Moving there and settling beforehand keeps any repaint caused by the pointer's
    // arrival out of the measured press.
    return [p](Session& s) {
        SetInkBlack(s);
        s.MoveToPanel(p);
        s.Quiet();
    };
}

// One measured input event, labelled.
void Measured(std::vector<Measure>& m, Session& s, const char* label, const std::function<void()>& input) {
    m.push_back(s.Act(input));
    m.back().label = label;
}

std::vector<Measure> MeasuredKey(Session& s, xsupport::Key key) {
    std::vector<Measure> m;
    Measured(m, s, "key down", [&] { s.KeyEvent(key, true); });
    Measured(m, s, "key up", [&] { s.KeyEvent(key, false); });
    return m;
}

} // namespace

std::optional<xsupport::Rgb> PanelPixel(Session& s, Point p) {
    return s.Pixel(InPanel(p));
}

// A click measured as its two input events, each answered before the next is sent, as a user's
// press and release come apart in time.
std::vector<Measure> MeasuredClick(Session& s) {
    std::vector<Measure> m;
    Measured(m, s, "press", [&] { s.Button(true); });
    Measured(m, s, "release", [&] { s.Button(false); });
    return m;
}

std::pair<Measure, Measure> FullRepaint(Session& s) {
    // Session::Resize leaves Width() and Height() as they were, so the second call restores the
    // original size. Damage in the added pixel row is clipped away, since the Measure keeps the
    // original height. With comparison off, `changed` stays empty in both results.
    Measure grow = s.Act([&] { s.Resize(s.Width(), s.Height() + 1); }, false);
    Measure back = s.Act([&] { s.Resize(s.Width(), s.Height()); }, false);
    return {std::move(grow), std::move(back)};
}

// Each interaction's setup puts the state where the measured input makes the same change every
// time. The order matters for the keyboard focus: the arrow step takes it from the brightness bar
// (where the typed value's Tab leaves it), the thumb drag from the green bar, the brightness step
// from the red bar; a scroll bar with the focus shows a dotted frame on its thumb.
std::vector<Interaction> Interactions() {
    const std::vector<std::string> allValues{"QueInk", "EdtRed", "EdtGreen", "EdtBlue",
                                             "BarRed", "BarGre", "BarBlu"};
    std::vector<Interaction> list;

    Interaction palette;
    palette.name = "palette pick";
    palette.counted = "palette pick";
    palette.changed = {"QueInk", "EdtRed", "BarRed"};
    palette.why = "black to red";
    palette.setup = FromBlackAt(Cell(kCellRed));
    palette.act = MeasuredClick;
    palette.ink = xsupport::Rgb{255, 0, 0};
    list.push_back(palette);

    Interaction spectrum;
    spectrum.name = "spectrum pick";
    spectrum.counted = "spectrum pick";
    spectrum.changed = allValues;
    spectrum.why = "black to a light colour";
    // No `ink` is set here, unlike in the other picks, so the resulting colour is not held to a
    // fixed value.
    spectrum.setup = FromBlackAt(kSpectrumPoint);
    spectrum.act = MeasuredClick;
    list.push_back(spectrum);

    Interaction arrow;
    arrow.name = "value-bar arrow step";
    arrow.counted = "value-bar arrow step";
    arrow.changed = {"QueInk", "EdtGreen", "BarGre", "GrayBar"};
    arrow.why = "green 0 to 1; the focus frame leaves GrayBar";
    arrow.setup = FromBlackAt(kBarGreAddArrow);
    arrow.act = MeasuredClick;
    arrow.ink = xsupport::Rgb{0, 1, 0};
    list.push_back(arrow);

    Interaction thumb;
    thumb.name = "thumb drag, full range";
    thumb.counted = "thumb drag, a step";
    thumb.changed = {"QueInk", "EdtRed", "BarRed", "BarGre"};
    thumb.why = "red 0 to 255 in 29 steps; the focus frame leaves BarGre";
    thumb.setup = FromBlackAt(kBarRedThumbAt0);
    thumb.act = [](Session& s) {
        std::vector<Measure> steps;
        Measured(steps, s, "press", [&] { s.Button(true); });
        // Each position is computed from the starting point, so steps do not accumulate error.
        // Together with the press and the release this returns kBarRedThumbTravel + 2 measures, in
        // the order sent.
        for (int dx = 1; dx <= kBarRedThumbTravel; ++dx)
            Measured(steps, s, "move", [&] { s.MoveToPanel({kBarRedThumbAt0.x + dx, kBarRedThumbAt0.y}); });
        Measured(steps, s, "release", [&] { s.Button(false); });
        return steps;
    };
    thumb.ink = xsupport::Rgb{255, 0, 0};
    thumb.perStep = true;
    list.push_back(thumb);

    Interaction gray;
    gray.name = "brightness step";
    gray.counted = "brightness step";
    gray.changed = allValues;
    gray.changed.push_back("GrayBar");
    gray.why = "all three 0 to 1";
    gray.setup = FromBlackAt(kGrayBarAddArrow);
    gray.act = MeasuredClick;
    gray.ink = xsupport::Rgb{1, 1, 1};
    list.push_back(gray);

    Interaction swap;
    swap.name = "swap";
    swap.counted = "swap";
    swap.changed = allValues;
    swap.changed.push_back("QuePap");
    swap.changed.push_back("GiroCor");
    swap.why = "black ink, white paper; the button is drawn down and up";
    // Picking white and swapping moves white into the paper; picking black then gives black ink on
    // white paper, whatever the previous repetition left. Without this, a second swap would undo
    // the first and measure a different change.
    swap.setup = [](Session& s) {
        s.ClickPanel(Cell(kCellWhite));
        s.ClickPanel(kGiroCor);
        SetInkBlack(s);
        s.MoveToPanel(kGiroCor);
        s.Quiet();
    };
    swap.act = MeasuredClick;
    swap.ink = xsupport::Rgb{255, 255, 255};
    list.push_back(swap);

    Interaction typed;
    typed.name = "typed value + Enter";
    typed.counted = "typed value + Enter";
    typed.changed = {"QueInk", "BarBlu"};
    typed.why = "\"200\" in the blue box, which already shows it";
    typed.setup = [](Session& s) {
        SetInkBlack(s);
        s.ClickPanel(kEdtBlue);
        s.Key(xsupport::Key::End);
        // Colour values have at most three digits, so four deletions from the end empty the box
        // whatever value it showed.
        for (int i = 0; i < 4; ++i)
            s.Key(xsupport::Key::BackSpace);
        s.Type("200");
        // Well short of the caret's first blink after the last key.
        s.Quiet();
    };
    typed.act = [](Session& s) {
        auto m = MeasuredKey(s, xsupport::Key::Return);
        // Leave the box (its exit commits the same value again) so its caret does not blink
        // through the next measurements.
        s.Key(xsupport::Key::Tab);
        s.Quiet();
        return m;
    };
    typed.ink = xsupport::Rgb{0, 0, 200};
    list.push_back(typed);

    Interaction drag;
    drag.name = "panel drag, one step";
    drag.counted = "panel drag, a step";
    drag.why = "8 right and 6 down, then back";
    drag.setup = [](Session& s) {
        s.MoveToPanel(kInBarCor);
        s.Quiet();
        // The button goes down here, unmeasured, and stays down when setup returns; act depends on
        // it, because its first move must already be a drag.
        s.Button(true);
        s.Quiet();
    };
    drag.act = [](Session& s) {
        std::vector<Measure> m;
        // Taken before MovePanelBy changes PanelAt(), so the same window point serves for both the
        // way out and the way back.
        const Point grip = s.PanelAt() + kInBarCor;
        Measured(m, s, "move there", [&] { s.MoveToClient({grip.x + kDragDx, grip.y + kDragDy}); });
        // Keeps the session's idea of the panel's place in step with the window, since MoveToPanel
        // and ClickPanel add that offset to their points.
        s.MovePanelBy(kDragDx, kDragDy);
        s.Button(false);
        s.Quiet();
        // And back, so the panel is where the other interactions expect it.
        s.Button(true);
        s.Quiet();
        Measured(m, s, "move back", [&] { s.MoveToClient(grip); });
        s.MovePanelBy(-kDragDx, -kDragDy);
        s.Button(false);
        s.Quiet();
        return m;
    };
    drag.perStep = true;
    drag.dragPanel = true;
    list.push_back(drag);
    return list;
}

PixelSet ExpectedMask(const Interaction& in, int w, int h) {
    PixelSet m(w, h);
    for (const std::string& name : in.changed)
        if (auto r = ControlRect(name))
            m.Add(*r);
    // A drag may repaint both the place the panel leaves and the one it reaches. Overlapping
    // pixels count once: with a shift of 8 and 6, two areas of 37088 pixels share 296 x 116 =
    // 34336, which leaves 39840 if the window holds both.
    if (in.dragPanel) {
        m.Add(InPanel(0, 0, 304, 122));
        m.Add(InPanel(kDragDx, kDragDy, 304, 122));
    }
    return m;
}

std::string Attribute(const PixelSet& got, const PixelSet& expected, const PixelSet& changed) {
    std::map<std::string, std::pair<long, long>> byControl;
    for (int y = 0; y < got.Height(); ++y)
        for (int x = 0; x < got.Width(); ++x) {
            if (!got.At(x, y) || expected.At(x, y))
                continue;
            std::string owner = "window outside the panel";
            // The first hit wins. Panel point (10, 24) is on the edge of BevCor1 and outside
            // CorBas, which starts at (11, 25), so it goes to BevCor1.
            for (const Control& c : Controls())
                if (x >= c.r.x && y >= c.r.y && x < c.r.x + c.r.width && y < c.r.y + c.r.height) {
                    owner = c.name;
                    break;
                }
            // A new owner starts with both counts at zero. The map also sorts the report by
            // control name, so equal results give equal text.
            auto& [n, differ] = byControl[owner];
            ++n;
            differ += changed.At(x, y);
        }
    std::string s;
    for (const auto& [name, counts] : byControl)
        s += (s.empty() ? "" : ", ") + name + " " + std::to_string(counts.first) + " px (" +
             std::to_string(counts.second) + " of them changed colour)";
    return s;
}

// Compares the finished texts and keeps the order of first appearance. A rectangle 5 wide and 6
// high at x -1, y 4 becomes "5x6+-1+4", as the sign of the number follows the fixed plus.
std::string RectList(const std::vector<xsupport::Rect>& rects) {
    std::vector<std::string> seen;
    for (const xsupport::Rect& r : rects) {
        const std::string t = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                              std::to_string(r.x) + "+" + std::to_string(r.y);
        if (std::find(seen.begin(), seen.end(), t) == seen.end())
            seen.push_back(t);
    }
    std::string s;
    for (const std::string& t : seen)
        s += (s.empty() ? "" : " ") + t;
    return s;
}
