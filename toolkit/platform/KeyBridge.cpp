/*
 * Recognises the registry's answer by event type first, then by exact class name.
 */
#include "KeyBridge.h"

#include <QMetaObject>
#include <cstring>

bool IsKeyBridgeAnswer(const QObject* receiver, const QEvent* event) {
    return event->type() == QEvent::MetaCall &&
           std::strcmp(receiver->metaObject()->className(), "QSpiApplicationAdaptor") == 0;
}
