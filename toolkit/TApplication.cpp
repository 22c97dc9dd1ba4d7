#include "TApplication.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

#include "KeyOrder.h"
#include "TAccessible.h"
#include "platform/Look.h"
#include "platform/StartUp.h"

QString TitleFromProgramPath(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName();
    if (base.isEmpty())
        return base;
    return base.left(1).toUpper() + base.mid(1).toLower();
}

void UseClassicStyle() {
    if (QStyle* style = MakeClassicStyle())
        QApplication::setStyle(style);
}

TApplication::TApplication(const char* programName, const char* desktopFileName)
    : app_(StartQt(programName, MakeKeyOrderApplication)) {
    // Without a translation for the user's languages, Qt's texts stay in English.
    if (LoadQtTexts(qtTexts_))
        QCoreApplication::installTranslator(&qtTexts_);
    UseClassicStyle();
    InstallAccessibility();
    // applicationFilePath() reads the running executable from the system, not from argv.
    QCoreApplication::setApplicationName(TitleFromProgramPath(QCoreApplication::applicationFilePath()));
    // Lets desktops match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(desktopFileName));
}

TApplication::~TApplication() = default;

void TApplication::SetIcon(const QImage& picture) {
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(picture)));
}

int TApplication::Run() {
    return QApplication::exec();
}
