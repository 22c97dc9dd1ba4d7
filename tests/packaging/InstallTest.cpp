// Installs the whole build into a temporary prefix and checks what a desktop finds there: the
// program, a valid menu entry and AppStream metadata that agree with each other, and theme icons that
// are the program's own MainIcon() picture at each size.

#include "IconSizes.h"
#include "Pictures.h"
#include "Spawn.h"
#include "SvgPixels.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The app id, program name and size list are macros set by the build. The paths below are relative
// to the install prefix, so they go through installed() before use. kAppId stays above the strings
// built from it, because globals of one file are initialised in the order they are written.
const std::string kAppId = MIVELO_APP_ID;
const std::string kProgram = MIVELO_PROGRAM;
const std::string kDesktopFile = "share/applications/" + kAppId + ".desktop";
const std::string kMetainfoFile = "share/metainfo/" + kAppId + ".metainfo.xml";
const std::string kIconThemeApps = "share/icons/hicolor";
constexpr int kIconSizes[] = {MIVELO_ICON_SIZES};

// For size 32 this gives share/icons/hicolor/32x32/apps/, then the app id and ".png", relative to
// the prefix.
std::string iconFile(int size) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    return kIconThemeApps + "/" + dir + "/apps/" + kAppId + ".png";
}

// The keys of a desktop entry's [Desktop Entry] group, localized keys (Name[pt]) as written.
std::map<std::string, std::string> desktopEntryKeys(const fs::path& file) {
    // A file that cannot be opened yields an empty map, which the callers see as missing keys.
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(in, line)) {
        // The test for an empty line comes first, so line[0] below is a real character.
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Any other group header turns collecting off, so a Name or Exec in a later group
            // cannot replace the main one.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // The split is at the first '=', so a value may itself contain one. Spaces around it are
        // kept, and a repeated key keeps its last value.
        const std::size_t equals = line.find('=');
        if (inMainGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// What the checks need from the AppStream file: top-level elements by name, with their
// attributes, and which description paragraphs carry which language.
struct Metainfo {
    // One child of the root element, with its text trimmed.
    struct Element {
        std::string text;
        std::map<std::string, std::string> attributes;
    };
    std::string rootName;
    std::string rootType;
    // A multimap, because one name can occur once per language. Equal names keep the order in
    // which they were inserted, so all() returns them in document order.
    std::multimap<std::string, Element> elements;
    // One entry per paragraph, with an empty string for a paragraph that has no xml:lang.
    std::vector<std::string> descriptionLanguages;
    // Empty when the file was opened and parsed to its end. Otherwise the other members may be
    // only partly filled.
    std::string error;

    std::vector<Element> all(const std::string& name) const {
        std::vector<Element> found;
        auto [first, last] = elements.equal_range(name);
        for (auto it = first; it != last; ++it)
            found.push_back(it->second);
        return found;
    }
    // The untranslated element of that name.
    std::string text(const std::string& name) const {
        // The first match wins, and a missing element gives the same empty string as an element
        // without text.
        for (const Element& element : all(name))
            if (!element.attributes.contains("xml:lang"))
                return element.text;
        return {};
    }
    bool hasLanguage(const std::string& name, const std::string& language) const {
        for (const Element& element : all(name)) {
            auto lang = element.attributes.find("xml:lang");
            // A translation that is present but empty does not count.
            if (lang != element.attributes.end() && lang->second == language && !element.text.empty())
                return true;
        }
        return false;
    }
};

// Walks the XML once, reading the root's children whole except for the description, which it
// enters to note the language of each paragraph. Failures are reported in error rather than
// thrown.
Metainfo readMetainfo(const fs::path& file) {
    Metainfo info;
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        info.error = "cannot open " + file.string();
        return info;
    }
    QXmlStreamReader xml(&in);
    // Number of elements open at this point: the root is at 1 and its children are at 2.
    int depth = 0;
    bool inDescription = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const std::string name = xml.name().toString().toStdString();
            std::map<std::string, std::string> attributes;
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                attributes[attribute.qualifiedName().toString().toStdString()] =
                    attribute.value().toString().toStdString();
            if (depth == 1) {
                info.rootName = name;
                // A root without a type attribute leaves rootType empty, since operator[] creates
                // the missing value.
                info.rootType = attributes["type"];
            } else if (depth == 2 && name == "description") {
                // The description is not read in one go, as that would consume the paragraphs
                // whose languages are wanted. Its entry in elements therefore has attributes but
                // no text.
                inDescription = true;
                info.elements.insert({name, {{}, attributes}});
            } else if (depth == 2) {
                // Text inside child elements is included, so an element that only wraps others
                // still yields their text, and trimming removes the line breaks and indentation
                // around it.
                const std::string text =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
                // readElementText has already consumed the end tag, so the branch below never sees
                // it. Without this step the next sibling would be counted at depth 3 and skipped.
                --depth;
                info.elements.insert({name, {text, attributes}});
            } else if (inDescription && name == "p") {
                auto lang = attributes.find("xml:lang");
                info.descriptionLanguages.push_back(lang == attributes.end() ? "" : lang->second);
            }
        } else if (xml.isEndElement()) {
            // Only the description can end here at depth 2, since its siblings were consumed
            // whole. The check comes before the decrement because depth still counts the element
            // being closed.
            if (depth == 2)
                inDescription = false;
            --depth;
        }
    }
    // The loop also stops at malformed or truncated XML, and only this check tells that from a
    // normal end.
    if (xml.hasError())
        info.error = xml.errorString().toStdString();
    return info;
}

