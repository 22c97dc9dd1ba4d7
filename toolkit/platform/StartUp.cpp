#include "StartUp.h"

#include <QBackingStore>
#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Qt wants an argument vector; the program passes none of its own, only its name for Qt to keep
// and, where the environment names no platform, the platforms to try.
int qtArgc = 1;
std::string qtArg0;
char qtPlatformOption[] = "-platform";
// Qt: "-platform" takes a list to try in turn, separated by ";". Pinned by
// WaylandDesktop.OpensTheWindowOnThePlatformOfTheSession.
char qtWaylandFirst[] = "wayland;xcb";
char qtXFirst[] = "xcb;wayland";
char* qtArgv[] = {nullptr, nullptr, nullptr, nullptr};

// What Qt reports while it connects to the window system. It is held back until Qt has either
// started, when it is passed on as it came, or given up, when one line says what is missing. Qt's
// threads (the X connection's reader among them) may report too.
struct StartMessage {
    QtMsgType type;
    std::string category, file, function;
    int line;
    QString text;
};
std::mutex startMessagesLock;
std::vector<StartMessage> startMessages;
QtMessageHandler handlerBeforeStart = nullptr;

// A Wayland display named relative to XDG_RUNTIME_DIR, which is not set: no connection to it can
// succeed, and the Wayland client library would say so on its own, past Qt's messages.
QString unreachableWayland;

// Whether the session is a Wayland one, as Qt and the desktops tell it: the session says so or
// names its compositor, and not that it is an X session, and the compositor answers on its
// socket. A display named but gone, or a socket left behind by a compositor that ended, is no
// reason to try it first: Qt would say it failed before going on to the X display.
// Qt: the Wayland client library it connects through looks for a relative display name, and for
// "wayland-0" without one, in XDG_RUNTIME_DIR. The first is pinned by
// WaylandDesktop.OpensTheWindowOnThePlatformOfTheSession; no test fails without the second.
bool IsWaylandSession() {
    const QString type = qEnvironmentVariable("XDG_SESSION_TYPE").trimmed().toLower();
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (type == QLatin1String("x11") || (display.isEmpty() && type != QLatin1String("wayland")))
        return false;
    if (display.isEmpty())
        display = QStringLiteral("wayland-0"); // where the client library looks without a name
    if (!display.startsWith(QLatin1Char('/'))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        display = runtime + QLatin1Char('/') + display;
    }
    const QByteArray path = QFile::encodeName(display);
    sockaddr_un address{};
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return connected == 0;
}

QString Quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Qt's fatal message on a failed start ends with the platforms it has, as "...are: a, b, c.".
// Qt: that wording. No test fails without it: the line for an unknown platform then says the
// platform cannot be started, and NoDisplay.ProgramSaysWhatIsMissingInOneLineAndEndsWithStatusOne
// asks only that it name the variable and the platform.
QStringList AvailablePlatforms(const QString& fatal) {
    const QLatin1String intro("Available platform plugins are: ");
    const qsizetype at = fatal.indexOf(intro);
    if (at < 0)
        return {};
    QString list = fatal.mid(at + intro.size()).trimmed();
    if (list.endsWith(QLatin1Char('.')))
        list.chop(1);
    QStringList names = list.split(QLatin1Char(','));
    for (QString& n : names)
        n = n.trimmed();
    return names;
}

