#pragma once
// Drives widgets the way a user does: mouse and key events enter through the window, so Qt's own
// routing (pointer grabs, focus on click, the focus chain) decides who receives them.

#include <QPoint>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ui {

inline QWindow* WindowOf(QWidget* w) {
    return w->window()->windowHandle();
}

inline QPoint InWindow(QWidget* w, QPoint local) {
    return w->mapTo(w->window(), local);
}

inline void Press(QWidget* w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(WindowOf(w), b, {}, InWindow(w, local));
}

inline void Release(QWidget* w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(WindowOf(w), b, {}, InWindow(w, local));
}

inline void MoveTo(QWidget* w, QPoint local) {
    QTest::mouseMove(WindowOf(w), InWindow(w, local));
}

// The button goes up where the window never hears of it, as when the window was unmapped and the
// button let go elsewhere: no release is delivered, and later events show the button up.
inline void LoseRelease(Qt::MouseButton b = Qt::LeftButton) {
    QTestPrivate::qtestMouseButtons.setFlag(b, false);
}

inline void Click(QWidget* w, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
    Press(w, local, b);
    Release(w, local, b);
}

inline void Click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    Click(w, w->rect().center(), b);
}

inline void Key(QWidget* anyInWindow, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(WindowOf(anyInWindow), key, mods);
}

inline void Type(QWidget* anyInWindow, const char* text) {
    for (const char* c = text; *c; ++c)
        QTest::keyClick(WindowOf(anyInWindow), *c);
}

// Delivers what the input posted, the repaint among it.
inline void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Shows a top-level widget and waits until it can take input.
inline bool ShowAndActivate(QWidget* top) {
    top->show();
    top->activateWindow();
    return QTest::qWaitForWindowExposed(top) && QTest::qWaitForWindowActive(top);
}

// Where a part of a scroll bar (thumb, arrows, trough halves) is drawn, in the bar's coordinates.
inline QRect ScrollBarPart(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// A point in a horizontal bar's trough, right of its thumb or left of it.
inline QPoint TroughPoint(const QScrollBar* bar, bool rightOfThumb) {
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const int x = rightOfThumb ? (thumb.right() + ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine).left()) / 2
                               : (ScrollBarPart(bar, QStyle::SC_ScrollBarSubLine).right() + thumb.left()) / 2;
    return QPoint(x, bar->height() / 2);
}

// Colour of one pixel of the widget as drawn.
inline QColor PixelOf(QWidget* w, QPoint local) {
    return w->grab().toImage().pixelColor(local);
}

} // namespace ui
