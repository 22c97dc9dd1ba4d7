#pragma once
// Ends the program right after the first frame of its main window has been drawn: the first paint
// event of any widget in that window posts a zero-time timer, which fires once the paint has been
// flushed to the window and control is back in the event loop. Under callgrind the counts are
// dumped at that moment, so the start-up shows apart from the tear-down that follows. With
// MIVELO_FIRST_FRAME_USAGE set, it also writes one line to standard error at that moment: the page
// faults so far, the CPU time of all threads and the monotonic clock (ns), and the heap in use.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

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
                if (std::getenv("MIVELO_FIRST_FRAME_USAGE"))
                    ReportUsage();
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    static long long Ns(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return t.tv_sec * 1000000000LL + t.tv_nsec;
    }

    static void ReportUsage() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const struct mallinfo2 heap = mallinfo2();
        std::fprintf(stderr, "first frame: faults %ld cpu_ns %lld monotonic_ns %lld heap_in_use %zu\n",
                     u.ru_minflt, Ns(CLOCK_PROCESS_CPUTIME_ID), Ns(CLOCK_MONOTONIC), heap.uordblks);
    }

    QWidget& window_;
    bool posted_ = false;
};
