// The floor: a bare Qt Widgets window with one label, the program's size, place and style (see
// FloorWindow.h). With MIVELO_FLOOR_LABELS=N in the environment the window has N labels, and a
// press on any of them recolours them all.

#include <QApplication>

#include "FloorWindow.h"

#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
#include "QuitAfterFirstFrame.h"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));
    FloorWindow window(qEnvironmentVariableIntValue("MIVELO_FLOOR_LABELS"));
#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
    QuitAfterFirstFrame quit(window);
#endif
    window.show();
    return QApplication::exec();
}
