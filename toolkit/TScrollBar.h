#pragma once
// A horizontal or vertical scroll bar. The program sets its range, steps and position without any
// report; every scroll action of the user is reported with the position the action moves the bar
// to (clamped to the range), and each action ends with one more report of the position reached.

#include <QScrollBar>
#include <functional>

#include "TControl.h"
#include "TTabOrder.h"
#include "TTypes.h"
#include "TWindowWatch.h"

class TScrollBar : public TControlOf<QScrollBar> {
    friend void UseBarStyle(QScrollBar* bar);

public:
    // A bar starts horizontal; SetKind makes it upright.
    explicit TScrollBar(QWidget* parent);

    TScrollBarKind Kind() const {
        return orientation() == Qt::Horizontal ? TScrollBarKind::sbHorizontal : TScrollBarKind::sbVertical;
    }
    void SetKind(TScrollBarKind kind);

    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetRange(int min, int max);

    int SmallChange() const { return singleStep(); }
    void SetSmallChange(int v) { setSingleStep(v); }
    void SetLargeChange(int v) { setPageStep(v); }

    int Position() const { return value(); }
    // Clamped silently to the range; reports nothing.
    void SetPosition(int position);

    int TabOrder() const { return TabOrderOf(this); }
    void SetTabOrder(int order) { SetTabOrderOf(this, order); }

    QAccessible::Role AccessibleRole() const override { return QAccessible::ScrollBar; }

    // Fires for each user scroll action (arrow, trough, thumb, ends, keys, wheel) and once more,
    // with scEndScroll, when the action is over.
    TScrollEvent OnScroll;

    // Scroll actions asked for by assistive technology, reported as the user's own: a step or a
    // jump as its key gives it, and a new position as the thumb dragged there and dropped.
    void ActAsUser(QAbstractSlider::SliderAction action);
    void DragThumbAsUser(int position);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void sliderChange(SliderChange change) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    class PartialStyle;

    void ActionTriggered(int action);
    void Report(TScrollCode code, int position);
    void EndScroll();
    // A step by a key, the wheel or assistive technology, reported and ended as an action of its
    // own, unless the mouse holds the bar.
    void Step(const std::function<void()>& act);
    QRect ThumbRect() const;
    void WatchWindow(bool watch);
    // The held button is up although its release never reached the bar.
    void ReleaseLost();

    bool acted_ = false;        // an action was reported since the last end report
    Qt::MouseButton held_ = {}; // the button whose press on the bar started the action under way
    TWindowWatch watch_;        // the window's events while that button is down
    QPoint pointer_;            // where the pointer last was, while a button is down on the bar
    QRect shownThumb_;          // where the thumb was when the bar last asked to be repainted
    QRegion painting_;          // what the paint under way covers
};

// Gives any scroll bar the bars' style: at a whole scale its 1x drawing with each pixel a block of
// device pixels, as the value bars are drawn.
void UseBarStyle(QScrollBar* bar);
