#pragma once
// Qt's accessibility bridge as the key order sees it: while a client of the accessibility bus
// listens, the bridge offers each key to the registry and holds it until the answer comes.

#include <QEvent>
#include <QObject>
#include <chrono>

// Whether the event brings the bridge an answer of the registry about a key it holds.
// Qt: the answer reaches the bridge's object of class QSpiApplicationAdaptor as a queued meta-call.
// Pinned by KeysWhileAScreenReaderListens.KeysActBeforeTheClickThatFollows.
bool IsKeyBridgeAnswer(const QObject* receiver, const QEvent* event);

// How long the bridge holds a key without an answer before delivering it anyway.
// Qt: the bridge's own wait for the registry. Pinned by
// KeysWhileAScreenReaderListens.KeysActBeforeTheClickThatFollows.
inline constexpr std::chrono::milliseconds kKeyBridgeWait{100};
