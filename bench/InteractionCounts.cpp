// Instructions of each selector interaction, for callgrind (started with --collect-atstart=no):
// only each input event and the handling and repainting it causes are counted, on Qt's offscreen
// platform, so neither the X server nor the event path through it takes part. Each repetition is
// set up uncounted, and checked afterwards; a wrong result ends the program with an error. After
// the repetitions of one interaction the counts are dumped under "name|units", units being what
// the total is to be divided by (repetitions, or pointer steps for the drags).

#include <QApplication>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CallgrindRequests.h"
#include "ColorState.h"
#include "Form1.h"
#include "PanelPoints.h"
#include "Program.h"
#include "TApplication.h"
#include "Ui.h"

using namespace panelpoints;

namespace {

constexpr int kReps = 20;

// Counts what f does, with everything it causes.
void Counted(const std::function<void()>& f) {
    CALLGRIND_TOGGLE_COLLECT;
    f();
    ui::Settle();
    CALLGRIND_TOGGLE_COLLECT;
}

struct Interaction {
    std::string name;
    std::function<void()> setup;
    std::function<int()> act; // the counted events; gives how many units the count is for
    std::function<bool()> check;
};

} // namespace

int main() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(kProgramName, kDesktopFileName);
    TForm1 form;
    Form1 = &form;
    if (!ui::ShowAndActivate(&form)) {
        std::fprintf(stderr, "the window did not come up\n");
        return 1;
    }
    QWidget* panel = form.Mivelo;
    auto click = [&](QPoint p) {
        ui::Click(panel, p);
        ui::Settle();
    };
    auto fromBlack = [&] { click(At<QPoint>(Cell(kCellBlack))); };
    auto countedClick = [&](QPoint p) {
        Counted([&] { ui::Press(panel, p); });
        Counted([&] { ui::Release(panel, p); });
        return 1;
    };
    const QPoint panelHome(form.Mivelo->Left(), form.Mivelo->Top());
    const QSize windowSize = form.size();
    ui::Click(form.SpeedButton1);
    ui::Settle();

    const std::vector<Interaction> list = {
        {"palette pick", fromBlack, [&] { return countedClick(At<QPoint>(Cell(kCellRed))); },
         [] { return Ink == 0x0000FF; }},
        {"spectrum pick", fromBlack, [&] { return countedClick(At<QPoint>(kSpectrumPoint)); },
         [] { return Red > 0 && Green > 0 && Blue > 0; }},
        {"value-bar arrow step", fromBlack, [&] { return countedClick(At<QPoint>(kBarGreAddArrow)); },
         [] { return Ink == 0x000100; }},
        // The same step with the focus in a box: the bar takes the focus with the press.
        {"arrow step from a box",
         [&] {
             fromBlack();
             click(At<QPoint>(kEdtBlue));
         },
         [&] { return form.EdtBlue->Widget()->hasFocus() ? countedClick(At<QPoint>(kBarGreAddArrow)) : 0; },
         [&] { return Ink == 0x000100 && form.BarGre->Widget()->hasFocus(); }},
        {"thumb drag, a step", fromBlack,
         [&] {
             Counted([&] { ui::Press(panel, At<QPoint>(kBarRedThumbAt0)); });
             for (int dx = 1; dx <= kBarRedThumbTravel; ++dx)
                 Counted([&] { ui::MoveTo(panel, At<QPoint>(kBarRedThumbAt0) + QPoint(dx, 0)); });
             Counted(
                 [&] { ui::Release(panel, At<QPoint>(kBarRedThumbAt0) + QPoint(kBarRedThumbTravel, 0)); });
             return kBarRedThumbTravel + 2;
         },
         [] { return Ink == 0x0000FF; }},
        {"brightness step", fromBlack, [&] { return countedClick(At<QPoint>(kGrayBarAddArrow)); },
         [] { return Ink == 0x010101; }},
        {"swap",
         [&] {
             click(At<QPoint>(Cell(kCellWhite)));
             click(At<QPoint>(kGiroCor));
             fromBlack();
         },
         [&] { return countedClick(At<QPoint>(kGiroCor)); },
         [] { return Ink == 0xFFFFFF && Paper == 0x000000; }},
        {"typed value + Enter",
         [&] {
             fromBlack();
             click(At<QPoint>(kEdtBlue));
             ui::Key(panel, Qt::Key_End);
             for (int i = 0; i < 4; ++i)
                 ui::Key(panel, Qt::Key_Backspace);
             ui::Type(panel, "200");
             ui::Settle();
         },
         [&] {
             Counted([&] { ui::Key(panel, Qt::Key_Return); });
             ui::Key(panel, Qt::Key_Tab);
             ui::Settle();
             return 1;
         },
         [] { return Ink == 0xC80000; }},
        {"panel drag, a step",
         [&] {
             ui::Press(form.BarCor, At<QPoint>(kInBarCor) - QPoint(20, 5));
             ui::Settle();
         },
         [&] {
             // The title bar moves with the panel: the pointer is given in the window's terms.
             QWidget* client = form.Client();
             const QPoint grip = panelHome + At<QPoint>(kInBarCor);
             Counted([&] { ui::MoveTo(client, grip + QPoint(kDragDx, kDragDy)); });
             const bool moved = form.Mivelo->Left() == panelHome.x() + kDragDx;
             Counted([&] { ui::MoveTo(client, grip); });
             ui::Release(client, grip);
             ui::Settle();
             return moved ? 2 : 0;
         },
         [&] { return form.Mivelo->Left() == panelHome.x() && form.Mivelo->Top() == panelHome.y(); }},
        {"full repaint", [] {},
         [&] {
             Counted([&] { form.resize(form.width(), form.height() + 1); });
             const bool grown = form.height() == windowSize.height() + 1;
             Counted([&] { form.resize(form.width(), form.height() - 1); });
             return grown ? 2 : 0;
         },
         [&] { return form.size() == windowSize; }},
    };

    for (const Interaction& in : list) {
        int units = 0;
        for (int rep = 0; rep <= kReps; ++rep) {
            in.setup();
            // The first round, counted too, is left out below: it fills caches the others find.
            const int n = in.act();
            if (n == 0 || !in.check()) {
                std::fprintf(stderr, "%s: repetition %d did not end as it should\n", in.name.c_str(), rep);
                return 1;
            }
            if (rep == 0) {
                CALLGRIND_DUMP_STATS_AT("warm-up");
                continue;
            }
            units += n;
        }
        // Named: the request reads the text after the statement that takes its address.
        const std::string dump = in.name + "|" + std::to_string(units);
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
    Form1 = nullptr;
    return 0;
}
