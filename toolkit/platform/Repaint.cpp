/*
 * Queues the call on context's event loop; destroying context first drops it.
 */
#include "Repaint.h"

#include <QMetaObject>
#include <utility>

void AfterRepaint(QObject* context, std::function<void()> then) {
    QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
}
