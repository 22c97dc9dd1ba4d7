#include "KeyOrder.h"

#include <QAccessible>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>

#include "platform/KeyBridge.h"

namespace {

// While a client of the accessibility bus listens to the program's events (a screen reader, a
// magnifier, an on-screen keyboard), Qt's bridge offers every key to the accessibility registry,
// which hands it to the screen reader, and holds the key until the answer comes back: then it
// delivers a copy of the key, or nothing when the reader took the key for a command of its own.
// Input of any other kind goes on at once, so a click right after typing would act before the keys
// and the keys would land wherever the click put the focus. Several keys held at once fare no
// better: the registry hands them to the reader one after another, so a reader that takes tens of
// milliseconds over each key keeps the later ones waiting past the bridge's 100 ms, after which
// the bridge delivers every key it holds, the reader's own commands among them.
//
// So while the bridge holds a key, the next input event waits for it: the key is delivered, or the
// bridge decides it was taken, before any later key or click goes on. The bridge holds one key at
// a time, and keys, clicks and the reader's commands keep the user's order. The wait runs the
// event loop for everything but input, which is how the bridge's answers and keys arrive. Without
// a listener the bridge holds nothing, and nothing waits.
class KeyOrderApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        // Nearly every event: no key, and none held or being offered. Kept apart from the rest so
        // that these pass straight on.
        if (!watching_.load(std::memory_order_relaxed) && !IsKey(event))
            return QApplication::notify(receiver, event);
        return NotifyWatching(receiver, event);
    }

private:
    [[gnu::noinline]] bool NotifyWatching(QObject* receiver, QEvent* event) {
        // Qt's own threads deliver their events through here too; input is the program's thread's.
        if (receiver == nullptr || receiver->thread() != thread())
            return QApplication::notify(receiver, event);
        if (event == offered_)
            passed_ = true; // the key went on from the window to a control: nothing held it
        if (held_.empty()) {
            if (IsKey(event) && event->spontaneous() && receiver->isWindowType() && QAccessible::isActive())
                return Offer(receiver, static_cast<QKeyEvent*>(event));
            return QApplication::notify(receiver, event);
        }
        if (IsKeyBridgeAnswer(receiver, event))
            return Answer(receiver, event);
        if (receiver->isWindowType() && event->spontaneous() && IsInput(event->type())) {
            const QPointer<QObject> alive(receiver);
            AwaitHeldKeys();
            if (!alive)
                return true;
            if (IsKey(event) && QAccessible::isActive())
                return Offer(receiver, static_cast<QKeyEvent*>(event));
            return QApplication::notify(receiver, event);
        }
        if (receiver->isWindowType() && IsKey(event) && !event->spontaneous())
            Delivered(receiver, static_cast<const QKeyEvent&>(*event));
        return QApplication::notify(receiver, event);
    }

    // Past the bridge's own wait for an answer, a held key is delivered by the bridge; one neither
    // delivered nor seen taken a good while after that is given up.
    static constexpr std::chrono::milliseconds kGiveUp{500};
    static_assert(kGiveUp > kKeyBridgeWait);

    struct HeldKey {
        quint64 serial;
        QPointer<QObject> window;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode, virtualKey, nativeModifiers;
        QString text;
        bool autoRepeat;
        std::chrono::steady_clock::time_point givenUp;

        bool Is(const QObject* w, const QKeyEvent& e) const {
            return window == w && type == e.type() && key == e.key() && modifiers == e.modifiers() &&
                   scanCode == e.nativeScanCode() && virtualKey == e.nativeVirtualKey() &&
                   nativeModifiers == e.nativeModifiers() && text == e.text() &&
                   autoRepeat == e.isAutoRepeat();
        }
    };

    static bool IsKey(const QEvent* e) {
        return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    }

    static bool IsInput(QEvent::Type t) {
        switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }

    // Delivers a key from the window system; a key that did not go on to a control was held.
    bool Offer(QObject* window, QKeyEvent* key) {
        const QEvent* outerOffered = offered_;
        const bool outerPassed = passed_;
        offered_ = key;
        passed_ = false;
        Watch();
        const bool result = QApplication::notify(window, key);
        const bool passed = passed_;
        offered_ = outerOffered;
        passed_ = outerPassed;
        if (!passed)
            held_.push_back({++serial_, window, key->type(), key->key(), key->modifiers(),
                             key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                             key->text(), key->isAutoRepeat(), std::chrono::steady_clock::now() + kGiveUp});
        Watch();
        return result;
    }

    // An answer of the registry: the bridge has decided on the first key it holds. A copy it
    // delivers is queued by now, so once the events queued so far have gone, a first key still
    // not delivered was taken.
    bool Answer(QObject* bridge, QEvent* event) {
        const quint64 first = held_.front().serial;
        const bool result = QApplication::notify(bridge, event);
        QMetaObject::invokeMethod(
            this,
            [this, first] {
                if (!held_.empty() && held_.front().serial == first) {
                    held_.pop_front();
                    WakeIfDone();
                }
            },
            Qt::QueuedConnection);
        return result;
    }

    // A held key's copy, on its way to the window: keys held before it were taken.
    void Delivered(const QObject* window, const QKeyEvent& key) {
        for (auto at = held_.begin(); at != held_.end(); ++at)
            if (at->Is(window, key)) {
                held_.erase(held_.begin(), at + 1);
                WakeIfDone();
                return;
            }
    }

    // Whether the next events need a look: a key is held or being offered.
    void Watch() { watching_.store(offered_ != nullptr || !held_.empty(), std::memory_order_relaxed); }

    void WakeIfDone() {
        Watch();
        if (held_.empty() && waiting_ != nullptr)
            waiting_->quit();
    }

    void AwaitHeldKeys() {
        if (waiting_ != nullptr)
            return; // input does not arrive while the loop below runs
        QEventLoop loop;
        QTimer clock;
        clock.setSingleShot(true);
        connect(&clock, &QTimer::timeout, &loop, &QEventLoop::quit);
        waiting_ = &loop;
        while (!held_.empty()) {
            const auto now = std::chrono::steady_clock::now();
            while (!held_.empty() && held_.front().givenUp <= now)
                held_.pop_front();
            Watch();
            if (held_.empty())
                break;
            clock.start(std::chrono::ceil<std::chrono::milliseconds>(held_.front().givenUp - now));
            if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
                break; // the program is ending
        }
        waiting_ = nullptr;
    }

    std::deque<HeldKey> held_; // in the order the bridge took them
    quint64 serial_ = 0;
    const QEvent* offered_ = nullptr; // the key being delivered to a window, and whether it went on
    bool passed_ = false;
    QEventLoop* waiting_ = nullptr;
    std::atomic<bool> watching_{false}; // read by every thread that delivers events
};

} // namespace

std::unique_ptr<QApplication> MakeKeyOrderApplication(int& argc, char** argv) {
    return std::make_unique<KeyOrderApplication>(argc, argv);
}
