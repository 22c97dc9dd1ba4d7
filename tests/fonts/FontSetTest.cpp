// The fonts the tests draw with: exactly the files of the set that the build's own fontconfig
// configuration names, and the program's font names resolving to the faces that set gives them.

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "TGraphics.h"

namespace {

// The set the test runs with: the folder of the configuration FONTCONFIG_FILE names.
std::filesystem::path SetFolder() {
    const QString conf = qEnvironmentVariable("FONTCONFIG_FILE");
    if (conf.isEmpty())
        return {};
    return QFileInfo(conf).absolutePath().toStdString();
}

std::set<std::string> ExpectedFiles(const std::filesystem::path& folder) {
    std::set<std::string> files;
    std::ifstream in(folder / "expected-files.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            files.insert(line);
    return files;
}

struct Offered {
    std::set<std::string> files;    // each file's real path
    std::set<std::string> families; // every name of every family
};

// Every font that fontconfig offers this process, which is where Qt takes its fonts from.
Offered FromFontconfig() {
    Offered o;
    FcPattern* any = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, any, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &value) == FcResultMatch)
            o.files.insert(std::filesystem::canonical(reinterpret_cast<const char*>(value)).string());
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &value) == FcResultMatch; ++n)
            o.families.insert(reinterpret_cast<const char*>(value));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(any);
    return o;
}

} // namespace

TEST(FontSet, HoldsExactlyTheFilesOfItsPackages) {
    const std::filesystem::path folder = SetFolder();
    ASSERT_FALSE(folder.empty()) << "FONTCONFIG_FILE is not set: the test runs with the machine's fonts";
    const std::set<std::string> expected = ExpectedFiles(folder);
    ASSERT_FALSE(expected.empty()) << "no list of the set's files in " << folder;

    // Qt's own font list comes first, so that the configuration in use is the one Qt loaded.
    const QStringList qtFamilies = QFontDatabase::families();
    const Offered offered = FromFontconfig();
    EXPECT_EQ(offered.files, expected);
    for (QString family : qtFamilies) {
        // Qt lists the generic families too, which fontconfig resolves to one of the faces.
        if (family == QLatin1String("Sans Serif") || family == QLatin1String("Serif") ||
            family == QLatin1String("Monospace"))
            continue;
        // Qt tells faces of the same name apart by their foundry, in brackets.
        family = family.section(QLatin1String(" ["), 0, 0);
        EXPECT_TRUE(offered.families.count(family.toStdString())) << family.toStdString();
    }
}

TEST(FontSet, GivesTheProgramsFontNamesTheirFaces) {
    const std::filesystem::path folder = SetFolder();
    ASSERT_FALSE(folder.empty()) << "FONTCONFIG_FILE is not set";
    const std::string set = folder.filename().string();
    ASSERT_TRUE(set == "standard" || set == "rich") << set;
    // The system font is the desktop's sans-serif face, as fontconfig's own rules choose it: with
    // the run packages' fonts DejaVu Sans (with Liberation alone those rules give Liberation Mono),
    // with many fonts the first of fontconfig's preferences, Noto Sans. "Arial" is always its
    // metric-compatible face.
    const QString sans = set == "standard" ? QStringLiteral("DejaVu Sans") : QStringLiteral("Noto Sans");
    struct Case {
        TFont font;
        QString face;
    };
    const Case cases[] = {
        {{QStringLiteral("System"), 13, TFontStyle::fsRegular, clWindowText}, sans},
        {{QStringLiteral("System"), 13, TFontStyle::fsBold, clYellow}, sans},
        {{QStringLiteral("Arial"), 9, TFontStyle::fsBold, clBlack}, QStringLiteral("Liberation Sans")},
        {{QStringLiteral("Arial"), 11, TFontStyle::fsRegular, clBlack}, QStringLiteral("Liberation Sans")},
        {{QStringLiteral("Arial"), 27, TFontStyle::fsBold, clBlack}, QStringLiteral("Liberation Sans")},
        {{QStringLiteral("No Such Face"), 11, TFontStyle::fsRegular, clBlack}, sans},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.Name.toStdString() + " " + std::to_string(c.font.Height));
        const QFontInfo info(ToQFont(c.font));
        EXPECT_EQ(info.family(), c.face);
        EXPECT_EQ(info.pixelSize(), c.font.Height);
        EXPECT_EQ(info.bold(), c.font.Style == TFontStyle::fsBold);
    }
    // The desktop's own font, which the menus keep.
    EXPECT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family(), sans);
}
