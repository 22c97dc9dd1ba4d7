#pragma once
// The watch of a control that holds the pointer. While a button pressed on the control is down,
// every mouse event of the control's window passes the watch before Qt routes it, so the control
// learns of a release that never reaches it: an event that shows a held button up (the window was
// unmapped meanwhile, or another program had the pointer), the window hidden or no longer shown
// on the screen, or the touch that pressed the control cancelled.

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>

class TWindowWatch : public QObject {
public:
    // Called with the buttons that an event shows still down, none at all when the window is
    // hidden, off the screen or the touch cancelled, and the keys held with them.
    using ButtonsDown = std::function<void(Qt::MouseButtons down, Qt::KeyboardModifiers modifiers)>;

    explicit TWindowWatch(ButtonsDown buttonsDown) : buttonsDown_(std::move(buttonsDown)) {}
    ~TWindowWatch() override { Watch(nullptr); }

    // Watches the window's events from now on, or no window's.
    void Watch(QWindow* window);
    QWindow* Watched() const { return watched_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ButtonsDown buttonsDown_;
    QPointer<QWindow> watched_;
};
