#pragma once
// Shows a floor's window at the program's place and size and runs it; the start-up builds of the
// floors end right after its first frame.

#include <QApplication>
#include <QWidget>

#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
#include "QuitAfterFirstFrame.h"
#endif

inline int ShowAtTheProgramsPlace(QWidget& window) {
    window.move(199, 100);
    window.resize(509, 273);
#if defined(MIVELO_QUIT_AFTER_FIRST_FRAME)
    QuitAfterFirstFrame quit(window);
#endif
    window.show();
    return QApplication::exec();
}
