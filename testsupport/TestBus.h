#pragma once
// Gives a test program, and every program it starts, no session bus unless a test starts one of
// its own: the machine's or the user's bus would lead Qt to their services (the accessibility bus
// among them), and with no bus named, the bus library tries to launch one for the X display the
// program is on. A bus address that cannot be reached fails at once. Called first thing in a test
// program's main.

#include <cstdlib>

inline void PinNoSessionBus() {
    unsetenv("AT_SPI_BUS_ADDRESS");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mivelo-tests/bus", 1);
}
