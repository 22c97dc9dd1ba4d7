#pragma once
// What the controls rely on of Qt's pointer handling beyond its documented interface: the grab
// that a press starts, and the pixel under the pointer on a scaled screen.

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

// Ends the pointer grab that a press started in window, where the release itself was lost: a
// release with no button left down, at the point given in the window and on the screen, sent to
// the window as the window system's would be.
// Qt: after a press it sends every pointer event of the window to the widget pressed until the
// window sees a release with no buttons down. No test fails without it (the tests of a lost
// release, ToolkitTest.ALostHoldEndsAsIfReleasedWhereThePointerWasLastSeen,
// ScrollBarTest.ALostReleaseStopsTheHeldArrowOrTroughAndEndsTheAction and
// RealWindow.AHeldBarArrowWhoseReleaseIsLostStopsStepping, all pass).
void EndImplicitGrab(QWindow* window, QPoint inWindow, QPoint global, Qt::MouseButton button);

// The pixel of the widget's layout under the pointer, in the widget's logical pixels: the one
// drawn on the device pixel the pointer stands on.
// Qt: a widget gets the pointer rounded to whole logical pixels, the window (scenePosition) the
// device pixel divided by the scale, and the painter gives logical pixel x the device pixels from
// qRound(x * scale) up to qRound((x + 1) * scale). Pinned by
// ScaledDesktop.EveryClickTakesTheStoredPixelUnderThePointer.
QPoint PixelUnderPointer(const QWidget* widget, const QMouseEvent* e);
