#pragma once
// A virtual X server of the tests' own, and a connection to it that finds windows, reads pixels
// from the screen and injects pointer and key input through XTEST, as a user's devices would.

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Process.h"

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << "," << p.y << ")";
}

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Pixels of a screen area; At takes coordinates relative to the area's top-left corner.
class Picture {
public:
    Picture(Rect area, std::vector<Rgb> pixels) : area_(area), pixels_(std::move(pixels)) {}
    int Width() const { return area_.width; }
    int Height() const { return area_.height; }
    Rgb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * area_.width + x)]; }
    Rgb At(Point p) const { return At(p.x, p.y); }
    bool Contains(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < area_.width && p.y < area_.height; }
    // Pixels of exactly this colour inside r (relative coordinates, clipped to the picture).
    int Count(Rect r, Rgb colour) const;
    // The first pixel of this colour in reading order (rows top to bottom, each left to right).
    std::optional<Point> First(Rgb colour) const;
    bool operator==(const Picture& o) const { return pixels_ == o.pixels_; }

private:
    Rect area_;
    std::vector<Rgb> pixels_;
};

// Xvfb on a display number it chooses itself among the free ones, 24 bits deep.
class VirtualServer {
public:
    bool Start(int width, int height, std::string* error);
    void Stop();
    const std::string& Display() const { return display_; }

private:
    Process server_;
    std::string display_;
};

enum class Key { Return, Tab, End, BackSpace };

class XSession {
public:
    using Window = unsigned long;

    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Open(const std::string& display);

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

    std::optional<Picture> Grab(Rect screenArea);

    // Pointer and keys, in screen coordinates; each call reaches the server before it returns.
    void MoveTo(Point screen);
    void Press(int button);
    void Release(int button);
    // Lets go of every button still held by Press, so a scenario that stopped half-way through a
    // drag leaves no button down for the next.
    void ReleaseButtons();
    void Tap(Key key);
    // Printable ASCII, with Shift where the keyboard map puts the character on the shifted level.
    bool Type(std::string_view text);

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
