#include "TGraphicControl.h"

#include <QMouseEvent>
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

} // namespace

TShiftState ShiftOf(const QMouseEvent* e) {
    TShiftState s = 0;
    const auto mods = e->modifiers();
    const auto buttons = e->buttons();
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

void TGraphicControl::mousePressEvent(QMouseEvent* e) {
    const auto button = ButtonOf(e->button());
    if (!button)
        return;
    const QPoint p = e->position().toPoint();
    MouseDown(*button, p);
    if (OnMouseDown)
        OnMouseDown(this, *button, ShiftOf(e), p.x(), p.y());
}

void TGraphicControl::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    MouseMove(p);
    if (OnMouseMove)
        OnMouseMove(this, ShiftOf(e), p.x(), p.y());
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent* e) {
    const auto button = ButtonOf(e->button());
    if (!button)
        return;
    const QPoint p = e->position().toPoint();
    MouseUp(*button, p);
    if (OnMouseUp)
        OnMouseUp(this, *button, ShiftOf(e), p.x(), p.y());
}
