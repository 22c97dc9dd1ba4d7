#pragma once
// What a windowed control does for the windowless controls it holds: it paints them, in order of
// creation, where its repaint region meets them, and hands them the mouse. A press goes to the
// topmost visible one under the pointer, which then holds the pointer until the buttons are up;
// movements without a button go to the one under the pointer, whose cursor the pointer takes.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QPainter;
class QRegion;
class QWidget;
class TGraphicControl;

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
