// What each panel interaction repaints: the controls whose content it changes and nothing beyond
// them. Every paint event inside the window is recorded, in the client area's coordinates.

#include <QPaintEvent>
#include <QRegion>
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FormFixture.h"
#include "PaintRecorder.h"
#include "PanelPoints.h"

using namespace panelpoints;

namespace {

// Checks repaints by recording the region painted in the client area during an interaction and
// comparing it with the rectangles of the controls expected to change. Each table entry pairs an
// unrecorded setup with a recorded action; the parameterised test then demands some paint in every
// listed control and none outside the allowed ones. Focus is sampled before and after the action,
// because focus changes and carets cause paints of their own. A separate test applies the same
// subtraction to one step of dragging the panel, with its old and new rectangles as the allowed
// area.
struct Named {
    const char* name;
    ui::Control control;
};

// These names are the keys that Case::changed is matched against. A control left out of this list
// can be neither required nor allowed, so its repaint counts as extra unless it lies within an
// allowed control's rectangle.
std::vector<Named> PanelControls(TForm1& f) {
    return {{"QueInk", f.QueInk},   {"QuePap", f.QuePap},   {"EdtRed", f.EdtRed}, {"EdtGreen", f.EdtGreen},
            {"EdtBlue", f.EdtBlue}, {"BarRed", f.BarRed},   {"BarGre", f.BarGre}, {"BarBlu", f.BarBlu},
            {"GrayBar", f.GrayBar}, {"GiroCor", f.GiroCor}, {"OkCor", f.OkCor},   {"FecCor", f.FecCor},
            {"BarCor", f.BarCor},   {"CorBas", f.CorBas},   {"TruCor", f.TruCor}, {"GrayPic", f.GrayPic}};
}

QRect InClient(TForm1& f, const ui::Control& c) {
    return ui::InClient(f.Client(), c);
}

// The panel control that holds the keyboard focus, if any.
const Named* FocusHolder(const std::vector<Named>& controls) {
    // The focus may sit on a child inside a control's widget, so ancestors match too. The result
    // points into the given vector, which must outlive it.
    const QWidget* focus = QApplication::focusWidget();
    for (const Named& c : controls)
        if (focus && c.control.Widget() &&
            (focus == c.control.Widget() || c.control.Widget()->isAncestorOf(focus)))
            return &c;
    return nullptr;
}

std::string Describe(const QRegion& region) {
    std::ostringstream out;
    for (const QRect& r : region)
        out << " (" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
    return out.str();
}

struct Case {
    const char* name;
    std::function<void(TForm1&)> setup;
    std::function<void(TForm1&)> act;
    std::vector<std::string> changed; // each must be repainted; nothing else may be, but for focus
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// A click at a point of the panel.
void ClickPanel(TForm1& f, Point p) {
    ui::Click(f.Mivelo, At<QPoint>(p));
}

void FromBlack(TForm1& f) {
    ClickPanel(f, Cell(kCellBlack));
}

class RepaintTest : public FormTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RepaintTest, RepaintsOnlyTheControlsItChanges) {
    const Case& c = GetParam();
    OpenPanel();
    c.setup(*form);
    // Paints still pending from the setup are handled here, before the recorder exists.
    ui::Settle();

    const std::vector<Named> controls = PanelControls(*form);
    const Named* focusBefore = FocusHolder(controls);
    QRegion painted;
    {
        PaintRecorder recorder(form->Client());
        c.act(*form);
        // Qt defers and merges widget updates until events are processed, so the settling has to
        // happen while the recorder is alive.
        ui::Settle();
        painted = recorder.painted;
    }
    const Named* focusAfter = FocusHolder(controls);

    // Moving the focus redraws the control it leaves and the one it enters; a box with the focus
    // redraws its caret as it blinks.
    std::vector<std::string> allowed = c.changed;
    // Both pointers come from the same vector, so comparing them compares controls. In
    // TypedValueCommittedByEnter the blue box keeps the focus and is not listed as changed, yet
    // its caret may blink, so it is allowed without being required.
    for (const Named* holder : {focusBefore, focusAfter})
        if (holder && (focusBefore != focusAfter || dynamic_cast<TEdit*>(holder->control.Widget())))
            allowed.emplace_back(holder->name);

