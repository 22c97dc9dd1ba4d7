#include "TGraphicControl.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <optional>

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

TShiftState ShiftFrom(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

} // namespace

TShiftState ShiftOf(const QMouseEvent* e) {
    return ShiftFrom(e->modifiers(), e->buttons());
}

TGraphicControl::TGraphicControl(QWidget* parent) : TControlOf<QWidget>(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Windowless controls lie below every windowed sibling, whatever the order of creation.
    if (parent) {
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w != this && !dynamic_cast<TGraphicControl*>(w)) {
                stackUnder(w);
                break;
            }
        }
    }
}

TGraphicControl::~TGraphicControl() {
    WatchWindow(false);
}

bool TGraphicControl::event(QEvent* e) {
    // Hidden itself, with its parent or with its window.
    if (e->type() == QEvent::Hide && held_)
        EndLostButtons(Qt::NoButton, Qt::NoModifier);
    return TControlOf<QWidget>::event(e);
}

// While the control holds the pointer, every mouse event of its window passes here before Qt
// routes it, so a hold that has been lost ends before the event reaches any control.
bool TGraphicControl::eventFilter(QObject* watched, QEvent* e) {
    if (watched != watched_ || endingHold_)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A button pressed again was released unseen.
        const auto* m = static_cast<QMouseEvent*>(e);
        EndLostButtons(m->buttons() & ~m->button(), m->modifiers());
        break;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        EndLostButtons(m->buttons(), m->modifiers());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(e);
        EndLostButtons(m->buttons() | m->button(), m->modifiers());
        break;
    }
    case QEvent::Expose:
        if (!watched_->isExposed())
            EndLostButtons(Qt::NoButton, Qt::NoModifier);
        break;
    case QEvent::Hide:
        EndLostButtons(Qt::NoButton, Qt::NoModifier);
        break;
    default:
        break;
    }
    return false;
}

void TGraphicControl::WatchWindow(bool watch) {
    QWindow* window = watch ? this->window()->windowHandle() : nullptr;
    if (window == watched_)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = window;
    if (watched_)
        watched_->installEventFilter(this);
}

void TGraphicControl::EndLostButtons(Qt::MouseButtons down, Qt::KeyboardModifiers modifiers) {
    const Qt::MouseButtons lost = held_ & ~down;
    if (!lost)
        return;
    held_ &= ~lost;
    if (!held_)
        EndHold();
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (!(lost & b))
            continue;
        const TMouseButton button = *ButtonOf(b);
        HoldLost(button);
        if (OnMouseUp)
            OnMouseUp(this, button, ShiftFrom(modifiers, held_), lastPointer_.x(), lastPointer_.y());
    }
}

// Qt still sends the window's pointer events to this control until it sees the buttons released;
// a release of its own, which the control ignores, tells it.
void TGraphicControl::EndHold() {
    QWindow* window = watched_;
    WatchWindow(false);
    if (!window)
        return;
    const QPoint local = mapTo(this->window(), lastPointer_);
    const QPoint global = mapToGlobal(lastPointer_);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    endingHold_ = true;
    QCoreApplication::sendEvent(window, &release);
    endingHold_ = false;
}

void TGraphicControl::mousePressEvent(QMouseEvent* e) {
    const auto button = ButtonOf(e->button());
    if (!button)
        return;
    const QPoint p = e->position().toPoint();
    lastPointer_ = p;
    held_ |= e->button();
    WatchWindow(true);
    MouseDown(*button, p);
    if (OnMouseDown)
        OnMouseDown(this, *button, ShiftOf(e), p.x(), p.y());
}

void TGraphicControl::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    lastPointer_ = p;
    MouseMove(p);
    if (OnMouseMove)
        OnMouseMove(this, ShiftOf(e), p.x(), p.y());
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent* e) {
    if (endingHold_)
        return;
    const auto button = ButtonOf(e->button());
    if (!button)
        return;
    const QPoint p = e->position().toPoint();
    lastPointer_ = p;
    held_ &= ~e->button();
    if (!held_)
        WatchWindow(false);
    MouseUp(*button, p);
    if (OnMouseUp)
        OnMouseUp(this, *button, ShiftOf(e), p.x(), p.y());
}