// The paragraphs of a Debian control-style file, each a map from field name to its value; the
// continuation lines of a field are kept as written, joined with newlines.
std::vector<std::map<std::string, std::string>> readParagraphs(const fs::path& file) {
    // Starts with one empty paragraph, so back() is valid from the first line on.
    std::vector<std::map<std::string, std::string>> paragraphs(1);
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) {
        if (line.empty()) {
            // Several blank lines in a row, or blank lines at the top, open no extra paragraph.
            if (!paragraphs.back().empty())
                paragraphs.emplace_back();
        } else if (line[0] == ' ' || line[0] == '\t') {
            // The leading blank stays in the value, because licenceText() checks the indent
            // itself.
            paragraphs.back()[last] += "\n" + line;
        } else {
            const std::size_t colon = line.find(':');
            // Without a colon, substr() takes the whole line as the field name and the value is
            // empty.
            last = line.substr(0, colon);
            std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
            // "License: MIT" gives "MIT". For a value of nothing but spaces the search returns
            // npos, and erase() then clears it all.
            value.erase(0, value.find_first_not_of(' '));
            paragraphs.back()[last] = value;
        }
    }
    // A trailing blank line or an empty file leaves an unused paragraph at the end, which would
    // spoil the callers' count.
    if (paragraphs.back().empty())
        paragraphs.pop_back();
    return paragraphs;
}

// The text of a licence field's continuation lines as plain text: the one-space indent taken off
// and " ." turned back into an empty line. A line written any other way shows in the result.
std::string licenceText(const std::string& field) {
    // A field of "MIT", " Permission", " ." and " THE" becomes "Permission", an empty line and
    // "THE", each ended by a newline.
    std::string text;
    std::istringstream lines(field);
    std::string line;
    std::getline(lines, line); // the licence's name
    while (std::getline(lines, line)) {
        // Tested before the general case, which would accept " ." too and turn it into a line
        // holding a single dot.
        if (line == " .")
            text += "\n";
        else if (line.size() > 1 && line[0] == ' ' && line[1] != ' ')
            text += line.substr(1) + "\n";
        else
            text += "[not a licence text line: \"" + line + "\"]\n";
    }
    return text;
}

