// The label floor: the simplest Qt window that shows a text. One top-level label with the
// program's first text, at the program's place and size, shown, and nothing else: no style, no
// title, no child widget.

#include <QApplication>
#include <QLabel>

#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
#include "QuitAfterFirstFrame.h"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Seletor de cores"));
    window.move(199, 100);
    window.resize(509, 273);
#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
    QuitAfterFirstFrame quit(window);
#endif
    window.show();
    return QApplication::exec();
}
