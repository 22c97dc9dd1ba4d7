#pragma once
// The Qt application object of the program: it delivers keys and clicks in the order the user gave
// them, also while a screen reader hears each key before the program does.

#include <QApplication>
#include <memory>

// argc and argv must outlive the application, as Qt's own constructor asks.
std::unique_ptr<QApplication> MakeKeyOrderApplication(int& argc, char** argv);