// A file that cannot be read gives an empty string, so searches in the result fail.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two pixels look the same: same opacity and, unless fully transparent, the same colour.
bool sameLook(QRgb a, QRgb b) {
    // Once the alphas are known to be equal, testing one of them for zero is enough below. Colour
    // bits under a fully transparent pixel are ignored, as they may differ without showing.
    if (qAlpha(a) != qAlpha(b))
        return false;
    return qAlpha(a) == 0 || (a & 0xffffff) == (b & 0xffffff);
}

// Each test gets an installation of its own in a new temporary directory, so no test sees files
// left by another.
class InstalledTree : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(prefix_.isValid());
        // --prefix overrides the prefix the build was configured with, so nothing is written to
        // the real one. The step copies from the build directory and does not compile, so the
        // build has to be complete.
        const RunResult install = RunProgram(
            {MIVELO_CMAKE_COMMAND, "--install", MIVELO_BUILD_DIR, "--prefix", prefix_.path().toStdString()});
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can rely on
        // a finished installation.
        ASSERT_EQ(install.exitCode, 0) << install.output;
    }

    // The argument must not start with a slash: joining an absolute path would replace the prefix
    // instead of extending it.
    fs::path installed(const std::string& relative) const {
        return fs::path(prefix_.path().toStdString()) / relative;
    }

    // Removes the directory and the installed files when the fixture is destroyed.
    QTemporaryDir prefix_;
};

TEST_F(InstalledTree, PutsProgramMenuEntryIconAndMetadataInTheirPlaces) {
    for (const std::string& file :
         {"bin/" + kProgram, kDesktopFile, kMetainfoFile, iconFile(32),
          "share/man/man1/" + kProgram + ".1.gz", "share/doc/" + kProgram + "/copyright"}) {
        EXPECT_TRUE(fs::is_regular_file(installed(file))) << file << " is not installed";
    }
    // Looks at the bit for users who are neither the owner nor in the group, since an installed
    // program is for everyone.
    const fs::perms mode = fs::status(installed("bin/" + kProgram)).permissions();
    EXPECT_NE(mode & fs::perms::others_exec, fs::perms::none) << "the program is not executable";
}

