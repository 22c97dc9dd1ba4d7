#pragma once
// The window's dealings with the X server that Qt does not offer, over Qt's own connection: the
// frame that the window manager will add, and the icon name for older desktops. On any other
// platform they do nothing.

#include <QSize>
#include <QWidget>
#include <chrono>
#include <cstdint>

// The width and height that the X window manager's frame will add to the window, in the window's
// logical pixels, asked of it before the window is mapped (_NET_REQUEST_FRAME_EXTENTS): it answers
// by setting _NET_FRAME_EXTENTS on the window. Without a window manager that offers this, or on
// another platform, none.
// Qt: its X platform's connection (QNativeInterface::QX11Application) and window id (winId()).
// Pinned by OnTheScreen.StandsWhereLaidOutOrAsFarAsItsFrameFits.
QSize AnnouncedFrame(QWidget& window);

// The same in two steps, so that the window manager answers while the program goes on: the
// request, sent at once (the native window is made for it), and the answer, read back when
// needed and waited for until 250 ms after the request.
struct FrameRequest {
    std::uint32_t answerAtom = 0; // 0: nothing asked, no frame announced
    std::chrono::steady_clock::time_point sent;
};
FrameRequest RequestFrame(QWidget& window);
QSize AnswerToFrameRequest(const FrameRequest& request, QWidget& window);

// Writes the window's icon text as WM_ICON_NAME, once the native window exists.
// Qt: its X platform writes the icon text as _NET_WM_ICON_NAME alone. Pinned by
// RealWindow.StartsUpAsForm1WithItsLabelsAndNoPanel.
void WriteOlderIconName(QWidget& window);
