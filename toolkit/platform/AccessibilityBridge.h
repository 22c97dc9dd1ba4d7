#pragma once
// Where the layer speaks to assistive technology past Qt's public accessibility API, on the
// connection and in the terms of Qt's own bridge to the AT-SPI bus. Each reliance on how Qt's
// bridge works inside is written once here, with the test that pins it.

class QAccessibleInterface;

// Tells assistive technology that the object's visible state is now set or cleared, in the same
// signal Qt's bridge sends for a state change, so that a screen reader takes it as the bridge's
// own. Nothing is sent while Qt's bridge is not connected to the bus.
void SendVisibleState(QAccessibleInterface* object, bool visible);
