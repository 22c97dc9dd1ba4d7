// Which interface serves each control of the layer, registered with Qt once by the application.

#include <QCoreApplication>
#include <QWidget>

#include "AccessibleParts.h"
#include "TAccessible.h"
#include "TAccessibleBase.h"
#include "TGraphicControl.h"

namespace {

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* control = dynamic_cast<TGraphicControl*>(object))
        return NewGraphicInterface(control);
    auto* w = qobject_cast<QWidget*>(object);
    if (!w)
        return nullptr;
    // By the control's kind: a program may give a box or a bar another role, not another kind.
    if (KindRole(w) == QAccessible::ScrollBar)
        if (QAccessibleInterface* bar = NewScrollBarInterface(w))
            return bar;
    if (KindRole(w) == QAccessible::EditableText)
        if (QAccessibleInterface* box = NewEditInterface(w))
            return box;
    // Qt's own interfaces serve the window's inner areas and its scroll bars, but for the area
    // that holds windowless controls.
    if (!HasGivenRole(w) && KindRole(w) == QAccessible::Client && !TGraphicHost::Find(w))
        return nullptr;
    // Panels, the window and its client area.
    return new TAccessibleBase(w);
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(&Factory);
    WatchShowing();
}
