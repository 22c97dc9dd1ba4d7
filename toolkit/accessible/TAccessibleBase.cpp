/*
 * Presents a container widget to assistive technology as a tree node, adding windowless controls,
 * caption relations and the current notification to what Qt's own interface reports. A widget
 * without a graphic host leaves its children to Qt; one with a host has them listed by Children,
 * which puts a control before those it covers. Counting, indexing and lookup share that list and
 * must agree, with the notification as one extra child after the last control. Waiting widgets are
 * made before the controls are counted or listed, so a query can create them.
 */
#include "TAccessibleBase.h"

#include <algorithm>

#include "AccessibleParts.h"
#include "TEdit.h"
#include "TGraphicControl.h"
#include "TWinControl.h"

namespace {

// A frame drawn around other controls (a bevel), which assistive technology does not see.
bool OnlyAFrame(const TGraphicControl* c) {
    // The kind's role is asked, not the given one, so a frame stays hidden even if the program
    // gives it another role.
    return KindRole(c) == QAccessible::Separator;
}

} // namespace

TAccessibleBase::TAccessibleBase(QWidget* w) : QAccessibleWidget(w, KindRole(w)) {}

QAccessible::Role TAccessibleBase::role() const {
    // Read afresh on each call, so a role given after the interface was made replaces the one
    // passed to the constructor.
    return RoleOf(widget());
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
TAccessibleBase::relations(QAccessible::Relation match) const {
    auto found = QAccessibleWidget::relations(match);
    found.append(CaptionRelations(widget(), match));
    return found;
}

int TAccessibleBase::childCount() const {
    return ControlCount() + (CurrentNotice(widget()) ? 1 : 0);
}

QAccessibleInterface* TAccessibleBase::child(int index) const {
    const int controls = ControlCount();
    // With 3 controls, 0 to 2 are the controls and 3 is the notification, or null if there is
    // none.
    if (index == controls)
        return CurrentNotice(widget());
    if (!TGraphicHost::Find(widget()))
        return QAccessibleWidget::child(index);
    const std::vector<QObject*> all = Children();
    if (index < 0 || index >= static_cast<int>(all.size()))
        return nullptr;
    return QAccessible::queryAccessibleInterface(all[static_cast<std::size_t>(index)]);
}

int TAccessibleBase::indexOfChild(const QAccessibleInterface* child) const {
    // The null test matters: with no notification, a null child would otherwise compare equal and
    // be given an index.
    if (child && child == CurrentNotice(widget()))
        return ControlCount();
    if (!TGraphicHost::Find(widget()))
        return QAccessibleWidget::indexOfChild(child);
    const std::vector<QObject*> all = Children();
    // Compared by object, which for a windowed control is its widget, as Children lists it. A null
    // child is looked up as a null object, which the list never holds, and gives -1.
    const auto it = std::find(all.begin(), all.end(), child ? child->object() : nullptr);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

QAccessibleInterface* TAccessibleBase::childAt(int x, int y) const {
    const TGraphicHost* host = TGraphicHost::Find(widget());
    if (!host)
        return QAccessibleWidget::childAt(x, y);
    if (!widget()->isVisible())
        return nullptr;
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    if (QWidget* w = widget()->childAt(local)) {
        // QWidget::childAt finds the deepest widget at the point; the climb leads to the direct
        // child that holds it, as only direct children belong to this interface.
        while (w->parentWidget() != widget())
            w = w->parentWidget();
        return QAccessible::queryAccessibleInterface(w);
    }
    // Searched from the last to the first, so that of overlapping controls the one drawn on top is
    // found. Frames are passed over to reach the controls they surround.
    const std::vector<TGraphicControl*>& controls = host->Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if ((*it)->Visible() && (*it)->BoundsRect().contains(local) && !OnlyAFrame(*it))
            return QAccessible::queryAccessibleInterface(*it);
    return nullptr;
}

QStringList TAccessibleBase::actionNames() const {
    if (Focusable())
        return {setFocusAction()};
    return {};
}

void TAccessibleBase::doAction(const QString& action) {
    // As Tab brings the focus to the control; a box that gives it up reports its exit.
    if (action == setFocusAction() && Focusable())
        TEdit::GiveFocus(widget());
}

bool TAccessibleBase::Focusable() const {
    // Decides both whether the action is offered and whether it is carried out, as the state may
    // change between the two.
    return Reachable(widget()) && widget()->focusPolicy() != Qt::NoFocus;
}

int TAccessibleBase::ControlCount() const {
    // A client asking for the controls gets them all, with their widgets.
    TWinControl::MakeWidgetsOn(widget());
    if (!TGraphicHost::Find(widget()))
        return QAccessibleWidget::childCount();
    return static_cast<int>(Children().size());
}

std::vector<QObject*> TAccessibleBase::Children() const {
    struct Entry {
        QObject* object;
        QRect bounds;
        bool windowed;
    };
    // Done ahead of the loop below, because making a widget adds to the very list of children that
    // the loop walks.
    TWinControl::MakeWidgetsOn(widget());
    std::vector<Entry> left;
    // A windowed control stands where it was created, not where its widget was made.
    for (QObject* o : widget()->children()) {
        if (auto* c = dynamic_cast<TGraphicControl*>(o)) {
            if (!OnlyAFrame(c))
                left.push_back({o, c->BoundsRect(), false});
        } else if (auto* control = dynamic_cast<TWinControl*>(o)) {
            // Null only while the widget is being made; the control is then left out.
            if (QWidget* w = control->Widget())
                left.push_back({w, w->geometry(), true});
        } else if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !TWinControl::Of(w)) {
            // A windowed control's widget is a child here too, but was entered through its
            // control; the test with Of keeps it from being listed twice.
            left.push_back({o, w->geometry(), true});
        }
    }
    // Windowed controls are drawn above the windowless ones, and each kind in its order.
    const auto drawnOver = [&](std::size_t above, std::size_t below) {
        const Entry& a = left[above];
        const Entry& b = left[below];
        return (a.windowed != b.windowed ? a.windowed : above > below) && a.bounds.intersects(b.bounds);
    };
    std::vector<QObject*> all;
    std::vector<bool> taken(left.size(), false);
    // Each pass takes the first entry that no remaining one covers, then starts over. If a label
    // is created first, a box over it second and a separate box third, the order is second, first,
    // third. Drawing order has no cycles, so the topmost remaining entry is always free and every
    // pass takes one.
    while (all.size() < left.size()) {
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (taken[i])
                continue;
            bool covered = false;
            for (std::size_t j = 0; j < left.size() && !covered; ++j)
                covered = !taken[j] && j != i && drawnOver(j, i);
            if (!covered) {
                taken[i] = true;
                all.push_back(left[i].object);
                break;
            }
        }
    }
    return all;
}
