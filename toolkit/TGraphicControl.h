#pragma once
// Base of the windowless controls (labels, speed buttons, pictures, bevels). They never take the
// keyboard focus, lie below the windowed controls of the same parent, and hold the pointer after a
// press: until the buttons are released they receive every movement, press and release, wherever
// the pointer is. Qt's own routing of a pressed widget's events gives that hold, with no grab of
// the X pointer and its round trips to the server.

#include <QWidget>

#include "TControl.h"
#include "TTypes.h"

class TGraphicControl : public TControlOf<QWidget> {
public:
    explicit TGraphicControl(QWidget* parent);

    // Fires when a mouse button is pressed over the control, or anywhere while it holds the pointer.
    TMouseEvent OnMouseDown;
    // Fires when the pointer moves over the control, or anywhere while it holds the pointer.
    TMouseMoveEvent OnMouseMove;
    // Fires when a mouse button is released over the control, or anywhere while it holds the pointer.
    TMouseEvent OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    // Hooks for controls that react to the mouse themselves (the speed button's click).
    virtual void MouseDown(TMouseButton, const QPoint&) {}
    virtual void MouseMove(const QPoint&) {}
    virtual void MouseUp(TMouseButton, const QPoint&) {}
};

TShiftState ShiftOf(const QMouseEvent* e);
