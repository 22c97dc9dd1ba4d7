#pragma once
// Base of the windowless controls (labels, speed buttons, pictures, bevels). They never take the
// keyboard focus, lie below the windowed controls of the same parent, and hold the pointer after a
// press: until the buttons are released they receive every movement, press and release, wherever
// the pointer is. Qt's own routing of a pressed widget's events gives that hold, with no grab of
// the X pointer and its round trips to the server.
//
// A hold also ends when it is lost: when an event shows a held button up although its release
// never arrived (the window was unmapped meanwhile, or another program had the pointer), when the
// control or its window is hidden, and when the window is no longer shown on the screen (minimised,
// unmapped, another desktop). Each button still held is then reported released, at the last
// pointer position the control saw, as a real release would be; a push button held down is let
// go without a click.

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "TControl.h"
#include "TTypes.h"

class TGraphicControl : public TControlOf<QWidget> {
public:
    explicit TGraphicControl(QWidget* parent);
    ~TGraphicControl() override;

    // Fires when a mouse button is pressed over the control, or anywhere while it holds the pointer.
    TMouseEvent OnMouseDown;
    // Fires when the pointer moves over the control, or anywhere while it holds the pointer.
    TMouseMoveEvent OnMouseMove;
    // Fires when a mouse button is released over the control, or anywhere while it holds the pointer.
    TMouseEvent OnMouseUp;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    // Hooks for controls that react to the mouse themselves (the speed button's click).
    virtual void MouseDown(TMouseButton, const QPoint&) {}
    virtual void MouseMove(const QPoint&) {}
    virtual void MouseUp(TMouseButton, const QPoint&) {}
    // A held button was let go where the control could not see it.
    virtual void HoldLost(TMouseButton) {}

private:
    // Reports the release of every held button that is no longer down.
    void EndLostButtons(Qt::MouseButtons down, Qt::KeyboardModifiers modifiers);
    void EndHold();
    void WatchWindow(bool watch);

    Qt::MouseButtons held_;     // pressed on this control and not yet released
    QPoint lastPointer_;        // where the pointer last was, in the control's coordinates
    QPointer<QWindow> watched_; // the window watched while the control holds the pointer
    bool endingHold_ = false;   // telling Qt that the hold is over
};

TShiftState ShiftOf(const QMouseEvent* e);
