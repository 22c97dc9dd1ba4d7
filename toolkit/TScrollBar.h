#pragma once
// A horizontal or vertical scroll bar. The program sets its range, steps and position without any
// report; every scroll action of the user is reported with the position the action moves the bar
// to (clamped to the range), and each action ends with one more report of the position reached.
// Its widget, a Qt scroll bar, is made when TWinControl says; until then the bar holds its kind,
// range, steps and position itself.

#include <QScrollBar>
#include <functional>

#include "TAccessibleKind.h"
#include "TTypes.h"
#include "TWinControl.h"
#include "TWindowWatch.h"

class TScrollBarWidget;

class TScrollBar : public TWinControl {
public:
    // A bar starts horizontal; SetKind makes it upright.
    explicit TScrollBar(QWidget* parent);
    ~TScrollBar() override;

    TScrollBarKind Kind() const;
    void SetKind(TScrollBarKind kind);

    int Min() const;
    int Max() const;
    void SetRange(int min, int max);

    int SmallChange() const;
    void SetSmallChange(int v);
    void SetLargeChange(int v);

    int Position() const;
    // Clamped silently to the range; reports nothing.
    void SetPosition(int position);

    QAccessible::Role AccessibleRole() const override { return QAccessible::ScrollBar; }

    // The bar's widget, made now if it is not there yet.
    TScrollBarWidget* Widget();

    // Fires for each user scroll action (arrow, trough, thumb, ends, keys, wheel) and once more,
    // with scEndScroll, when the action is over.
    TScrollEvent OnScroll;

protected:
    QWidget* NewWidget(QWidget* parent) override;

private:
    TScrollBarWidget* Made() const;

    // Until the widget is made; Qt's own bar starts with the same.
    Qt::Orientation orientation_ = Qt::Horizontal;
    int min_ = 0;
    int max_ = 99;
    int smallChange_ = 1;
    int largeChange_ = 10;
    int position_ = 0;
};

// The bar's widget: Qt's scroll bar with the bar's reports and drawing.
class TScrollBarWidget : public QScrollBar, public TAccessibleKind {
    friend void UseBarStyle(QScrollBar* bar);

public:
    TScrollBarWidget(TScrollBar& bar, QWidget* parent);

    TScrollBar& Bar() const { return bar_; }
    QAccessible::Role AccessibleRole() const override { return bar_.AccessibleRole(); }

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

    TScrollBar& bar_;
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
