#pragma once
// A connection to an X server that finds windows, reads pixels from the screen and injects pointer
// and key input through XTEST, as a user's devices would.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Geometry.h"

// Xlib's own connection type, for code that uses extensions this class does not wrap.
struct _XDisplay;

namespace xsupport {

enum class Key { Return, Tab, End, BackSpace, Right, F10, Menu, Shift, Control, Insert };

class XSession {
public:
    using Window = unsigned long;

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Open(const std::string& display);

    // The connection itself, and its screen's root window.
    _XDisplay* Handle() const;
    Window Root() const;

    // A viewable top-level window whose WM_NAME or _NET_WM_NAME is title.
    std::optional<Window> FindWindow(std::string_view title);
    std::string WmName(Window w);
    std::string NetWmName(Window w);
    // The names a desktop shows for the window when it is minimised.
    std::string WmIconName(Window w);
    std::string NetWmIconName(Window w);
    // Sizes of the images in the window's _NET_WM_ICON, in the order stored.
    std::vector<std::pair<int, int>> IconSizes(Window w);
    // The window's inside on the screen; nothing if it is gone or not viewable.
    std::optional<Rect> Area(Window w);

    bool Focus(Window w);
    // Takes the input focus from every window, as when another program's window is activated.
    bool Unfocus();
    Window FocusedWindow();
    // Unmaps or maps the window from outside, as a window manager does when it minimises or
    // restores it, or switches to another desktop and back; waits until the server has done it.
    bool Unmap(Window w);
    bool Map(Window w);
    // Asks the window to close the way a window manager does, with WM_DELETE_WINDOW.
    bool RequestClose(Window w);
    // The X resources a desktop publishes on the root window for its programs (Xft.dpi among
    // them), as xrdb writes them; empty text removes them. The server keeps them while this
    // connection stays open.
    void SetResources(std::string_view text);
    // Resizes the window from outside, as a window manager does.
    void Resize(Window w, int width, int height);
    // Maps a plain white window of this connection's own over a screen area, above every other,
    // as another program's window would; Destroy takes it away again.
    Window Cover(Rect screenArea);
    void Destroy(Window w);

    std::optional<Picture> Grab(Rect screenArea);

    // The text that the owner of a selection ("PRIMARY", "CLIPBOARD") hands out as UTF-8; nothing
    // if there is no owner or it does not answer within the timeout.
    std::optional<std::string> SelectionText(std::string_view selection, std::chrono::milliseconds timeout);

    // Pointer and keys, in screen coordinates; each call reaches the server before it returns.
    void MoveTo(Point screen);
    void Press(int button);
    void Release(int button);
    // Lets go of every button still held by Press, so a scenario that stopped half-way through a
    // drag leaves no button down for the next.
    void ReleaseButtons();
    void Tap(Key key);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Printable ASCII, with Shift where the keyboard map puts the character on the shifted level
    // of the current group.
    bool Type(std::string_view text);
    // Taps, with no modifier of its own, the key that carries this keysym (an X keysym name such
    // as "KP_1") at some level of the current group: what it gives depends on the locks.
    bool TapKeyOf(std::string_view keysymName);
    // Presses, or lets go of, that key alone; held down, the server repeats it as a keyboard does.
    bool KeyDownOf(std::string_view keysymName);
    bool KeyUpOf(std::string_view keysymName);
    // Locks the keyboard group (a layout of several the server holds), or Num Lock, as a layout
    // switch or the Num Lock key does.
    void LockGroup(int group);
    void LockNumLock(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

void PauseBriefly();

// Repeats probe every few milliseconds until it gives true or timeout passes; gives the last result.
template <class Probe> bool PollUntil(std::chrono::milliseconds timeout, Probe probe) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (probe())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        PauseBriefly();
    }
}

// Takes shots until two in a row agree, or timeout passes; gives the last one.
template <class Shoot> auto Settled(std::chrono::milliseconds timeout, Shoot shoot) {
    auto last = shoot();
    PollUntil(timeout, [&] {
        PauseBriefly();
        auto now = shoot();
        const bool same = now == last;
        last = std::move(now);
        return same;
    });
    return last;
}

} // namespace xsupport
