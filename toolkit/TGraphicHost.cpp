/*
 * Watches the events of one parent widget and turns them into calls on the controls that lie on
 * it. Mouse events arrive in eventFilter, where either holder_ or the result of ControlAt becomes
 * the target and the position is shifted into that target's coordinates. holder_ is set by a press
 * and dropped when the control holds no button any more, reports so through HoldEnded, or is
 * removed. Painting enters through PaintControls; the order of controls_ decides both who is drawn
 * last and who is hit first.
 */
#include "TGraphicHost.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>

#include "TGraphicControl.h"

TGraphicHost* TGraphicHost::Find(const QWidget* parent) {
    // The host is found among the parent's direct children by dynamic_cast, since the class has no
    // Q_OBJECT for qobject_cast to work with.
    for (QObject* o : parent->children())
        if (auto* host = dynamic_cast<TGraphicHost*>(o))
            return host;
    return nullptr;
}

TGraphicHost* TGraphicHost::Of(QWidget* parent) {
    if (TGraphicHost* host = Find(parent))
        return host;
    // The parent owns the host as its QObject child and deletes it with itself.
    return new TGraphicHost(parent);
}

TGraphicHost::TGraphicHost(QWidget* parent) : QObject(parent), parent_(parent) {
    // Movements without a button reach the parent, so that they reach the control under the
    // pointer.
    parent_->setMouseTracking(true);
    parent_->installEventFilter(this);
}

void TGraphicHost::Add(TGraphicControl* c) {
    controls_.push_back(c);
}

void TGraphicHost::Remove(TGraphicControl* c) {
    // Erasing keeps the order of the remaining controls, on which painting and hit testing depend.
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (holder_ == c)
        holder_ = nullptr;
}

void TGraphicHost::LayoutChanged() {
    if (OnLayoutChanged)
        OnLayoutChanged();
}

void TGraphicHost::HoldEnded(TGraphicControl* c) {
    if (holder_ == c)
        holder_ = nullptr;
}

TGraphicControl* TGraphicHost::ControlAt(QPoint p) const {
    // Runs from the last created to the first, the reverse of painting, so the control drawn on
    // top wins.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Visible() && (*it)->BoundsRect().contains(p))
            return *it;
    return nullptr;
}

void TGraphicHost::PaintControls(QPainter& p, const QRegion& region) const {
    // The controls' texts read the way their parent is laid out; a painter starts with the
    // application's direction, which a right-to-left language turns.
    p.setLayoutDirection(parent_->layoutDirection());
    for (const TGraphicControl* c : controls_) {
        const QRect bounds = c->BoundsRect();
        if (!c->Visible() || bounds.isEmpty() || !region.intersects(bounds))
            continue;
        p.save();
        // The clip is set before the translation because region and bounds are both in the
        // parent's coordinates. The save and restore around it keep one control's clip, origin and
        // pen from reaching the next.
        p.setClipRegion(region.intersected(bounds));
        p.translate(bounds.topLeft());
        c->Paint(p);
        p.restore();
    }
}

void TGraphicHost::ClickAt(TGraphicControl* control, QPoint p) {
    const QPointF inParent(p + control->BoundsRect().topLeft());
    const QPointF global(parent_->mapToGlobal(inParent));
    const QMouseEvent press(QEvent::MouseButtonPress, inParent, global, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    const QMouseEvent release(QEvent::MouseButtonRelease, inParent, global, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
    // A handler run by the press may delete the control, so the release is sent only if it still
    // exists.
    QPointer<TGraphicControl> alive(control);
    control->Press(&press, p);
    if (alive)
        control->Release(&release, p);
}

void TGraphicHost::CursorChanged(TGraphicControl* c) {
    // While a control holds the pointer the cursor stays as it is; the release that ends the hold
    // sets it again.
    if (!holder_ && parent_->underMouse() && ControlAt(parent_->mapFromGlobal(QCursor::pos())) == c)
        ShowCursorOf(c);
}

void TGraphicHost::ShowCursorOf(TGraphicControl* c) {
    const Qt::CursorShape shape = c && c->Cursor() == TCursor::crCross ? Qt::CrossCursor : Qt::ArrowCursor;
    if (parent_->cursor().shape() != shape)
        parent_->setCursor(shape);
}

bool TGraphicHost::eventFilter(QObject* watched, QEvent* e) {
    if (watched != parent_)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Each press of a double click is a press.
        const auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = m->position().toPoint();
        TGraphicControl* target = holder_ ? holder_.data() : ControlAt(at);
        if (!target)
            return false;
        // Set before Press, so that a handler which ends the hold or deletes the control can clear
        // it. After the call only holder_ is consulted, as target may dangle.
        holder_ = target;
        target->Press(m, at - target->BoundsRect().topLeft());
        if (holder_ && !holder_->Holding())
            holder_ = nullptr;
        return true;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = m->position().toPoint();
        if (holder_) {
            // The position may lie outside the control: with the holder at (40, 10), a pointer at
            // (30, 5) is handed over as (-10, -5).
            holder_->Move(m, at - holder_->BoundsRect().topLeft());
            return true;
        }
        TGraphicControl* target = ControlAt(at);
        // Also called with no target, which brings the arrow back when the pointer leaves a
        // control for bare parent.
        ShowCursorOf(target);
        if (!target)
            return false;
        target->Move(m, at - target->BoundsRect().topLeft());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!holder_)
            return false;
        // The release a lost hold sends to end Qt's own routing reaches no control.
        if (holder_->EndingHold())
            return true;
        const auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = m->position().toPoint();
        holder_->Release(m, at - holder_->BoundsRect().topLeft());
        // With a second button still down the hold goes on, and the cursor waits for the last
        // release.
        if (holder_ && !holder_->Holding()) {
            holder_ = nullptr;
            ShowCursorOf(ControlAt(at));
        }
        return true;
    }
    case QEvent::Show:
        AnnounceShowing(true, e->spontaneous());
        break;
    case QEvent::Hide:
        if (holder_)
            holder_->LoseHold();
        AnnounceShowing(false, e->spontaneous());
        break;
    default:
        break;
    }
    return false;
}

void TGraphicHost::AnnounceShowing(bool showing, bool spontaneous) {
    // As Qt does for windowed children: the parent shown or hidden by the program, not a window
    // that the desktop minimised or restored.
    if (spontaneous)
        return;
    for (TGraphicControl* c : controls_)
        if (c->Visible()) {
            QAccessibleEvent event(c, showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&event);
        }
}
