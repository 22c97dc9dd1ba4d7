#include "TTabOrder.h"

#include <algorithm>
#include <vector>

namespace {

// One of the parent's children that Tab visits, with the widgets that take the focus in it (the
// child itself, or controls inside it), in the order in which Tab reaches them.
struct TabPlace {
    QWidget* child;
    std::vector<QWidget*> stops;
};

auto FindPlace(std::vector<TabPlace>& places, const QWidget* control) {
    return std::find_if(places.begin(), places.end(),
                        [control](const TabPlace& p) { return p.child == control; });
}

// The parent's places in the order in which Tab reaches them from the parent.
std::vector<TabPlace> TabPlaces(const QWidget* parent) {
    std::vector<TabPlace> places;
    // The focus chain is a ring through every widget of the window, so the walk comes back.
    for (QWidget* w = parent->nextInFocusChain(); w != parent; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == 0)
            continue;
        QWidget* child = w;
        while (child != nullptr && child->parentWidget() != parent)
            child = child->parentWidget();
        if (child == nullptr)
            continue;
        const auto place = FindPlace(places, child);
        if (place == places.end())
            places.push_back({child, {w}});
        else
            place->stops.push_back(w);
    }
    return places;
}

} // namespace

int TabOrderOf(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return -1;
    std::vector<TabPlace> places = TabPlaces(parent);
    const auto at = FindPlace(places, control);
    return at == places.end() ? -1 : static_cast<int>(at - places.begin());
}

void SetTabOrderOf(QWidget* control, int order) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return;
    std::vector<TabPlace> places = TabPlaces(parent);
    const auto at = FindPlace(places, control);
    if (at == places.end())
        return;
    const auto from = static_cast<int>(at - places.begin());
    const int to = std::clamp(order, 0, static_cast<int>(places.size()) - 1);
    if (from == to)
        return;
    // The row stays where it starts: after the widget before its first stop (the parent itself,
    // or a control whose widget was made after the parent's).
    QWidget* anchor = places.front().stops.front()->previousInFocusChain();
    const TabPlace moved = *at;
    places.erase(at);
    places.insert(places.begin() + to, moved);

    // Qt moves one widget that takes the focus at a time, so the controls inside a container go
    // one by one, each after the one before it. It also skips a move that Tab would not notice;
    // around the ring of a window with nothing else to visit, the last stop already leads to the
    // first. So the anchor takes the focus by Tab for the moment only.
    const Qt::FocusPolicy policy = anchor->focusPolicy();
    anchor->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = anchor;
    for (const TabPlace& place : places)
        for (QWidget* stop : place.stops) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    anchor->setFocusPolicy(policy);
}
