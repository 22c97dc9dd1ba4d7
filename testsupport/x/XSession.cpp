/*
 * Drives an X display as a user would and looks at the result: it finds windows, reads their
 * properties and pixels, and sends pointer and keyboard input through the XTest extension. Open
 * has to succeed first, since the other operations use the connection and atoms it sets up. Most
 * requests are followed by XSync, so the server has processed them when the method returns, though
 * other clients may not have reacted yet. Protocol errors are ignored, so a failure shows only in
 * return values or in state that is read back. Buttons held down are remembered in Impl, so that
 * they can be released together.
 */
#include "XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

namespace xsupport {

void PauseBriefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

namespace {

// A window can vanish between being listed and being asked about; such errors are expected and
// must not end the test program, which Xlib's default handler would do.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

int ChannelShift(unsigned long mask) {
    return std::countr_zero(mask);
}

int Channel(unsigned long pixel, unsigned long mask) {
    // Without this, an empty mask would lead to a shift by the full width of the type and a
    // division by zero below.
    if (mask == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> ChannelShift(mask);
    // With the 5-bit mask 0xF800, the shift is 11 and a value of 16 becomes 16 * 255 / 31 = 131,
    // while 31 becomes 255. A 10-bit value of 1023 is shifted right by 2 and gives 255.
    const int bits = std::popcount(mask);
    // Scale to 0..255 whatever the channel's width; for 8-bit channels this is the value itself.
    return bits >= 8 ? static_cast<int>(value >> (bits - 8))
                     : static_cast<int>(value * 255 / ((1ul << bits) - 1));
}

// Shift and Control stand for the left-hand keys.
KeySym KeysymOf(Key key) {
    switch (key) {
    case Key::Return:
        return XK_Return;
    case Key::Tab:
        return XK_Tab;
    case Key::End:
        return XK_End;
    case Key::BackSpace:
        return XK_BackSpace;
    case Key::Right:
        return XK_Right;
    case Key::F10:
        return XK_F10;
    case Key::Menu:
        return XK_Menu;
    case Key::Shift:
        return XK_Shift_L;
    case Key::Control:
        return XK_Control_L;
    case Key::Insert:
        return XK_Insert;
    }
    return NoSymbol;
}

} // namespace

struct XSession::Impl {
    Display* dpy = nullptr;
    ::Window root = 0;
    Atom netWmName = 0, utf8String = 0, wmProtocols = 0, wmDeleteWindow = 0;
    std::vector<int> held; // buttons pressed and not yet released

    // IsViewable means that the window and all its ancestors are mapped. A window that has
    // vanished makes the query fail and counts as not viewable.
    bool Viewable(::Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(dpy, w, &a) != 0 && a.map_state == IsViewable;
    }

    // Searches depth first and gives the first viewable window whose WM_NAME or _NET_WM_NAME
    // equals the title exactly. The parent itself is not tested. XQueryTree lists children from
    // bottom to top, so of two siblings with the same title the lower one is found.
    std::optional<::Window> Find(::Window parent, std::string_view title, XSession& session) {
        ::Window rootReturn = 0, parentReturn = 0;
        ::Window* children = nullptr;
        unsigned int n = 0;
        // This also fails when the parent has just vanished; the caller's loop then goes on with
        // the next sibling.
        if (XQueryTree(dpy, parent, &rootReturn, &parentReturn, &children, &n) == 0)
            return std::nullopt;
        // The copy lets Xlib's array be freed before the recursion, whichever way the loop is
        // left.
        std::vector<::Window> list(children, children + n);
        if (children != nullptr)
            XFree(children);
        for (::Window w : list) {
            // Nothing inside an unviewable window can be viewable, so its whole subtree is
            // skipped.
            if (!Viewable(w))
                continue;
            if (session.WmName(w) == title || session.NetWmName(w) == title)
                return w;
            if (auto inner = Find(w, title, session))
                return inner;
        }
        return std::nullopt;
    }

