/*
 * Gives windowless rectangles on a widget their painting and mouse input. A host object, one child
 * per parent widget, filters the parent's events, picks a control by position and hands it the
 * event in the control's own coordinates. The host's holder_ and the control's held_ together
 * describe a hold: holder_ says who gets the pointer, held_ which buttons keep it there, and both
 * must end together. A hold ends either through Release or through EndLostButtons, which also
 * calls back into the host. Handlers run in the middle of these paths and may hide or delete the
 * control, so state is updated before they are called.
 */
#include "TGraphicControl.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "TAccessible.h"
#include "platform/Pointer.h"

namespace {

// Gives nothing for buttons other than these three. Press and Release then return early, so such a
// button never enters held_ and cannot keep a hold alive.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

// Flags combine: Shift with the left and right buttons down gives ssShift | ssLeft | ssRight.
TShiftState ShiftFrom(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

} // namespace

// Qt's buttons() is the state after the event, so a left press includes ssLeft and the matching
// release does not.
TShiftState ShiftOf(const QMouseEvent* e) {
    return ShiftFrom(e->modifiers(), e->buttons());
}

TGraphicControl::TGraphicControl(QWidget* parent)
    : QObject(parent), parent_(parent), host_(TGraphicHost::Of(parent)),
      watch_([this](Qt::MouseButtons down, Qt::KeyboardModifiers modifiers) {
          EndLostButtons(down, modifiers);
      }) {
    host_->Add(this);
}

// The host is a child of the same parent and may be deleted before this control when the parent
// goes. host_ is then null, and the parent is left alone too.
TGraphicControl::~TGraphicControl() {
    if (host_) {
        host_->Remove(this);
        if (visible_)
            parent_->update(bounds_);
    }
}

bool TGraphicControl::Showing() const {
    return visible_ && parent_->isVisible();
}

QPoint TGraphicControl::ClientToScreen(QPoint p) const {
    return parent_->mapToGlobal(p + bounds_.topLeft());
}

const QPalette& TGraphicControl::Palette() const {
    return parent_->palette();
}

void TGraphicControl::SetBounds(std::int16_t left, std::int16_t top, int width, int height) {
    const QRect now(left, top, width, height);
    if (bounds_ == now)
        return;
    const QRect before = bounds_;
    bounds_ = now;
    // Called once bounds_ holds the new size, so an override reads the new Width() and Height(),
    // and before the repaint is requested. A pure move, say from (0, 0) to (5, 0) at the same
    // size, skips it but still repaints both rectangles.
    if (before.size() != now.size())
        Resized();
    if (visible_) {
        parent_->update(before);
        parent_->update(now);
    }
    if (host_)
        host_->LayoutChanged();
}

void TGraphicControl::SetVisible(bool v) {
    if (visible_ == v)
        return;
    // The hold ends first, so the release handlers run while the control still counts as visible.
    if (!v && held_)
        EndLostButtons(Qt::NoButton, Qt::NoModifier);
    visible_ = v;
    // Needed in both directions: hiding must redraw what the control covered.
    parent_->update(bounds_);
    if (host_)
        host_->LayoutChanged();
    AnnounceShowing(this, v);
}

void TGraphicControl::SetCursor(TCursor cursor) {
    if (cursor_ == cursor)
        return;
    cursor_ = cursor;
    if (host_)
        host_->CursorChanged(this);
}

void TGraphicControl::SetAccessibleName(const QString& name) {
    if (accessibleName_ == name)
        return;
    accessibleName_ = name;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void TGraphicControl::SetAccessibleDescription(const QString& description) {
    if (accessibleDescription_ == description)
        return;
    accessibleDescription_ = description;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TGraphicControl::Invalidate() {
    if (visible_)
        parent_->update(bounds_);
}

void TGraphicControl::WatchWindow(bool watch) {
    watch_.Watch(watch ? parent_->window()->windowHandle() : nullptr);
}

// Takes the buttons really down and settles the difference. With left and right held and only
// right down, left is lost: held_ keeps right, the hold goes on, and OnMouseUp gets left with
// ssRight set. With nothing down both are lost, EndHold runs once, and then left and right are
// reported in that order.
void TGraphicControl::EndLostButtons(Qt::MouseButtons down, Qt::KeyboardModifiers modifiers) {
    const Qt::MouseButtons lost = held_ & ~down;
    if (!lost)
        return;
    // Cleared before any handler runs, so a handler that hides the control finds nothing held and
    // no button is reported twice.
    held_ &= ~lost;
    if (!held_)
        EndHold();
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (!(lost & b))
            continue;
        const TMouseButton button = *ButtonOf(b);
        // Replaces the MouseUp hook of a real release, so a derived control can tell the two
        // apart.
        HoldLost(button);
        if (OnMouseUp)
            OnMouseUp(this, button, ShiftFrom(modifiers, held_), lastPointer_.x(), lastPointer_.y());
    }
}

// Qt still sends the window's pointer events to the parent until it sees the buttons released; a
// release of its own, which the parent passes on to no control, tells it.
void TGraphicControl::EndHold() {
    // Read before the next line hands the watch a null window.
    QWindow* window = watch_.Watched();
    WatchWindow(false);
    if (window) {
        const QPoint inParent = lastPointer_ + bounds_.topLeft();
        // While this is set, the host's filter swallows the release sent below instead of passing
        // it to Release.
        endingHold_ = true;
        EndImplicitGrab(window, parent_->mapTo(parent_->window(), inParent), parent_->mapToGlobal(inParent),
                        Qt::LeftButton);
        endingHold_ = false;
    }
    // Must come after the release above: the filter checks EndingHold() through holder_, and with
    // holder_ already empty that release would go on to the parent.
    if (host_)
        host_->HoldEnded(this);
}

void TGraphicControl::Press(const QMouseEvent* e, QPoint p) {
    const auto button = ButtonOf(e->button());
    if (!button)
        return;
    lastPointer_ = p;
    // Recorded before the hook and the handler, so that hiding the control from either one ends
    // the hold properly.
    held_ |= e->button();
    WatchWindow(true);
    MouseDown(*button, p);
    if (OnMouseDown)
        OnMouseDown(this, *button, ShiftOf(e), p.x(), p.y());
}

void TGraphicControl::Move(const QMouseEvent* e, QPoint p) {
    lastPointer_ = p;
    MouseMove(p);
    if (OnMouseMove)
        OnMouseMove(this, ShiftOf(e), p.x(), p.y());
}

void TGraphicControl::Release(const QMouseEvent* e, QPoint p) {
    const auto button = ButtonOf(e->button());
    if (!button)
        return;
    lastPointer_ = p;
    held_ &= ~e->button();
    // With two buttons held, the first release leaves the watch running; only the last one stops
    // it.
    if (!held_)
        WatchWindow(false);
    MouseUp(*button, p);
    if (OnMouseUp)
        OnMouseUp(this, *button, ShiftOf(e), p.x(), p.y());
}

TGraphicHost* TGraphicHost::Find(const QWidget* parent) {
    // Looks at direct children only. The class has no Q_OBJECT macro, so qobject_cast could not be
    // used here.
    for (QObject* o : parent->children())
        if (auto* host = dynamic_cast<TGraphicHost*>(o))
            return host;
    return nullptr;
}

TGraphicHost* TGraphicHost::Of(QWidget* parent) {
    if (TGraphicHost* host = Find(parent))
        return host;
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
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    // A QPointer empties only in the QObject destructor, later than this call from the control's
    // own destructor, so it is cleared by hand.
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
    // Walks from the newest control to the oldest, the reverse of painting, so the one drawn on
    // top wins. If that one is hidden, the one beneath it is found.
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
        // The clip is in the parent's coordinates, so it is set before the origin moves. For a
        // control at (20, 10), its (0, 0) then draws at the parent's (20, 10).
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
    // The press handler may delete the control, in which case the release is dropped. Both calls
    // bypass the event filter, so holder_ is not set by them.
    QPointer<TGraphicControl> alive(control);
    control->Press(&press, p);
    if (alive)
        control->Release(&release, p);
}

void TGraphicHost::CursorChanged(TGraphicControl* c) {
    // During a hold the cursor stays as it is; the filter picks it anew when the last button is
    // released.
    if (!holder_ && parent_->underMouse() && ControlAt(parent_->mapFromGlobal(QCursor::pos())) == c)
        ShowCursorOf(c);
}

void TGraphicHost::ShowCursorOf(TGraphicControl* c) {
    const Qt::CursorShape shape = c && c->Cursor() == TCursor::crCross ? Qt::CrossCursor : Qt::ArrowCursor;
    if (parent_->cursor().shape() != shape)
        parent_->setCursor(shape);
}

// Returning true keeps the event from the parent; false lets the parent handle it as usual.
bool TGraphicHost::eventFilter(QObject* watched, QEvent* e) {
    if (watched != parent_)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Each press of a double click is a press.
        const auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = PixelUnderPointer(parent_, m);
        TGraphicControl* target = holder_ ? holder_.data() : ControlAt(at);
        if (!target)
            return false;
        // Set before Press, so that a hold ended inside a handler can clear it through HoldEnded.
        // The event at (25, 14) reaches a control at (20, 10) as (5, 4).
        holder_ = target;
        target->Press(m, at - target->BoundsRect().topLeft());
        // Holds nothing when the button was one ButtonOf rejects, or when a handler already ended
        // the hold. holder_ is empty if the control was deleted.
        if (holder_ && !holder_->Holding())
            holder_ = nullptr;
        return true;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = PixelUnderPointer(parent_, m);
        if (holder_) {
            holder_->Move(m, at - holder_->BoundsRect().topLeft());
            return true;
        }
        TGraphicControl* target = ControlAt(at);
        // Runs before the null check, so bare parent area gets the arrow back.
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
        const QPoint at = PixelUnderPointer(parent_, m);
        holder_->Release(m, at - holder_->BoundsRect().topLeft());
        if (holder_ && !holder_->Holding()) {
            holder_ = nullptr;
            // The pointer may have left the holder during the hold, so the cursor follows whatever
            // lies under it now.
            ShowCursorOf(ControlAt(at));
        }
        return true;
    }
    case QEvent::Show:
        AnnounceShowing(true, e->spontaneous());
        break;
    case QEvent::Hide:
        // Ends the hold before the controls are announced as hidden.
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
    // Controls hidden on their own are skipped, since the parent's change does not alter their
    // state. The leading :: selects the free function over this method of the same name.
    for (TGraphicControl* c : controls_)
        if (c->Visible())
            ::AnnounceShowing(c, showing);
}
