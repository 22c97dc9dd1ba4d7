#pragma once
// The tab order of the controls that take the focus: where a control stands among its parent's
// controls that Tab visits, counted from 0. A container counts as one place when Tab visits
// controls inside it. New controls are placed after those created before them.

#include <QWidget>

// The control's place in its parent's tab order; -1 when Tab never visits it.
int TabOrderOf(const QWidget* control);

// Moves the control to that place in its parent's tab order; the others keep their order among
// themselves. A place below 0 is the first, one past the end the last.
void SetTabOrderOf(QWidget* control, int order);