    // Gives an empty string if the property is missing or has another type or format. The length
    // is counted in units of four bytes, so at most 4096 bytes are read.
    std::string Utf8Property(::Window w, Atom property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string result;
        if (XGetWindowProperty(dpy, w, property, 0, 1024, False, utf8String, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr) {
            if (type == utf8String && format == 8)
                result.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return result;
    }

    void Key(KeyCode code, bool down) {
        XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
        XSync(dpy, False);
    }

    // The key that carries the named keysym at some level of the current group; 0 if none does.
    KeyCode KeyOf(std::string_view keysymName) {
        const KeySym sym = XStringToKeysym(std::string(keysymName).c_str());
        // Only the key is kept, not the level: the caller has to hold any modifier that the level
        // needs. Levels 0 to 3 are searched, and 0 can mean "none" because X keycodes start at 8.
        return sym == NoSymbol ? 0 : KeyFor(sym, 3).first;
    }

    // The keyboard group (layout) the server has locked now.
    int Group() {
        XkbStateRec state{};
        XkbGetState(dpy, XkbUseCoreKbd, &state);
        return state.group;
    }

    // A key that gives sym in the current group at one of the levels from 0 up to maxLevel, and
    // the first such level; code 0 if there is none.
    std::pair<KeyCode, int> KeyFor(KeySym sym, int maxLevel) {
        int first = 0, last = 0;
        XDisplayKeycodes(dpy, &first, &last);
        // The group is asked for on each search, so a layout change made through LockGroup or by
        // another client counts at once.
        const int group = Group();
        // Levels form the outer loop so that a key needing no modifier wins: if code 20 gives sym
        // at level 1 and code 50 at level 0, the result is code 50, level 0.
        for (int level = 0; level <= maxLevel; ++level)
            for (int code = first; code <= last; ++code)
                if (XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(code), group, level) == sym)
                    return {static_cast<KeyCode>(code), level};
        return {0, 0};
    }
};

XSession::XSession() : impl_(std::make_unique<Impl>()) {}

XSession::~XSession() {
    if (impl_->dpy != nullptr)
        XCloseDisplay(impl_->dpy);
}

bool XSession::Open(const std::string& display) {
    // The handler applies to the whole process, so it also covers other Xlib connections. It is
    // set first, so that it is in place for every request of this session.
    XSetErrorHandler(IgnoreError);
    impl_->dpy = XOpenDisplay(display.c_str());
    if (impl_->dpy == nullptr)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    // Input is sent through XTest, so a server without it is of no use here. The connection stays
    // open until the destructor closes it.
    if (!XTestQueryExtension(impl_->dpy, &event, &error, &major, &minor))
        return false;
    impl_->root = DefaultRootWindow(impl_->dpy);
    impl_->netWmName = XInternAtom(impl_->dpy, "_NET_WM_NAME", False);
    impl_->utf8String = XInternAtom(impl_->dpy, "UTF8_STRING", False);
    impl_->wmProtocols = XInternAtom(impl_->dpy, "WM_PROTOCOLS", False);
    impl_->wmDeleteWindow = XInternAtom(impl_->dpy, "WM_DELETE_WINDOW", False);
    return true;
}

_XDisplay* XSession::Handle() const {
    return impl_->dpy;
}

XSession::Window XSession::Root() const {
    return impl_->root;
}

std::optional<XSession::Window> XSession::FindWindow(std::string_view title) {
    return impl_->Find(impl_->root, title, *this);
}

// Reads WM_NAME; a window without one gives an empty string, the same as an empty name. Xlib
// allocates the name, so it is copied and then freed.
std::string XSession::WmName(Window w) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(impl_->dpy, w, &name) != 0 && name != nullptr)
        result = name;
    if (name != nullptr)
        XFree(name);
    return result;
}

std::vector<std::pair<int, int>> XSession::IconSizes(Window w) {
    const Atom netWmIcon = XInternAtom(impl_->dpy, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<std::pair<int, int>> sizes;
    if (XGetWindowProperty(impl_->dpy, w, netWmIcon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Images one after another: width, height, then width * height ARGB pixels.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        unsigned long i = 0;
        while (format == 32 && i + 2 <= count) {
            const unsigned long width = values[i], height = values[i + 1];
            sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
            // Skips the two header values and the pixels: after a 16 by 16 image at index 0, the
            // next header is at 2 + 256 = 258. After a 32 by 32 image there, it is at 258 + 2 +
            // 1024 = 1284.
            i += 2 + width * height;
        }
        XFree(data);
    }
    return sizes;
}

std::string XSession::NetWmName(Window w) {
    return impl_->Utf8Property(w, impl_->netWmName);
}

std::string XSession::WmIconName(Window w) {
    char* name = nullptr;
    std::string result;
    if (XGetIconName(impl_->dpy, w, &name) != 0 && name != nullptr)
        result = name;
    if (name != nullptr)
        XFree(name);
    return result;
}

std::string XSession::NetWmIconName(Window w) {
    return impl_->Utf8Property(w, XInternAtom(impl_->dpy, "_NET_WM_ICON_NAME", False));
}

bool XSession::Unmap(Window w) {
    XUnmapWindow(impl_->dpy, w);
    XSync(impl_->dpy, False);
    // A window that no longer exists also counts as unmapped.
    return !impl_->Viewable(w);
}

bool XSession::Map(Window w) {
    XMapWindow(impl_->dpy, w);
    XSync(impl_->dpy, False);
    // This can be false although the request was sent: an ancestor may be unmapped, or a window
    // manager may have taken over the request and not acted on it yet.
    return impl_->Viewable(w);
}

std::optional<Rect> XSession::Area(Window w) {
    XWindowAttributes a;
    if (XGetWindowAttributes(impl_->dpy, w, &a) == 0 || a.map_state != IsViewable)
        return std::nullopt;
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, so the window's own corner (0, 0) is
    // translated to root coordinates. Width and height leave out the border.
    if (!XTranslateCoordinates(impl_->dpy, w, impl_->root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return Rect{x, y, a.width, a.height};
}

bool XSession::Focus(Window w) {
    XSetInputFocus(impl_->dpy, w, RevertToPointerRoot, CurrentTime);
    XSync(impl_->dpy, False);
    // The server refuses the focus to a window that is not viewable, and that error is ignored, so
    // the result comes from asking who has the focus now.
    return FocusedWindow() == w;
}

bool XSession::Unfocus() {
    // With the focus on None, the server discards keyboard input until a new focus is set.
    XSetInputFocus(impl_->dpy, None, RevertToNone, CurrentTime);
    XSync(impl_->dpy, False);
    return FocusedWindow() == None;
}

XSession::Window XSession::FocusedWindow() {
    ::Window w = 0;
    int revert = 0;
    XGetInputFocus(impl_->dpy, &w, &revert);
    return w;
}

// Asks the window's client to close it, as a window manager does, with a WM_DELETE_WINDOW message.
// The client decides what to do, so true means only that the message was sent, not that the window
// closed.
bool XSession::RequestClose(Window w) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = impl_->wmProtocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(impl_->wmDeleteWindow);
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    const Status sent = XSendEvent(impl_->dpy, w, False, NoEventMask, &e);
    XSync(impl_->dpy, False);
    return sent != 0;
}

// Replaces the resource text on the root window, or removes it if text is empty. Xlib reads this
// property when a client connects, so it has to be set before the program that should see it
// starts.
void XSession::SetResources(std::string_view text) {
    if (text.empty())
        XDeleteProperty(impl_->dpy, impl_->root, XA_RESOURCE_MANAGER);
    else
        XChangeProperty(impl_->dpy, impl_->root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XSync(impl_->dpy, False);
}

void XSession::Resize(Window w, int width, int height) {
    XResizeWindow(impl_->dpy, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(impl_->dpy, False);
}

XSession::Window XSession::Cover(Rect area) {
    XSetWindowAttributes a;
    // Override-redirect keeps a window manager from moving or decorating the window, so it covers
    // just the given area. Both sides of the area must be at least 1.
    a.override_redirect = True;
    a.background_pixel = WhitePixel(impl_->dpy, DefaultScreen(impl_->dpy));
    const ::Window c =
        XCreateWindow(impl_->dpy, impl_->root, area.x, area.y, static_cast<unsigned>(area.width),
                      static_cast<unsigned>(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(impl_->dpy, c);
    XSync(impl_->dpy, False);
    // The window stays until the caller passes it to Destroy or the connection closes.
    return c;
}

void XSession::Destroy(Window w) {
    XDestroyWindow(impl_->dpy, w);
    XSync(impl_->dpy, False);
}

std::optional<Picture> XSession::Grab(Rect area) {
    // Reading from the root window includes the windows shown on it. The area has to lie wholly on
    // the screen; otherwise the server reports an error and the image is null.
    XImage* image = XGetImage(impl_->dpy, impl_->root, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    // Pixels are stored row by row from the top left, so the one at (x, y) within the area has
    // index y * width + x.
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            pixels.push_back(
                {Channel(p, image->red_mask), Channel(p, image->green_mask), Channel(p, image->blue_mask)});
        }
    XDestroyImage(image);
    return Picture(area, std::move(pixels));
}

// Asks the selection's owner for UTF-8 text, which it is to store in a property of a window made
// for this one request. Gives nothing on a timeout, a refusal or an answer that is not in 8-bit
// units; an empty text is still a result.
std::optional<std::string> XSession::SelectionText(std::string_view selection,
                                                   std::chrono::milliseconds timeout) {
    Display* dpy = impl_->dpy;
    const ::Window w = XCreateSimpleWindow(dpy, impl_->root, 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(dpy, "MIVELO_SELECTION", False);
    XConvertSelection(dpy, XInternAtom(dpy, std::string(selection).c_str(), False), impl_->utf8String,
                      property, w, CurrentTime);
    XFlush(dpy);
    std::optional<std::string> text;
    XEvent e;
    const bool answered =
        PollUntil(timeout, [&] { return XCheckTypedWindowEvent(dpy, w, SelectionNotify, &e) == True; });
    // The owner refuses by answering with property None.
    if (answered && e.xselection.property != None) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, w, property, 0, 1 << 16, True, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            format == 8) {
            text.emplace(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr)
            XFree(data);
    }
    // Destroying the window also discards the property.
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
    return text;
}

// The point is in root coordinates, the same as those that Area gives.
void XSession::MoveTo(Point p) {
    XTestFakeMotionEvent(impl_->dpy, DefaultScreen(impl_->dpy), p.x, p.y, CurrentTime);
    XSync(impl_->dpy, False);
}

void XSession::Press(int button) {
    XTestFakeButtonEvent(impl_->dpy, static_cast<unsigned>(button), True, CurrentTime);
    XSync(impl_->dpy, False);
    impl_->held.push_back(button);
}

void XSession::Release(int button) {
    XTestFakeButtonEvent(impl_->dpy, static_cast<unsigned>(button), False, CurrentTime);
    XSync(impl_->dpy, False);
    // This removes every entry for the button, so one release is enough even after two presses.
    std::erase(impl_->held, button);
}

void XSession::ReleaseButtons() {
    // Release takes the button off the list, which is what ends this loop. The last button pressed
    // is released first.
    while (!impl_->held.empty())
        Release(impl_->held.back());
}

void XSession::Tap(Key key) {
    KeyDown(key);
    KeyUp(key);
}

void XSession::KeyDown(Key key) {
    // XKeysymToKeycode does not go by the locked group, unlike KeyDownOf, which searches only the
    // current one.
    impl_->Key(XKeysymToKeycode(impl_->dpy, KeysymOf(key)), true);
}

void XSession::KeyUp(Key key) {
    impl_->Key(XKeysymToKeycode(impl_->dpy, KeysymOf(key)), false);
}

// Types the text key by key in the current layout. It stops with false at the first character that
// no key gives, and the characters before it have been typed by then.
bool XSession::Type(std::string_view text) {
    const KeyCode shift = XKeysymToKeycode(impl_->dpy, XK_Shift_L);
    for (const char c : text) {
        // Printable ASCII characters are their own keysyms. Level 1 is the shifted one.
        const auto sym = static_cast<KeySym>(static_cast<unsigned char>(c));
        // Without a Shift key, only characters at level 0 can be typed.
        const auto [code, level] = impl_->KeyFor(sym, shift == 0 ? 0 : 1);
        if (code == 0)
            return false;
        const bool shifted = level == 1;
        // On a US layout, "A" is found at level 1 of the A key, so Shift goes down before that key
        // and up after it; "a" is at level 0 and needs no Shift.
        if (shifted)
            impl_->Key(shift, true);
        impl_->Key(code, true);
        impl_->Key(code, false);
        if (shifted)
            impl_->Key(shift, false);
    }
    return true;
}

bool XSession::TapKeyOf(std::string_view keysymName) {
    // If no key carries the keysym, nothing is pressed and the release is not tried.
    return KeyDownOf(keysymName) && KeyUpOf(keysymName);
}

bool XSession::KeyDownOf(std::string_view keysymName) {
    const KeyCode code = impl_->KeyOf(keysymName);
    if (code != 0)
        impl_->Key(code, true);
    return code != 0;
}

bool XSession::KeyUpOf(std::string_view keysymName) {
    // The key is looked up anew here, so the group must stay the same between KeyDownOf and
    // KeyUpOf for the same key to be released.
    const KeyCode code = impl_->KeyOf(keysymName);
    if (code != 0)
        impl_->Key(code, false);
    return code != 0;
}

void XSession::LockGroup(int group) {
    // Groups count from 0. KeyFor searches the group locked here on its next call.
    XkbLockGroup(impl_->dpy, XkbUseCoreKbd, static_cast<unsigned>(group));
    XSync(impl_->dpy, False);
}

void XSession::LockNumLock(bool on) {
    // Which modifier Num Lock sits on depends on the keymap, so it is looked up.
    const unsigned mask = XkbKeysymToModifiers(impl_->dpy, XK_Num_Lock);
    // Only the bits in mask are changed: with a mask of 0x10, on locks that bit, off clears it,
    // and a locked Caps Lock stays as it is.
    XkbLockModifiers(impl_->dpy, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(impl_->dpy, False);
}

} // namespace xsupport
