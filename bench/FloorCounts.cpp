// Instructions of the floor recolouring N labels, for callgrind (started with --collect-atstart=no),
// counted as bench/InteractionCounts.cpp counts the program's interactions: on Qt's offscreen
// platform, only each click on the first label and the handling and repainting it causes. Each
// count of labels given on the command line gets a window of its own; after its repetitions the
// counts are dumped under "labels N|repetitions". A click that did not recolour every label ends
// the program with an error.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CallgrindRequests.h"
#include "FloorWindow.h"
#include "Ui.h"

namespace {

constexpr int kReps = 20;

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: mivelo_floor_counts N...  (labels recoloured by each click)\n");
        return 2;
    }
    for (int a = 1; a < argc; ++a) {
        const int labels = std::atoi(argv[a]);
        if (labels < 1 || labels > FloorWindow::kMostLabels) {
            std::fprintf(stderr, "%s: from 1 to %d labels\n", argv[a], FloorWindow::kMostLabels);
            return 2;
        }
        FloorWindow window(labels);
        if (!ui::ShowAndActivate(&window)) {
            std::fprintf(stderr, "the window did not come up\n");
            return 1;
        }
        QWidget* label = window.FirstLabel();
        const QPoint at(5, 5);
        // The first round, counted too, is left out: it fills caches the others find.
        for (int rep = 0; rep <= kReps; ++rep) {
            const bool red = !window.Red();
            CALLGRIND_TOGGLE_COLLECT;
            ui::Press(label, at);
            ui::Settle();
            ui::Release(label, at);
            ui::Settle();
            CALLGRIND_TOGGLE_COLLECT;
            if (window.Red() != red || !window.AllRed(red)) {
                std::fprintf(stderr, "%d labels: click %d did not recolour them all\n", labels, rep);
                return 1;
            }
            if (rep == 0)
                CALLGRIND_DUMP_STATS_AT("warm-up");
        }
        // Named: the request reads the text after the statement that takes its address.
        const std::string dump = "labels " + std::to_string(labels) + "|" + std::to_string(kReps);
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
    }
    return 0;
}
