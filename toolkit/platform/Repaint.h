#pragma once
// When a repaint under way has reached the screen.

#include <QObject>
#include <functional>

// Runs then once the repaint that is delivering a paint event now has been flushed to the window
// system; called from within a paint event (or an event filter that sees one).
// Qt: a window's widgets are painted inside one synchronous repaint, which flushes the backing
// store before control is back in the event loop, so a call queued during a paint event runs
// after the flush. None fails if that changes: the widgets made after the first frame would be
// made before its flush, which the bench's first frame shows.
void AfterRepaint(QObject* context, std::function<void()> then);
