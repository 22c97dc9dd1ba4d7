// The floor: what any Qt Widgets program of this size pays at least. One window with one label,
// the program's window size and place, the same style, nothing else.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
#include "QuitAfterFirstFrame.h"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Windows"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.move(199, 100);
    window.resize(509, 273);
    QLabel label(QStringLiteral("Seletor de cores"), &window);
    label.move(10, 10);
#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
    QuitAfterFirstFrame quit(window);
#endif
    window.show();
    return QApplication::exec();
}