TEST_F(InstalledTree, DesktopEntryIsValidAndStartsTheProgramWithItsIcon) {
    const fs::path entry = installed(kDesktopFile);
    ASSERT_TRUE(fs::is_regular_file(entry));

    const RunResult validation = RunProgram({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    // The output is searched as well, because the validator can print warnings and still exit with
    // 0.
    EXPECT_EQ(validation.output.find("error:"), std::string::npos) << validation.output;
    EXPECT_EQ(validation.output.find("warning:"), std::string::npos) << validation.output;

    // Not const, because operator[] adds an empty value for a missing key. A missing key then
    // fails its comparison instead of throwing.
    auto keys = desktopEntryKeys(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Mivelo");
    EXPECT_EQ(keys["Terminal"], "false");

    // Exec starts the installed program, and Icon names the icon installed into the theme.
    EXPECT_EQ(keys["Exec"], kProgram);
    // Exec was just required to be the bare program name, without arguments, which is why it can
    // be joined to bin/ here.
    EXPECT_TRUE(fs::is_regular_file(installed("bin/" + keys["Exec"]))) << "Exec=" << keys["Exec"];
    EXPECT_EQ(keys["Icon"], kAppId);
    EXPECT_TRUE(fs::is_regular_file(installed(kIconThemeApps + "/32x32/apps/" + keys["Icon"] + ".png")))
        << "Icon=" << keys["Icon"];

    // Portuguese and English menus both get a name and a comment, and the comment is translated.
    for (const char* key : {"Name[pt]", "Name[en]", "Comment", "Comment[pt]", "Comment[en]"})
        EXPECT_FALSE(keys[key].empty()) << key << " is missing";
    EXPECT_NE(keys["Comment[pt]"], keys["Comment[en]"]);
    EXPECT_NE(keys["Categories"].find("Graphics;"), std::string::npos) << keys["Categories"];
}

TEST_F(InstalledTree, MetainfoIsValidAndDescribesTheSameProgram) {
    const fs::path file = installed(kMetainfoFile);
    ASSERT_TRUE(fs::is_regular_file(file));

    // --no-net keeps the validator from checking web links, so the result does not depend on a
    // connection.
    const RunResult validation = RunProgram({"appstreamcli", "validate", "--no-net", file.string()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;

    const Metainfo info = readMetainfo(file);
    // Stops here on a parse error, since the checks below would only report its consequences.
    ASSERT_TRUE(info.error.empty()) << info.error;
    EXPECT_EQ(info.rootName, "component");
    EXPECT_EQ(info.rootType, "desktop-application");
    EXPECT_EQ(info.text("id"), kAppId);

    // The metadata points at the installed desktop entry and program, under the same name.
    const std::vector<Metainfo::Element> launchables = info.all("launchable");
    // Fatal, because the first element is indexed right after.
    ASSERT_EQ(launchables.size(), 1u);
    EXPECT_EQ(launchables[0].attributes.at("type"), "desktop-id");
    EXPECT_EQ(launchables[0].text, kAppId + ".desktop");
    EXPECT_TRUE(fs::is_regular_file(installed("share/applications/" + launchables[0].text)));
    EXPECT_EQ(info.text("name"), desktopEntryKeys(installed(kDesktopFile))["Name"]);
    // The text of all children is joined, so listing a second provided item would fail this
    // comparison too.
    EXPECT_EQ(info.text("provides"), kProgram);
    EXPECT_EQ(info.text("developer_name"), "Mivelo developers");

    EXPECT_FALSE(info.text("summary").empty());
    EXPECT_TRUE(info.hasLanguage("summary", "pt")) << "no Portuguese summary";
    const std::vector<std::string>& languages = info.descriptionLanguages;
    // The empty string stands for paragraphs without xml:lang, which are the untranslated ones.
    EXPECT_NE(std::find(languages.begin(), languages.end(), ""), languages.end()) << "no English description";
    EXPECT_NE(std::find(languages.begin(), languages.end(), "pt"), languages.end())
        << "no Portuguese description";
    EXPECT_EQ(info.all("content_rating").size(), 1u);
}

TEST_F(InstalledTree, CopyrightFileAndMetadataCarryTheProjectsLicence) {
    // Debian's machine-readable copyright format: a header, every file under MIT, and the licence's
    // text, which is the permission notice of the LICENSE file.
    const auto paragraphs = readParagraphs(installed("share/doc/" + kProgram + "/copyright"));
    // Fatal, because the paragraphs are addressed by position below: header, files, licence.
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[0].at("Format"),
              "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_EQ(paragraphs[0].at("Upstream-Name"), "Mivelo");
    EXPECT_EQ(paragraphs[1].at("Files"), "*");
    EXPECT_EQ(paragraphs[1].at("Copyright"), "2026 The Mivelo developers");
    EXPECT_EQ(paragraphs[1].at("License"), "MIT");
    ASSERT_TRUE(paragraphs[2].contains("License"));
    const std::string& licence = paragraphs[2].at("License");
    // The newline shows that the name stands alone on the field's first line and that the text
    // follows as continuation lines.
    EXPECT_TRUE(licence.starts_with("MIT\n")) << licence;

    const std::string original = readAll(MIVELO_SOURCE_DIR "/LICENSE");
    EXPECT_NE(original.find("Copyright (c) 2026 The Mivelo developers\n"), std::string::npos) << original;
    const std::size_t notice = original.find("Permission is hereby granted");
    ASSERT_NE(notice, std::string::npos) << original;
    // An exact comparison up to the end of the file: line breaks must fall in the same places, and
    // as licenceText() ends each line with a newline, LICENSE has to end with one as well.
    EXPECT_EQ(licenceText(licence), original.substr(notice));

    const Metainfo info = readMetainfo(installed(kMetainfoFile));
    ASSERT_TRUE(info.error.empty()) << info.error;
    EXPECT_EQ(info.text("project_license"), "MIT");
    EXPECT_EQ(info.text("metadata_license"), "CC0-1.0");
}

TEST_F(InstalledTree, IconsAreTheProgramsOwnPictureAtEachThemeSize) {
    // Both sides are converted to one format, so the way a PNG happens to store its pixels does
    // not matter.
    const QImage icon = MainIcon().convertToFormat(QImage::Format_ARGB32);

    QImage small(QString::fromStdString(installed(iconFile(32)).string()));
    ASSERT_FALSE(small.isNull()) << "cannot read " << iconFile(32);
    // The size is checked before the loops, because pixel() needs coordinates inside the picture.
    ASSERT_EQ(small.size(), QSize(32, 32));
    small = small.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(sameLook(small.pixel(x, y), icon.pixel(x, y)))
                << "pixel (" << x << ", " << y << "): " << std::hex << small.pixel(x, y) << " instead of "
                << icon.pixel(x, y);

    // The theme holds the sizes panels, menus and launchers ask for, and the scalable one, nothing else.
    std::set<std::string> expected = {"scalable"};
    for (int size : kIconSizes)
        expected.insert(std::to_string(size) + "x" + std::to_string(size));
    std::set<std::string> found;
    // Takes in each entry of the directory, plain files too, so a stray one fails the comparison.
    // Sets are used because the iteration order is unspecified.
    for (const fs::directory_entry& dir : fs::directory_iterator(installed(kIconThemeApps)))
        found.insert(dir.path().filename().string());
    EXPECT_EQ(found, expected);
    // These sizes are written out on purpose: dropping one from MIVELO_ICON_SIZES would shrink
    // both sets above alike and go unnoticed there.
    for (int size : {16, 22, 24, 48})
        EXPECT_TRUE(found.contains(std::to_string(size) + "x" + std::to_string(size))) << size;

    // Each size is the icon at that size; whole multiples repeat each icon pixel as a block.
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        QImage picture(QString::fromStdString(installed(iconFile(size)).string()));
        ASSERT_FALSE(picture.isNull()) << "cannot read " << iconFile(size);
        ASSERT_EQ(picture.size(), QSize(size, size));
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        const QImage wanted = IconAtSize(icon, size);
        // Only meaningful for multiples of 32. It is 0 for size 16, so the division below stays
        // behind the size % 32 check. At size 64 it is 2, and picture pixel 5 comes from icon
        // pixel 2.
        const int factor = size / 32;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                ASSERT_TRUE(sameLook(picture.pixel(x, y), wanted.pixel(x, y)))
                    << "pixel (" << x << ", " << y << ")";
                if (size % 32 == 0) {
                    ASSERT_TRUE(sameLook(picture.pixel(x, y), icon.pixel(x / factor, y / factor)))
                        << "pixel (" << x << ", " << y << ")";
                }
            }
    }

    // The scalable icon draws the same 32 x 32 pixels.
    const std::string svgFile = kIconThemeApps + "/scalable/apps/" + kAppId + ".svg";
    QFile svg(QString::fromStdString(installed(svgFile).string()));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << "cannot read " << svgFile;
    // The SVG is read back into a pixel grid, so it can be compared with the icon like the PNG
    // files.
    const SvgPixels pixels = ReadSvgPixels(svg.readAll());
    ASSERT_TRUE(pixels.error.empty()) << pixels.error;
    EXPECT_EQ(pixels.shapeRendering, "crispEdges");
    ASSERT_EQ(pixels.pixels.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(sameLook(pixels.pixels.pixel(x, y), icon.pixel(x, y)))
                << "SVG pixel (" << x << ", " << y << ")";
}

} // namespace
