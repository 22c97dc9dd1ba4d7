// Entry point of the Qt test programs: the tests' locale, one QApplication, the program's look, the
// offscreen platform unless another one is asked for.

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "TAccessible.h"
#include "TApplication.h"
#include "TestBus.h"
#include "TestLocale.h"

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// The offscreen platform warns about every raise and keyboard grab it cannot do, and the test
// library about every click it is asked to send outside a window (the random-use test does that on
// purpose). Thousands of such lines would bury a failure's own message in the log.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message == QLatin1String("This plugin does not support raise()") ||
         message == QLatin1String("This plugin does not support grabbing the keyboard") ||
         (message.startsWith(QLatin1String("Mouse event at ")) &&
          message.contains(QLatin1String("occurs outside target window")))))
        return;
    if (qtDefaultHandler)
        qtDefaultHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    PinTestLocale();
    PinNoSessionBus();
    ::testing::InitGoogleTest(&argc, argv);
    qtDefaultHandler = qInstallMessageHandler(QuietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "mivelo-tests";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    UseClassicStyle();
    InstallAccessibility();
    return RUN_ALL_TESTS();
}
