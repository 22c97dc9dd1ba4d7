#include "TGraphicControl.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "TGraphicHost.h"
#include "TWindowWatch.h"

namespace {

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

TShiftState ShiftOf(const QMouseEvent* e) {
    return ShiftFrom(e->modifiers(), e->buttons());
}

TGraphicControl::TGraphicControl(QWidget* parent)
    : QObject(parent), parent_(parent), host_(TGraphicHost::Of(parent)) {
    host_->Add(this);
}

TGraphicControl::~TGraphicControl() {
    WatchWindow(false);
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
    if (!v && held_)
        EndLostButtons(Qt::NoButton, Qt::NoModifier);
    visible_ = v;
    parent_->update(bounds_);
    if (host_)
        host_->LayoutChanged();
    QAccessibleEvent event(this, v ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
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

void TGraphicControl::Invalidate(const QRect& r) {
    if (visible_)
        parent_->update(r.translated(bounds_.topLeft()).intersected(bounds_));
}

// While the control holds the pointer, every mouse event of its window passes here before Qt
// routes it, so a hold that has been lost ends before the event reaches any control.
bool TGraphicControl::eventFilter(QObject* watched, QEvent* e) {
    if (watched != watched_ || endingHold_)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A button pressed again was released unseen.
        const auto* m = static_cast<QMouseEvent*>(e);
        EndLostButtons(m->buttons() & ~m->button(), m->modifiers());
        break;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(e);
        EndLostButtons(m->buttons(), m->modifiers());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(e);
        EndLostButtons(m->buttons() | m->button(), m->modifiers());
        break;
    }
    case QEvent::Expose:
        if (!watched_->isExposed())
            EndLostButtons(Qt::NoButton, Qt::NoModifier);
        break;
    case QEvent::Hide:
    // The window system took the touch back; the release Qt makes of it afterwards is no release.
    case QEvent::TouchCancel:
        EndLostButtons(Qt::NoButton, Qt::NoModifier);
        break;
    default:
        break;
    }
    return false;
}

void TGraphicControl::WatchWindow(bool watch) {
    MoveWindowWatch(this, watched_, watch ? parent_->window()->windowHandle() : nullptr);
}

void TGraphicControl::EndLostButtons(Qt::MouseButtons down, Qt::KeyboardModifiers modifiers) {
    const Qt::MouseButtons lost = held_ & ~down;
    if (!lost)
        return;
    held_ &= ~lost;
    if (!held_)
        EndHold();
    for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (!(lost & b))
            continue;
        const TMouseButton button = *ButtonOf(b);
        HoldLost(button);
        if (OnMouseUp)
            OnMouseUp(this, button, ShiftFrom(modifiers, held_), lastPointer_.x(), lastPointer_.y());
    }
}

// Qt still sends the window's pointer events to the parent until it sees the buttons released; a
// release of its own, which the parent passes on to no control, tells it.
void TGraphicControl::EndHold() {
    QWindow* window = watched_;
    WatchWindow(false);
    if (window) {
        const QPoint inParent = lastPointer_ + bounds_.topLeft();
        const QPoint local = parent_->mapTo(parent_->window(), inParent);
        const QPoint global = parent_->mapToGlobal(inParent);
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        endingHold_ = true;
        QCoreApplication::sendEvent(window, &release);
        endingHold_ = false;
    }
    if (host_)
        host_->HoldEnded(this);
}

void TGraphicControl::Press(const QMouseEvent* e, QPoint p) {
    const auto button = ButtonOf(e->button());
    if (!button)
        return;
    lastPointer_ = p;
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
    if (!held_)
        WatchWindow(false);
    MouseUp(*button, p);
    if (OnMouseUp)
        OnMouseUp(this, *button, ShiftOf(e), p.x(), p.y());
}
