#pragma once
// Drives widgets the way a user does: mouse and key events enter through the window, so Qt's own
// routing (pointer grabs, focus on click, the focus chain) decides who receives them.

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ui {

inline QWindow* WindowOf(QWidget* w) { return w->window()->windowHandle(); }

inline QPoint InWindow(QWidget* w, QPoint local) { return w->mapTo(w->window(), local); }

inline void Press(QWidget* w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(WindowOf(w), b, {}, InWindow(w, local));
}

inline void Release(QWidget* w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(WindowOf(w), b, {}, InWindow(w, local));
}

inline void MoveTo(QWidget* w, QPoint local) { QTest::mouseMove(WindowOf(w), InWindow(w, local)); }

inline void Click(QWidget* w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    Press(w, local, b);
    Release(w, local, b);
}

inline void Click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) { Click(w, w->rect().center(), b); }

inline void Key(QWidget* anyInWindow, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(WindowOf(anyInWindow), key, mods);
}

inline void Type(QWidget* anyInWindow, const char* text) {
    for (const char* c = text; *c; ++c)
        QTest::keyClick(WindowOf(anyInWindow), *c);
}

// Shows a top-level widget and waits until it can take input.
inline bool ShowAndActivate(QWidget* top) {
    top->show();
    top->activateWindow();
    return QTest::qWaitForWindowExposed(top) && QTest::qWaitForWindowActive(top);
}

// Colour of one pixel of the widget as drawn.
inline QColor PixelOf(QWidget* w, QPoint local) { return w->grab().toImage().pixelColor(local); }

} // namespace ui
