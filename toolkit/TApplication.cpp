#include "TApplication.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>

#include "TAccessible.h"

namespace {

// Qt wants an argument vector; the program passes none of its own, only a name for Qt to keep.
int qtArgc = 1;
char qtArg0[] = "mivelo";
char* qtArgv[] = {qtArg0, nullptr};

// The layout is in pixels and is drawn exactly as stored, whatever the screen's resolution; Qt
// would otherwise scale the whole window on a high-resolution display.
std::unique_ptr<QApplication> MakeQtApplication() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return std::make_unique<QApplication>(qtArgc, qtArgv);
}

} // namespace

QString TitleFromProgramPath(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName();
    if (base.isEmpty())
        return base;
    return base.left(1).toUpper() + base.mid(1).toLower();
}

void SetDefaultFont(const TFont& font) {
    // Setting the application's font drops every font Qt keeps per class, so the menus' font is
    // put back afterwards.
    const QFont menus = QApplication::font("QMenu");
    QApplication::setFont(ToQFont(font));
    QApplication::setFont(menus, "QMenu");
}

void UseClassicStyle() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
}

TApplication::TApplication() : app_(MakeQtApplication()) {
    // Qt's translations of its own texts for the user's languages, from the environment's locale
    // settings as Qt reads them; without one for these languages, Qt's texts stay in English.
    if (qtTexts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
    UseClassicStyle();
    InstallAccessibility();
    // applicationFilePath() reads the running executable from the system, not from argv.
    title_ = TitleFromProgramPath(QCoreApplication::applicationFilePath());
    QCoreApplication::setApplicationName(title_);
    // Lets desktops match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.mivelo.Mivelo"));
}

TApplication::~TApplication() = default;

void TApplication::SetIcon(const QIcon& icon) {
    QApplication::setWindowIcon(icon);
}

int TApplication::Run() {
    return QApplication::exec();
}
