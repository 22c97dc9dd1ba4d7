// Telling assistive technology that a control appeared on the screen or went from it.
//
// A screen reader asks for an object's states once and keeps them, changing each only as an
// event of that state tells: hidden, an object is neither showing nor visible. Qt's bridge tells
// of a control that appears or disappears by the showing state alone, so one first met hidden
// would stay invisible to the reader however often it is shown. The layer tells of the visible
// state too, as the bridge itself would (platform/AccessibilityBridge).

#include <QCoreApplication>
#include <QEvent>

#include "AccessibleParts.h"
#include "TAccessible.h"
#include "platform/AccessibilityBridge.h"

namespace {

// Qt's event first (the bridge's showing state), the visible state beside it; then the same for
// each windowless child the interface holds (a picture's areas).
void Announce(QAccessibleInterface* iface, bool showing) {
    if (!iface || !iface->isValid())
        return;
    SendVisibleState(iface, showing);
    QAccessibleEvent event(iface, showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
    if (iface->object() && AreaCount(iface->object()) > 0)
        for (int i = 0; i < iface->childCount(); ++i)
            Announce(iface->child(i), showing);
}

// Qt tells of a windowed control that the program shows or hides, and of each of its windowed
// children, by the showing state; the visible state goes beside it.
class TVisibilityWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && !e->spontaneous() &&
            o->isWidgetType())
            SendVisibleState(QAccessible::queryAccessibleInterface(o), e->type() == QEvent::Show);
        return false;
    }
};

} // namespace

void AnnounceShowing(QObject* control, bool showing) {
    Announce(QAccessible::queryAccessibleInterface(control), showing);
}

void WatchShowing() {
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(new TVisibilityWatch(app));
}
