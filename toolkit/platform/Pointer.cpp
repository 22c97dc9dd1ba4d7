#include "Pointer.h"

#include <QCoreApplication>
#include <QtMath>

namespace {

// The window's logical pixel drawn at device pixel d, at this scale.
int LogicalPixelAt(int d, qreal scale) {
    int x = qFloor(d / scale);
    while (qRound((x + 1) * scale) <= d)
        ++x;
    while (qRound(x * scale) > d)
        --x;
    return x;
}

} // namespace

void EndImplicitGrab(QWindow* window, QPoint inWindow, QPoint global, Qt::MouseButton button) {
    QMouseEvent release(QEvent::MouseButtonRelease, inWindow, inWindow, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

// At a fractional scale rounding can take the pixel beside the one drawn there (at 1.5, device
// pixel 1 shows logical pixel 0 but lies at 0.67), so the device pixel is taken back from the
// window's position and the logical pixel drawn on it found.
QPoint PixelUnderPointer(const QWidget* widget, const QMouseEvent* e) {
    const qreal scale = widget->devicePixelRatio();
    if (scale == 1)
        return e->position().toPoint();
    const QPoint offset = widget->mapTo(widget->window(), QPoint(0, 0));
    const auto along = [&](qreal inWindow, int origin) {
        return LogicalPixelAt(qRound(inWindow * scale), scale) - origin;
    };
    const QPointF inWindow = e->scenePosition();
    return {along(inWindow.x(), offset.x()), along(inWindow.y(), offset.y())};
}
