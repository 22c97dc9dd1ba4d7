#include "TControl.h"

#include <QCoreApplication>
#include <QFocusEvent>

void MoveFocusOutOf(QWidget* w) {
    QWidget* window = w->window();
    QWidget* focused = window->focusWidget();
    if (!focused || (focused != w && !w->isAncestorOf(focused)))
        return;
    // Qt sends the focus-out itself only while the window is active; otherwise the box would be
    // left silently, so it is told here.
    const bool active = focused->hasFocus();
    window->setFocus(Qt::OtherFocusReason);
    if (!active) {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(focused, &out);
    }
}