// What is missing when no window system platform could be started, from the environment that
// chose the platform and the display.
QString WhatIsMissing(const QString& fatal) {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed();
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland =
        unreachableWayland.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : unreachableWayland;
    bool wantsX = true, wantsWayland = !wayland.isEmpty();
    if (!platform.isEmpty()) {
        // A list of platforms to try in turn, each name possibly followed by ":options".
        QStringList names = platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& n : names)
            n = n.section(QLatin1Char(':'), 0, 0).trimmed();
        const QStringList available = AvailablePlatforms(fatal);
        bool anyKnown = available.isEmpty();
        for (const QString& n : names)
            anyKnown = anyKnown || available.contains(n);
        if (!anyKnown)
            return QStringLiteral("unknown window system platform %1 named by QT_QPA_PLATFORM")
                .arg(Quoted(platform));
        wantsX = names.contains(QLatin1String("xcb"));
        wantsWayland = false;
        for (const QString& n : names)
            wantsWayland = wantsWayland || n.startsWith(QLatin1String("wayland"));
        if (!wantsX && !wantsWayland)
            return QStringLiteral("cannot start the window system platform %1 named by QT_QPA_PLATFORM")
                .arg(Quoted(platform));
    }
    if (display.isEmpty() && wayland.isEmpty()) {
        if (!platform.isEmpty() && wantsX && !wantsWayland)
            return QStringLiteral("no display to show the window on: DISPLAY is not set");
        if (wantsWayland && !wantsX)
            return QStringLiteral("no display to show the window on: WAYLAND_DISPLAY is not set");
        return QStringLiteral("no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    QStringList failures;
    if (wantsWayland && !wayland.isEmpty())
        failures << QStringLiteral("cannot connect to the Wayland display %1 named by WAYLAND_DISPLAY%2")
                        .arg(Quoted(wayland), unreachableWayland.isEmpty()
                                                  ? QString()
                                                  : QStringLiteral(" (XDG_RUNTIME_DIR is not set)"));
    else if (wantsWayland)
        failures << QStringLiteral("WAYLAND_DISPLAY is not set");
    if (wantsX && !display.isEmpty())
        failures << QStringLiteral("cannot open the display %1 named by DISPLAY").arg(Quoted(display));
    else if (wantsX)
        failures << QStringLiteral("DISPLAY is not set");
    return failures.join(QLatin1String(", and "));
}

// Ends the program with status 1 and one line on standard error, the program's name before what,
// for a start that the environment does not allow; the messages Qt held back go unsaid.
[[noreturn]] void EndSaying(const QString& what) {
    const QString line = QString::fromLocal8Bit(program_invocation_short_name) + QLatin1String(": ") + what +
                         QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// Whether Qt can draw into a window on the screen it started on. On an X screen of fewer than 15
// bits per pixel (8, as some VNC and remote desktop servers run) it has no image format for the
// window's pixels unless the server offers a deeper visual besides: it maps the window but never
// draws into it. Only such a screen is tried with a window of its own, which takes a millisecond.
// Qt: its X platform has no image format below 15 bits per pixel. Pinned by
// NoDisplay.OnAScreenTooShallowToDrawOnTheProgramSaysSoInOneLineAndEndsWithStatusOne.
bool CanDrawWindows() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->depth() >= 15)
        return true;
    QWindow probe;
    probe.setSurfaceType(QSurface::RasterSurface);
    probe.resize(1, 1);
    probe.create();
    QBackingStore store(&probe);
    store.resize(QSize(1, 1));
    store.beginPaint(QRegion(0, 0, 1, 1));
    QPaintDevice* device = store.paintDevice();
    const bool drawable = device != nullptr && device->paintEngine() != nullptr;
    store.endPaint();
    return drawable;
}

// Passes the messages held back while Qt started to the handler that was in place before.
void PassOnStartMessages() {
    qInstallMessageHandler(handlerBeforeStart);
    const std::lock_guard<std::mutex> hold(startMessagesLock);
    for (const StartMessage& m : startMessages) {
        const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                         m.function.empty() ? nullptr : m.function.c_str(),
                                         m.category.empty() ? nullptr : m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
    startMessages.clear();
}

// Qt: the wording of its fatal message when no platform started. Pinned by
// NoDisplay.ProgramSaysWhatIsMissingInOneLineAndEndsWithStatusOne.
void StartHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        // Qt would abort and leave a core dump for what is a matter of the environment.
        EndSaying(WhatIsMissing(text));
    }
    if (type == QtFatalMsg) {
        // Anything else fatal is a fault of the program: the messages go where they would have
        // gone, and Qt aborts as it does.
        PassOnStartMessages();
        qt_message_output(type, context, text);
        std::abort();
    }
    const std::lock_guard<std::mutex> hold(startMessagesLock);
    startMessages.push_back({type, context.category ? context.category : "", context.file ? context.file : "",
                             context.function ? context.function : "", context.line, text});
}

} // namespace

