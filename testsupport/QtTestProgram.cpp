// The Qt test programs: one QApplication around all their tests, the program's look, the offscreen
// platform unless another one is asked for, and Qt's messages that would bury a failure left out.

#include <QApplication>
#include <cstdio>
#include <memory>

#include "TAccessible.h"
#include "TApplication.h"
#include "TestProgram.h"

namespace testsupport {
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

class QtTestProgram : public TestProgram {
public:
    QtTestProgram() {
        UseClassicStyle();
        InstallAccessibility();
    }

private:
    int argc_ = 1;
    char name_[13] = "mivelo-tests";
    char* argv_[2] = {name_, nullptr};
    QApplication app_{argc_, argv_};
};

} // namespace

std::unique_ptr<TestProgram> StartTestProgram() {
    qtDefaultHandler = qInstallMessageHandler(QuietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QtTestProgram>();
}

} // namespace testsupport
