#pragma once
// Ends the program right after the first frame of its main window has been drawn: the first paint
// event of any widget in that window posts a zero-time timer, which fires once the paint has been
// flushed to the window and control is back in the event loop. Under callgrind the counts are
// dumped at that moment, so the start-up shows apart from the tear-down that follows.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include "CallgrindRequests.h"

class QuitAfterFirstFrame : public QObject {
public:
    explicit QuitAfterFirstFrame(QWidget& window) : window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!posted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            posted_ = true;
            QTimer::singleShot(0, qApp, [] {
                CALLGRIND_DUMP_STATS_AT("first frame");
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool posted_ = false;
};