std::unique_ptr<QApplication> StartQt(const char* programName, QtApplicationMaker make) {
    qtArg0 = programName;
    qtArgv[0] = qtArg0.data();
    // The desktop portal's theme (under any of its names) adds the portal's file dialogs and hands
    // everything else to the desktop's own theme. The program opens no files, and that theme's
    // start asks the portal a question and waits for the answer, up to 25 s when the portal hangs:
    // the desktop's own theme serves instead.
    // Qt: the portal theme's names and its wait at start. Pinned, under each name, by
    // RealWindow.APortalThatAnswersNothingHoldsUpNeitherTheStartNorTheLook.
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME").trimmed().toLower();
    if (theme == QLatin1String("xdgdesktopportal") || theme == QLatin1String("flatpak") ||
        theme == QLatin1String("snap"))
        qunsetenv("QT_QPA_PLATFORMTHEME");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty() && !wayland.startsWith(QLatin1Char('/')) &&
        qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt goes on to the X display, as it would after failing to connect.
        unreachableWayland = wayland;
        qunsetenv("WAYLAND_DISPLAY");
    }
    // A Wayland desktop runs X programs through an X server of its own and names both displays:
    // the window goes to the compositor, which draws it at the screen's own scale, and the X
    // display stays the fallback. Anywhere else the X display comes first, the compositor after.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (IsWaylandSession()) {
            qtArgv[1] = qtPlatformOption;
            qtArgv[2] = qtWaylandFirst;
            qtArgc = 3;
        } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            qtArgv[1] = qtPlatformOption;
            qtArgv[2] = qtXFirst;
            qtArgc = 3;
        }
    }
    // Over the network (a display named host:number, as ssh -X forwards one) no file descriptor
    // passes to the program. Qt still asks the server for shared memory by one when it can share
    // memory of the older kind with it, as when the display forwarded is one of this same machine,
    // and then waits for the descriptor forever, the window unpainted. Without shared memory Qt
    // sends the pixels in its requests, as it must over a network anyway.
    // Qt: its X platform's variable to go without shared memory. Pinned by
    // RealWindow.OnADisplayForwardedAsSshForwardsItTheWindowIsDrawnAndAnswers.
    if (IsNetworkDisplay(qEnvironmentVariable("DISPLAY")) && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Through an input method daemon, Qt would hand each key to the daemon and go on with the
    // next event before the answer: a click right after typing would act before the keys, and the
    // keys would land wherever the focus went. Waiting for the daemon keeps the user's order.
    // Qt: its IBus input context's variable to wait for each answer. Pinned by
    // RealWindow.KeysTypedThroughAnInputMethodActBeforeTheClickThatFollows.
    if (!qEnvironmentVariableIsSet("IBUS_ENABLE_SYNC_MODE"))
        qputenv("IBUS_ENABLE_SYNC_MODE", "1");
    handlerBeforeStart = qInstallMessageHandler(StartHandler);
    auto app = make(qtArgc, qtArgv);
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !CanDrawWindows()) {
        // As when no display can be reached: one line, and what Qt said meanwhile goes unsaid.
        EndSaying(QStringLiteral("cannot draw on the display %1 named by DISPLAY: its screen has only %2 "
                                 "bits per pixel, and the window needs 15 or more")
                      .arg(Quoted(qEnvironmentVariable("DISPLAY")))
                      .arg(QGuiApplication::primaryScreen()->depth()));
    }
    PassOnStartMessages();
    return app;
}

bool IsNetworkDisplay(const QString& display) {
    if (display.startsWith(QLatin1Char('/')))
        return false;
    const qsizetype slash = display.indexOf(QLatin1Char('/'));
    if (slash >= 0 && display.left(slash) == QLatin1String("unix"))
        return false;
    const QString place = slash >= 0 ? display.mid(slash + 1) : display;
    const qsizetype colon = place.lastIndexOf(QLatin1Char(':'));
    const QString host = colon >= 0 ? place.left(colon) : QString();
    return !host.isEmpty() && host != QLatin1String("unix");
}
