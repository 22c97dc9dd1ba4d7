/*
 * Filters one window's events and passes buttonsDown_ the mouse buttons still down, so that its
 * owner can notice a release it never received. The filter returns false throughout, so the window
 * still gets its events.
 */
#include "TWindowWatch.h"

#include <QMouseEvent>

void TWindowWatch::Watch(QWindow* window) {
    if (window == watched_)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = window;
    if (watched_)
        watched_->installEventFilter(this);
}

bool TWindowWatch::eventFilter(QObject* watched, QEvent* e) {
    if (watched != watched_)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A button pressed again was released unseen.
        const auto* m = static_cast<QMouseEvent*>(e);
        buttonsDown_(m->buttons() & ~m->button(), m->modifiers());
        break;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        buttonsDown_(m->buttons(), m->modifiers());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The button being released still counts as down, since its release is on its way: letting
        // go of the left one alone reports left, not none. The callback may end the watch, as
        // TScrollBar's does, so watched_ is not used after it.
        buttonsDown_(m->buttons() | m->button(), m->modifiers());
        break;
    }
    case QEvent::Expose:
        if (!watched_->isExposed())
            buttonsDown_(Qt::NoButton, Qt::NoModifier);
        break;
    case QEvent::Hide:
    // The window system took the touch back; the release Qt makes of it afterwards is no release.
    case QEvent::TouchCancel:
        buttonsDown_(Qt::NoButton, Qt::NoModifier);
        break;
    default:
        break;
    }
    return false;
}