    QRegion allowedArea;
    for (const Named& control : controls) {
        const QRect area = InClient(*form, control.control);
        const bool isChanged = std::find(c.changed.begin(), c.changed.end(), control.name) != c.changed.end();
        if (isChanged) {
            EXPECT_FALSE(painted.intersected(area).isEmpty()) << control.name << " was not repainted";
        }
        if (std::find(allowed.begin(), allowed.end(), control.name) != allowed.end())
            allowedArea += area;
    }
    // What remains was painted outside every allowed rectangle.
    const QRegion extra = painted.subtracted(allowedArea);
    EXPECT_TRUE(extra.isEmpty()) << "repainted outside the changed controls:" << Describe(extra);
}

const Case kCases[] = {
    {"PalettePick",
     FromBlack,
     [](TForm1& f) { ClickPanel(f, Cell(kCellRed)); },
     {"QueInk", "EdtRed", "BarRed"}},
    {"SpectrumPick",
     FromBlack,
     [](TForm1& f) { ClickPanel(f, kSpectrumPoint); },
     {"QueInk", "EdtRed", "EdtGreen", "EdtBlue", "BarRed", "BarGre", "BarBlu"}},
    {"ValueBarArrowStep",
     FromBlack,
     [](TForm1& f) { ClickPanel(f, kBarGreAddArrow); },
     {"QueInk", "EdtGreen", "BarGre"}},
    {"ThumbDragOverTheWholeRange",
     FromBlack,
     [](TForm1& f) {
         const QPoint thumb = At<QPoint>(kBarRedThumbAt0);
         ui::Press(f.Mivelo, thumb);
         // Settling after each one-pixel move lets every intermediate position paint, instead of
         // merging the whole drag into one update.
         for (int dx = 1; dx <= kBarRedThumbTravel; ++dx) {
             ui::MoveTo(f.Mivelo, thumb + QPoint(dx, 0));
             ui::Settle();
         }
         ui::Release(f.Mivelo, thumb + QPoint(kBarRedThumbTravel, 0));
     },
     {"QueInk", "EdtRed", "BarRed"}},
    {"BrightnessStep",
     FromBlack,
     [](TForm1& f) { ClickPanel(f, kGrayBarAddArrow); },
     {"QueInk", "EdtRed", "EdtGreen", "EdtBlue", "BarRed", "BarGre", "BarBlu", "GrayBar"}},
    {"Swap",
     [](TForm1& f) {
         // With black ink on white paper, the swap changes all three components, so every box and
         // bar is expected to repaint.
         ClickPanel(f, Cell(kCellWhite)); // white, made the paper by a first swap
         ClickPanel(f, kGiroCor);
         FromBlack(f);
     },
     [](TForm1& f) { ClickPanel(f, kGiroCor); },
     {"QueInk", "QuePap", "EdtRed", "EdtGreen", "EdtBlue", "BarRed", "BarGre", "BarBlu", "GiroCor"}},
    {"TypedValueCommittedByEnter",
     [](TForm1& f) {
         FromBlack(f);
         ClickPanel(f, kEdtBlue);
         ui::Key(f.EdtBlue, Qt::Key_End);
         // The text is replaced during the setup, so only the commit is recorded; surplus
         // backspaces on an empty box do nothing.
         for (int i = 0; i < 4; ++i)
             ui::Key(f.EdtBlue, Qt::Key_Backspace);
         ui::Type(f.EdtBlue, "200");
     },
     [](TForm1& f) { ui::Key(f.EdtBlue, Qt::Key_Return); },
     {"QueInk", "BarBlu"}},
};

INSTANTIATE_TEST_SUITE_P(PanelInteractions, RepaintTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& each) {
                             // GoogleTest needs these suffixes to be unique and made of letters,
                             // digits or underscores.
                             return std::string(each.param.name);
                         });

// One step of dragging the panel by its title bar repaints where it was and where it now is.
TEST_F(FormTest, PanelDragStepRepaintsOnlyItsOldAndNewPlaces) {
    OpenPanel();
    QWidget* client = form->Client();
    const QRect before = InClient(*form, form->Mivelo);
    const QPoint grip = before.topLeft() + At<QPoint>(kInBarCor);
    const QPoint step(kDragDx, kDragDy);
    // Positions are given in the client's coordinates, which stay fixed while the panel moves
    // under the pointer.
    ui::Press(client, grip);
    ui::Settle();
    QRegion painted;
    {
        PaintRecorder recorder(client);
        ui::MoveTo(client, grip + step);
        ui::Settle();
        painted = recorder.painted;
    }
    ui::Release(client, grip + step);
    const QRect after = InClient(*form, form->Mivelo);
    // Without this check, a panel that never moved could still pass the area comparison.
    ASSERT_EQ(after.topLeft(), before.topLeft() + step);
    EXPECT_FALSE(painted.isEmpty());
    // Uniting regions keeps the exact shape, whereas QRect::united would give the bounding
    // rectangle. A 10x10 square moved by (5,5) covers 175 pixels in both places together, but its
    // bounding box has 225, which would hide 50 pixels of stray painting.
    const QRegion extra = painted.subtracted(QRegion(before).united(after));
    EXPECT_TRUE(extra.isEmpty()) << "repainted outside the panel's two places:" << Describe(extra);
}

} // namespace
