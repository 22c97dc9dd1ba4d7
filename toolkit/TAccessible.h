#pragma once
// What assistive technology learns about the controls: each control reports a role that fits
// what it does (a speed button is a button, a title-bar label a title bar) and its name, which
// defaults to its caption. Nothing here changes what the window shows.

#include <QAccessible>
#include <QWidget>

// Gives the control a role of its own instead of its class's default.
void SetAccessibleRole(QWidget* control, QAccessible::Role role);

// Registers the layer's accessibility interfaces with Qt; done once by the application.
void InstallAccessibility();
