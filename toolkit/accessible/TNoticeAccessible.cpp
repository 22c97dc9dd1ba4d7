// What a window last announced to assistive technology: a notification that a screen reader
// speaks as it appears, which the next announcement replaces.

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "AccessibleParts.h"
#include "TAccessible.h"

namespace {

// What a window last announced to assistive technology: a notification, the window's last
// accessible child while it is current. Each announcement is a new object, so that a client holds
// no old text of it: the one before is hidden and destroyed first.
class TNoticeAccessible : public QAccessibleInterface {
public:
    TNoticeAccessible(QWidget* window, QString message) : window_(window), message_(std::move(message)) {}

    bool isValid() const override { return window_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? message_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    // Nowhere on the screen: it is heard, not seen, and no review or pointer finds it.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> window_;
    QString message_;
};

class TNotice : public QObject {
public:
    explicit TNotice(QWidget* window) : QObject(window), window_(window) {}
    // The window is going: its notification goes with it, untold.
    ~TNotice() override {
        if (id_ != 0)
            QAccessible::deleteAccessibleInterface(id_);
    }

    QAccessibleInterface* Current() const {
        return id_ != 0 ? QAccessible::accessibleInterface(id_) : nullptr;
    }

    void Replace(const QString& message) {
        Withdraw();
        id_ = QAccessible::registerAccessibleInterface(new TNoticeAccessible(window_, message));
        QAccessibleInterface* notice = Current();
        QAccessibleEvent created(notice, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
        QAccessibleEvent shown(notice, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    void Withdraw() {
        if (id_ == 0)
            return;
        QAccessibleInterface* old = Current();
        const QAccessible::Id id = id_;
        id_ = 0;
        QAccessibleEvent hidden(old, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
        QAccessibleEvent destroyed(old, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&destroyed);
        QAccessible::deleteAccessibleInterface(id);
    }

    QWidget* window_;
    QAccessible::Id id_ = 0;
};

TNotice* NoticeOf(const QObject* window) {
    for (QObject* child : window->children())
        if (auto* notice = dynamic_cast<TNotice*>(child))
            return notice;
    return nullptr;
}

} // namespace

QAccessibleInterface* CurrentNotice(const QObject* window) {
    const TNotice* notice = NoticeOf(window);
    return notice ? notice->Current() : nullptr;
}

void AnnounceToAssistiveTechnology(QWidget* control, const QString& message) {
    if (!control || !QAccessible::isActive())
        return;
    QWidget* window = control->window();
    TNotice* notice = NoticeOf(window);
    if (!notice)
        notice = new TNotice(window);
    notice->Replace(message);
}
