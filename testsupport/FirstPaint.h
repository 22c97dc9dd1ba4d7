#pragma once
// Calls back once, at the first paint event of any widget in a window: the moment its first frame
// is being drawn. The window itself may get no paint event of its own, when its widgets cover it.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> then) : window_(window), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool Seen() const { return seen_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!seen_ && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == window_) {
            seen_ = true;
            then_();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> then_;
    bool seen_ = false;
};
