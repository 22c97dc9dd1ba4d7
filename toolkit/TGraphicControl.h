#pragma once
// Base of the windowless controls (labels, speed buttons, pictures, bevels). They have no window
// of their own: each is a rectangle in its windowed parent (the form's client area or a panel),
// which paints them in order of creation below its windowed controls and hands them the mouse.
// They never take the keyboard focus. A change to one repaints its rectangle and nothing else. The
// parent's side, TGraphicHost below, lives here with them: each calls the other.
//
// After a press the control holds the pointer: until the buttons are released it receives every
// movement, press and release, wherever the pointer is. A hold also ends when it is lost: when an
// event shows a held button up although its release never arrived (the window was unmapped
// meanwhile, or another program had the pointer), when the control or its window is hidden, and
// when the window is no longer shown on the screen (minimised, unmapped, another desktop), and
// when the window system cancels the touch that pressed the control. Each button still held is
// then reported released, at the last pointer position the control saw, as a real release would
// be; a push button held down is let go without a click.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "TAccessibleKind.h"
#include "TBoundsSetters.h"
#include "TTypes.h"
#include "TWindowWatch.h"

class QMouseEvent;
class QPainter;
class QPalette;
class QRegion;
class QWidget;
class TGraphicHost;

class TGraphicControl : public QObject, public TBoundsSetters<TGraphicControl>, public TAccessibleKind {
public:
    explicit TGraphicControl(QWidget* parent);
    ~TGraphicControl() override;

    int Left() const { return bounds_.x(); }
    int Top() const { return bounds_.y(); }
    int Width() const { return bounds_.width(); }
    int Height() const { return bounds_.height(); }
    bool Visible() const { return visible_; }

    void SetBounds(std::int16_t left, std::int16_t top, int width, int height);
    void SetVisible(bool v);

    // The windowed control that holds and paints this one.
    QWidget* Parent() const { return parent_; }
    // The control's rectangle in its parent's coordinates.
    QRect BoundsRect() const { return bounds_; }
    // The control's own area, in its own coordinates.
    QRect ClientRect() const { return {0, 0, Width(), Height()}; }
    // Visible itself, and its parent shown on the screen.
    bool Showing() const;
    QPoint ClientToScreen(QPoint p) const;
    const QPalette& Palette() const;

    // The pointer's shape while it is over the control.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // What assistive technology calls the control, and what it tells of it; empty unless given.
    const QString& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const QString& name);
    const QString& AccessibleDescription() const { return accessibleDescription_; }
    void SetAccessibleDescription(const QString& description);
    // A control of no kind of the layer's is a plain client area; each kind says its own role.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Client; }
    // What assistive technology calls the control where the program gives it no name: the text
    // it shows as its name, if any.
    virtual QString AccessibleDefaultName() const { return {}; }

    // Draws the control into p, whose origin is the control's top-left corner and whose clip is
    // what needs painting; the parent calls it while it paints itself.
    virtual void Paint(QPainter& p) const = 0;

    // Fires when a mouse button is pressed over the control, or anywhere while it holds the pointer.
    TMouseEvent OnMouseDown;
    // Fires when the pointer moves over the control, or anywhere while it holds the pointer.
    TMouseMoveEvent OnMouseMove;
    // Fires when a mouse button is released over the control, or anywhere while it holds the pointer.
    TMouseEvent OnMouseUp;

protected:
    // Repaints the control.
    void Invalidate();

    // Hooks for controls that react to the mouse themselves (the speed button's click).
    virtual void MouseDown(TMouseButton, const QPoint&) {}
    virtual void MouseMove(const QPoint&) {}
    virtual void MouseUp(TMouseButton, const QPoint&) {}
    // A held button was let go where the control could not see it.
    virtual void HoldLost(TMouseButton) {}
    virtual void Resized() {}

private:
    friend class TGraphicHost;

    // Mouse events the parent hands over, p in the control's coordinates.
    void Press(const QMouseEvent* e, QPoint p);
    void Move(const QMouseEvent* e, QPoint p);
    void Release(const QMouseEvent* e, QPoint p);
    bool Holding() const { return held_ != Qt::NoButton; }
    bool EndingHold() const { return endingHold_; }
    // The hold is over without its release: the parent or the window was hidden.
    void LoseHold() { EndLostButtons(Qt::NoButton, Qt::NoModifier); }

    // Reports the release of every held button that is no longer down.
    void EndLostButtons(Qt::MouseButtons down, Qt::KeyboardModifiers modifiers);
    void EndHold();
    void WatchWindow(bool watch);

    QWidget* parent_;
    QPointer<TGraphicHost> host_;
    QRect bounds_;
    bool visible_ = true;
    TCursor cursor_ = TCursor::crDefault;
    QString accessibleName_;
    QString accessibleDescription_;

    Qt::MouseButtons held_;   // pressed on this control and not yet released
    QPoint lastPointer_;      // where the pointer last was, in the control's coordinates
    TWindowWatch watch_;      // the window's events while the control holds the pointer
    bool endingHold_ = false; // telling Qt that the hold is over
};

TShiftState ShiftOf(const QMouseEvent* e);

// What a windowed control does for the windowless controls it holds: it paints them, in order of
// creation, where its repaint region meets them, and hands them the mouse. A press goes to the
// topmost visible one under the pointer, which then holds the pointer until the buttons are up;
// movements without a button go to the one under the pointer, whose cursor the pointer takes.
class TGraphicHost : public QObject {
public:
    // The parent's host, made the first time a windowless control is put on it.
    static TGraphicHost* Of(QWidget* parent);
    // The parent's host, or none while nothing windowless lies on it.
    static TGraphicHost* Find(const QWidget* parent);

    // The windowless controls, in order of creation (the bottom one first).
    const std::vector<TGraphicControl*>& Controls() const { return controls_; }
    // The topmost visible control at p, in the parent's coordinates.
    TGraphicControl* ControlAt(QPoint p) const;

    // Paints each visible control that region (in the parent's coordinates) meets.
    void PaintControls(QPainter& p, const QRegion& region) const;

    // Delivers a left click at p (the control's coordinates) to the control itself, as the
    // pointer's would be.
    void ClickAt(TGraphicControl* control, QPoint p);

    // Called when a control moved, was resized, shown or hidden.
    std::function<void()> OnLayoutChanged;

private:
    friend class TGraphicControl;

    explicit TGraphicHost(QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* e) override;

    void Add(TGraphicControl* c);
    void Remove(TGraphicControl* c);
    void LayoutChanged();
    void HoldEnded(TGraphicControl* c);
    void CursorChanged(TGraphicControl* c);
    void ShowCursorOf(TGraphicControl* c);
    // Tells assistive technology that the visible controls are shown or hidden with the parent.
    void AnnounceShowing(bool showing, bool spontaneous);

    QWidget* parent_;
    std::vector<TGraphicControl*> controls_;
    QPointer<TGraphicControl> holder_;
};
