#pragma once
// A windowed control whose Qt widget is made only when it is needed. The control is the program's
// object from its creation: its position, size, visibility, place in the tab order and what
// assistive technology calls it are held by the control until the widget exists, and handed to
// it then, so that nothing differs for the program. A control whose parent is already on the
// screen gets its widget at once. The others wait until their parent is about to be shown, until
// something asks for the widget (the program, assistive technology asking for the parent's
// children, a test), or until the window's first frame is on the screen, whichever comes first:
// a hidden panel's boxes and bars then cost the first frame nothing. Widgets are made in the order
// of their controls' creation, each stacked and placed in the tab order where it would stand had
// it been made with its control, and the tab order changes asked for meanwhile are replayed
// among them in the order they were asked for.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "TAccessibleKind.h"
#include "TBoundsSetters.h"

class TWinControl : public QObject, public TBoundsSetters<TWinControl>, public TAccessibleKind {
public:
    ~TWinControl() override;

    int Left() const { return Bounds().x(); }
    int Top() const { return Bounds().y(); }
    int Width() const { return Bounds().width(); }
    int Height() const { return Bounds().height(); }
    bool Visible() const;

    void SetBounds(std::int16_t left, std::int16_t top, int width, int height);
    void SetVisible(bool v);

    // The control's place among its parent's controls that Tab visits (TTabOrder.h).
    int TabOrder();
    void SetTabOrder(int order);

    // What assistive technology calls the control and what it tells of it; empty unless given.
    const QString& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const QString& name);
    const QString& AccessibleDescription() const { return accessibleDescription_; }
    void SetAccessibleDescription(const QString& description);

    // The windowed parent the control lies on.
    QWidget* Parent() const { return parent_; }

    // The control's widget, made now if it is not there yet, with its parent's other waiting
    // controls and those created before it in its window; none only while it is being made.
    QWidget* Widget();
    bool WidgetMade() const { return widget_ != nullptr; }
    // The control whose widget w is, if any.
    static TWinControl* Of(const QObject* w);

    // Makes the widget of every control still without one.
    static void MakeWidgets();
    // Makes the widgets of the parent's controls still without one, if any.
    static void MakeWidgetsOn(const QWidget* parent);

protected:
    // A control of the parent. Each kind calls Created at the end of its constructor.
    explicit TWinControl(QWidget* parent);
    // The control is complete: its widget is made now if the parent is on the screen, else it
    // waits.
    void Created();

    // Makes the control's widget, a child of parent, with the properties of the control's own
    // kind; the common ones are handed over after it.
    virtual QWidget* NewWidget(QWidget* parent) = 0;
    // For the kinds: the widget, or none while it is not made.
    QWidget* MadeWidget() const { return widget_; }
    // For the kinds' destructors: the widget goes while the control it calls back is still whole.
    void DestroyWidget();

private:
    friend class TWinControlQueue;

    QRect Bounds() const { return widget_ ? widget_->geometry() : bounds_; }
    // Makes this control's widget alone; the queue calls it in order.
    void Make();

    QWidget* parent_;
    QPointer<QWidget> widget_;
    QRect bounds_;
    bool visible_ = true;
    QString accessibleName_;
    QString accessibleDescription_;
};
