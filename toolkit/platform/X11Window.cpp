#include "X11Window.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace {

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Qt's X connection, only on its X platform: others (the offscreen one among them) may offer the
// interface without a connection.
xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c && QGuiApplication::platformName() == QLatin1String("xcb") ? c : nullptr;
}

} // namespace

QSize AnnouncedFrame(QWidget& window) {
    return AnswerToFrameRequest(RequestFrame(window), window);
}

FrameRequest RequestFrame(QWidget& window) {
    xcb_connection_t* c = XConnection();
    if (!c)
        return {};
    const auto w = static_cast<xcb_window_t>(window.winId());
    auto atom = [c](const char* name) {
        const XReply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
            &std::free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    const XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    if (!geometry)
        return {};
    const xcb_window_t root = geometry->root;
    const XReply<xcb_get_property_reply_t> supported(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    if (!supported || supported->format != 32)
        return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    if (std::find(atoms, atoms + supported->value_len, request) == atoms + supported->value_len)
        return {};

    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = w;
    ask.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);
    return {extents, std::chrono::steady_clock::now()};
}

QSize AnswerToFrameRequest(const FrameRequest& request, QWidget& window) {
    xcb_connection_t* c = XConnection();
    if (!c || request.answerAtom == 0)
        return QSize(0, 0);
    const auto w = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t extents = request.answerAtom;
    // The answer is a property change that Qt's event loop would take; it is read back directly,
    // for a short while, since a window manager that has gone away leaves its list behind.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = request.sent + std::chrono::milliseconds(250);
    // A window manager at work answers within a fraction of a millisecond, and the first frame
    // waits for the answer: the pauses between readings start short and grow to 2 ms, so that the
    // wait ends soon after the answer, and one that never comes costs only a few more readings.
    std::chrono::microseconds pause(125);
    do {
        const XReply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr),
            &std::free);
        if (r && r->format == 32 && r->value_len == 4) {
            // Left, right, top, bottom, in device pixels; on a scaled screen the sums are rounded
            // up, so that the frame never reaches beyond where it was measured to end.
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
            const qreal ratio = window.devicePixelRatioF();
            auto logical = [ratio](std::uint32_t n) { return static_cast<int>(std::ceil(n / ratio)); };
            return {logical(v[0] + v[1]), logical(v[2] + v[3])};
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(2));
    } while (Clock::now() < giveUp);
    return QSize(0, 0);
}

void WriteOlderIconName(QWidget& window) {
    xcb_connection_t* connection = XConnection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created))
        return;
    const QByteArray name = window.windowIconText().toLatin1();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(name.size()),
                        name.constData());
    xcb_flush(connection);
}
