#pragma once
// Qt's start, as the program makes it: the environment set for Qt first (the platforms to try, the
// portal theme left out, shared memory off over the network, input methods waited for), then Qt's
// messages held back while it connects to the window system. Where no window system can be
// reached or its screen cannot be drawn on, the program ends with status 1 and one line on
// standard error that says what is missing, instead of Qt's abort.

#include <QApplication>
#include <QString>
#include <memory>

// Makes the Qt application object from Qt's argument vector, which outlives it.
using QtApplicationMaker = std::unique_ptr<QApplication> (*)(int& argc, char** argv);

// Starts Qt under the program's name (argv[0], which Qt keeps), through make.
std::unique_ptr<QApplication> StartQt(const char* programName, QtApplicationMaker make);

// Whether an X display name ([protocol/][host]:number[.screen]) is reached over the network (TCP),
// as ssh -X forwards one (localhost:10.0), rather than through a socket on this machine (:0,
// unix:0, a socket's path).
bool IsNetworkDisplay(const QString& display);
