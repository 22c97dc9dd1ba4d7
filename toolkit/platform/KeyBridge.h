#pragma once
// Qt's accessibility bridge as the key order sees it: while a client of the accessibility bus
// listens, the bridge offers each key to the registry and holds it until the answer comes.

#include <QEvent>
#include <QObject>
#include <chrono>

// Whether the event brings the bridge an answer of the registry about a key it holds.
// Qt: the answer reaches the bridge's object of class QSpiApplicationAdaptor as a queued meta-call.
// No test fails without it: a key the reader took is then given up only after the key order's own
// wait, and KeysWhileAScreenReaderListens.KeysActBeforeTheClickThatFollows/ReaderTakingAKeyForItself
// passes, twice as slow.
bool IsKeyBridgeAnswer(const QObject* receiver, const QEvent* event);

// How long the bridge holds a key without an answer before delivering it anyway.
// Qt: the bridge's own wait for the registry. No test pins it; the key order's own wait is held
// longer than it at compile time.
inline constexpr std::chrono::milliseconds kKeyBridgeWait{100};
