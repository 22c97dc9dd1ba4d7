// Builds the Debian package with CPack from the configured build and reads it back with dpkg-deb:
// the installed files must be inside with the right owners and modes, and Depends must name the
// Qt libraries the program links and the fonts its window is drawn in.

#include "Spawn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kAppId = MIVELO_APP_ID;
const std::string kProgram = MIVELO_PROGRAM;

struct Entry {
    std::string mode;
    std::string owner;
};

// `dpkg-deb -c` lines look like `-rwxr-xr-x root/root 135008 2026-12-22 12:26 ./usr/bin/mivelo`.
std::map<std::string, Entry> parseListing(const std::string& listing) {
    std::map<std::string, Entry> entries;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        if (fields >> mode >> owner >> size >> date >> time >> path)
            entries[path] = {mode, owner};
    }
    return entries;
}

// The package names in a Depends field, without versions or alternatives.
std::vector<std::string> dependencyNames(const std::string& depends) {
    std::vector<std::string> names;
    std::string name;
    bool inName = true;
    for (char c : depends) {
        if (c == ',' || c == '|') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
            inName = true;
        } else if (c == ' ' || c == '(' || c == '\n') {
            if (!name.empty())
                inName = false;
        } else if (inName) {
            name += c;
        }
    }
    if (!name.empty())
        names.push_back(name);
    return names;
}

std::string field(const std::string& deb, const std::string& name) {
    const RunResult result = RunProgram({"dpkg-deb", "-f", deb, name});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string value = result.output;
    while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
        value.pop_back();
    return value;
}

TEST(DebianPackage, HoldsTheInstalledFilesAndDependsOnTheLinkedQtLibrariesAndTheFonts) {
    const std::string cpack = MIVELO_CPACK_COMMAND;
    if (cpack.empty() || !fs::exists(cpack))
        GTEST_SKIP() << "cpack is not available";
    if (!ProgramOnPath("dpkg-deb"))
        GTEST_SKIP() << "dpkg-deb is not available";

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const std::string outDir = out.path().toStdString();
    const RunResult build = RunProgram(
        {cpack, "-G", "DEB", "-B", outDir, "--config", std::string(MIVELO_BUILD_DIR) + "/CPackConfig.cmake"});
    ASSERT_EQ(build.exitCode, 0) << build.output;

    std::vector<std::string> debs;
    for (const fs::directory_entry& file : fs::directory_iterator(outDir))
        if (file.path().extension() == ".deb")
            debs.push_back(file.path().string());
    ASSERT_EQ(debs.size(), 1u) << build.output;
    const std::string& deb = debs[0];

    const RunResult listing = RunProgram({"dpkg-deb", "-c", deb});
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    const std::map<std::string, Entry> entries = parseListing(listing.output);

    const std::map<std::string, std::string> expected = {
        {"./usr/bin/" + kProgram, "-rwxr-xr-x"},
        {"./usr/share/applications/" + kAppId + ".desktop", "-rw-r--r--"},
        {"./usr/share/icons/hicolor/32x32/apps/" + kAppId + ".png", "-rw-r--r--"},
        {"./usr/share/metainfo/" + kAppId + ".metainfo.xml", "-rw-r--r--"},
        {"./usr/share/man/man1/" + kProgram + ".1.gz", "-rw-r--r--"},
        {"./usr/share/doc/" + kProgram + "/copyright", "-rw-r--r--"},
        {"./usr/share/doc/" + kProgram + "/changelog.Debian.gz", "-rw-r--r--"},
    };
    for (const auto& [path, mode] : expected) {
        auto entry = entries.find(path);
        if (entry == entries.end()) {
            ADD_FAILURE() << path << " is not in the package:\n" << listing.output;
            continue;
        }
        EXPECT_EQ(entry->second.mode, mode) << path;
    }
    for (const auto& [path, entry] : entries) {
        EXPECT_EQ(entry.owner, "root/root") << path;
        EXPECT_TRUE(path.starts_with("./usr/")) << path << " is outside /usr";
    }

    EXPECT_EQ(field(deb, "Package"), kProgram);
    EXPECT_EQ(field(deb, "Version"), std::string(MIVELO_VERSION) + "-1");
    const std::string depends = field(deb, "Depends");
    const std::vector<std::string> names = dependencyNames(depends);
    for (const char* library : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6"})
        EXPECT_NE(std::find(names.begin(), names.end(), library), names.end())
            << "Depends: " << depends << " lacks " << library;
    // The face the window is laid out in, and fontconfig that maps "Arial" to it, are needed, not
    // just recommended: an install without them draws every text in a fallback face.
    for (const char* fonts : {"fonts-liberation", "fontconfig"})
        EXPECT_NE(std::find(names.begin(), names.end(), fonts), names.end())
            << "Depends: " << depends << " lacks " << fonts;
}

} // namespace
