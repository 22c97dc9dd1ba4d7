/*
 * Holds an X selection and serves its text to other clients from a background thread. Own opens a
 * connection, creates a window to own the selection, and starts the thread only once the server
 * confirms the ownership. From then on Serve takes events off the connection and passes each
 * request to Answer. The destructor stops and joins the thread before it closes the connection
 * that the thread uses.
 */
#include "Selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <poll.h>
#include <thread>

namespace xsupport {

struct SelectionOwner::Impl {
    Display* dpy = nullptr;
    ::Window window = 0;
    Atom selection = 0, targets = 0, utf8 = 0;
    std::string text;
    std::atomic<bool> stop{false};
    std::thread server;

    // Answers each request with the text as UTF8_STRING or STRING, or with the list of those.
    void Answer(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        // A requestor that names no property is an older client; by convention the target's name
        // then serves as the property.
        reply.property = r.property != None ? r.property : r.target;
        if (r.target == targets) {
            // Xlib takes format 32 data as an array of long, which is the size of an Atom, so the
            // array can be passed as it is.
            const Atom offered[] = {targets, utf8, XA_STRING};
            XChangeProperty(dpy, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
        } else if (r.target == utf8 || r.target == XA_STRING) {
            XChangeProperty(dpy, r.requestor, reply.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
        } else {
            // A reply with property None tells the requestor that this target is refused.
            reply.property = None;
        }
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy);
    }

    // Only this thread uses the connection once it runs.
    void Serve() {
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        while (!stop) {
            // Xlib may already have read events into its own queue, where poll cannot see them, so
            // the queue is emptied before each poll. The 20 ms limit is there so that a change of
            // stop is noticed.
            while (XPending(dpy) > 0) {
                XEvent e;
                XNextEvent(dpy, &e);
                if (e.type == SelectionRequest)
                    Answer(e.xselectionrequest);
            }
            poll(&fd, 1, 20);
        }
    }
};

SelectionOwner::SelectionOwner() : impl_(std::make_unique<Impl>()) {}

SelectionOwner::~SelectionOwner() {
    impl_->stop = true;
    if (impl_->server.joinable())
        impl_->server.join();
    if (impl_->dpy != nullptr)
        XCloseDisplay(impl_->dpy);
}

bool SelectionOwner::Own(const std::string& display, std::string_view selection, std::string text) {
    // An object takes one selection in its life: once a connection is open, further calls fail.
    if (impl_->dpy != nullptr)
        return false;
    impl_->dpy = XOpenDisplay(display.c_str());
    if (impl_->dpy == nullptr)
        return false;
    Display* dpy = impl_->dpy;
    impl_->window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    impl_->selection = XInternAtom(dpy, std::string(selection).c_str(), False);
    impl_->targets = XInternAtom(dpy, "TARGETS", False);
    impl_->utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    // Everything the thread reads is set before it starts, so the text needs no lock.
    impl_->text = std::move(text);
    XSetSelectionOwner(dpy, impl_->selection, impl_->window, CurrentTime);
    XSync(dpy, False);
    // XSetSelectionOwner reports no result, so the server is asked who the owner is.
    if (XGetSelectionOwner(dpy, impl_->selection) != impl_->window)
        return false;
    impl_->server = std::thread([impl = impl_.get()] { impl->Serve(); });
    return true;
}

} // namespace xsupport
