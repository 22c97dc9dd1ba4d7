#include "AccessibilityBridge.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// What the layer relies on of Qt's AT-SPI bridge: a screen reader takes a state change only from
// the sender whose objects it knows, by the paths it knows them by. Each line names its pin.
//
// The bridge connects to the accessibility bus under the name "a11y" (pinned by
// OrcaTest.FlatReviewFindsThePanelOpenedWhileOrcaRunsAndLosesItClosed).
const char* const kBridgeConnection = "a11y";
// The bridge's path of an object is this prefix and the interface's unique id (pinned by
// OrcaTest.FlatReviewFindsThePanelOpenedWhileOrcaRunsAndLosesItClosed).
const char* const kObjectPathPrefix = "/org/a11y/atspi/accessible/";
// The bridge's path of the application's root object (pinned by
// OrcaTest.FlatReviewFindsThePanelOpenedWhileOrcaRunsAndLosesItClosed).
const char* const kRootPath = "/org/a11y/atspi/accessible/root";
// The bridge sends a state change as this signal with (state, 1 or 0, 0, variant 0, root's
// reference) (pinned by OrcaTest.FlatReviewFindsThePanelOpenedWhileOrcaRunsAndLosesItClosed).
const char* const kEventInterface = "org.a11y.atspi.Event.Object";
const char* const kStateChanged = "StateChanged";

// An object's place on the accessibility bus: the program's bus name and the object's path.
struct TBusReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& a, const TBusReference& r) {
    a.beginStructure();
    a << r.service << r.path;
    a.endStructure();
    return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, TBusReference& r) {
    a.beginStructure();
    a >> r.service >> r.path;
    a.endStructure();
    return a;
}

} // namespace

Q_DECLARE_METATYPE(TBusReference)

void SendVisibleState(QAccessibleInterface* object, bool visible) {
    QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
    if (!object || !object->isValid() || !bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<TBusReference>();
    Q_UNUSED(registered);
    const QString path =
        QString::fromLatin1(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(object));
    QDBusMessage signal = QDBusMessage::createSignal(path, QString::fromLatin1(kEventInterface),
                                                     QString::fromLatin1(kStateChanged));
    signal << QStringLiteral("visible") << (visible ? 1 : 0) << 0 << QVariant::fromValue(QDBusVariant(0))
           << QVariant::fromValue(
                  TBusReference{bus.baseService(), QDBusObjectPath(QString::fromLatin1(kRootPath))});
    bus.send(signal);
}
