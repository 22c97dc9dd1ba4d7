#pragma once
// Records what Qt paints inside one widget: every paint event of that widget and of the widgets
// inside it, as one region in that widget's coordinates. Tests use it to hold a change to the
// area it should repaint.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* top) : top_(top) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    QRegion painted;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w == top_ || top_->isAncestorOf(w))
                painted += static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(top_, QPoint()));
        }
        return false;
    }

private:
    QWidget* top_;
};
