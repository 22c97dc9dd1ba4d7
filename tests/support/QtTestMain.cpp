// Entry point of the Qt test programs: one QApplication, the program's look, the offscreen
// platform unless another one is asked for.

#include <QApplication>
#include <gtest/gtest.h>

#include "TAccessible.h"
#include "TApplication.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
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
