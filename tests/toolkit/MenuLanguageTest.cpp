// The edit boxes' standard menu speaks the user's language: the program started with the locale
// settings of Portuguese, English, Hebrew and Arabic desktops. The menu reads the way its language
// does; the window keeps its left-to-right layout in every language. The locale comes from the
// environment alone, so the machine needs no generated system locales.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Shown {
    QStringList entries; // the menu's entries
    QString menu;        // which way the menu is laid out
    QString window;      // which way the window that holds the box is laid out
};

// What the program shows, started with these locale variables and no others.
Shown MenuEntries(const QStringList& localeSettings) {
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
    Shown shown;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("entry: ")))
            shown.entries << line.mid(7);
        else if (line.startsWith(QLatin1String("menu: ")))
            shown.menu = line.mid(6);
        else if (line.startsWith(QLatin1String("window: ")))
            shown.window = line.mid(8);
    }
    return shown;
}

} // namespace

TEST(MenuLanguage, TheMenuFollowsTheUsersLanguageTheWindowStaysLeftToRight) {
    struct Case {
        QStringList settings;
        QString first; // the menu's first entry, with its mnemonic and shortcut
        const char* menu = "left-to-right";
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
        {{QStringLiteral("LANG=he_IL.UTF-8")},
         QString::fromUtf8("&\u05d1\u05d8\u05dc\tCtrl+\u202aZ"),
         "right-to-left"},
        {{QStringLiteral("LANG=ar_EG.UTF-8")},
         QString::fromUtf8("&\u062a\u0631\u0627\u062c\u0639\tCtrl+Z"),
         "right-to-left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.join(QLatin1Char(' ')).toStdString());
        const Shown shown = MenuEntries(c.settings);
        ASSERT_FALSE(shown.entries.isEmpty());
        EXPECT_EQ(shown.entries.first().toStdString(), c.first.toStdString());
        EXPECT_EQ(shown.menu.toStdString(), c.menu);
        EXPECT_EQ(shown.window.toStdString(), "left-to-right");
    }
}
