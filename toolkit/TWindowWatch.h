#pragma once
// Moves an event filter's watch from the window it watches to another one, or to none: a control
// that holds the pointer watches its window's events for the release that never reaches it.

#include <QObject>
#include <QPointer>
#include <QWindow>

inline void MoveWindowWatch(QObject* filter, QPointer<QWindow>& watched, QWindow* window) {
    if (window == watched)
        return;
    if (watched)
        watched->removeEventFilter(filter);
    watched = window;
    if (watched)
        watched->installEventFilter(filter);
}
