// The label floor: the simplest Qt window that shows a text. One top-level label with the
// program's first text, at the program's place and size, shown, and nothing else: no style, no
// title, no child widget.

#include <QApplication>
#include <QLabel>

#include "FloorMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Seletor de cores"));
    return ShowAtTheProgramsPlace(window);
}
