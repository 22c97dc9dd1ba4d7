// The edit boxes' standard menu speaks the user's language: the program started with the locale
// settings of a Portuguese and of an English desktop. The locale comes from the environment alone,
// so the machine needs no generated system locales.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The menu's entries as the program shows them, started with these locale variables and no others.
QStringList MenuEntries(const QStringList& localeSettings) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    for (const QString& setting : localeSettings)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(MIVELO_MENU_PROBE), {});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        ADD_FAILURE() << "the program did not run: " << probe.readAllStandardError().toStdString();
        return {};
    }
    QStringList entries;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("entry: ")))
            entries << line.mid(7);
    return entries;
}

} // namespace

TEST(MenuLanguage, TheEditMenuIsInTheUsersLanguage) {
    struct Case {
        QStringList settings;
        QString first; // the menu's first entry, with its mnemonic and shortcut
    };
    const Case cases[] = {
        {{QStringLiteral("LANG=pt_BR.UTF-8")}, QStringLiteral("&Desfazer\tCtrl+Z")},
        {{QStringLiteral("LANG=en_US.UTF-8")}, QStringLiteral("&Undo\tCtrl+Z")},
        {{QStringLiteral("LANG=en_GB.UTF-8"), QStringLiteral("LANGUAGE=pt_BR:pt")},
         QStringLiteral("&Desfazer\tCtrl+Z")},
        {{QStringLiteral("LC_MESSAGES=pt_BR.UTF-8"), QStringLiteral("LANG=en_US.UTF-8")},
         QStringLiteral("&Desfazer\tCtrl+Z")},
        {{QStringLiteral("LC_ALL=en_US.UTF-8"), QStringLiteral("LANG=pt_BR.UTF-8")},
         QStringLiteral("&Undo\tCtrl+Z")},
        {{}, QStringLiteral("&Undo\tCtrl+Z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.join(QLatin1Char(' ')).toStdString());
        const QStringList entries = MenuEntries(c.settings);
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.first().toStdString(), c.first.toStdString());
    }
}
