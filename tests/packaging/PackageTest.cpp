// Builds the Debian package with CPack from the configured build and reads it back: the installed
// files must be inside with the right owners and modes, Depends must name the Qt libraries the
// program links and the fonts its window is drawn in, lintian must find nothing the project has not
// overridden, and the program must carry Debian's hardening.

#include "Spawn.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The source folders whose code ends up in the installed program.
const char* const kProgramLayers[] = {"color", "toolkit", "resources", "selector", "app"};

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

// The fonts-* packages that the run package list installs.
std::vector<std::string> RunListFontPackages() {
    std::ifstream in(std::string(MIVELO_SOURCE_DIR) + "/scripts/debian-packages-run.txt");
    std::vector<std::string> packages;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }),
                   line.end());
        if (line.starts_with("fonts-"))
            packages.push_back(line);
    }
    return packages;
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

// Builds the package with CPack into a temporary directory, once for the test program's run.
class DebianPackage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = new QTemporaryDir;
        const std::string cpack = MIVELO_CPACK_COMMAND;
        if (!out_->isValid() || cpack.empty() || !fs::exists(cpack)) {
            error_ = "cpack is not available or no temporary directory";
            return;
        }
        const std::string outDir = out_->path().toStdString();
        const RunResult build = RunProgram({cpack, "-G", "DEB", "-B", outDir, "--config",
                                            std::string(MIVELO_BUILD_DIR) + "/CPackConfig.cmake"});
        if (build.exitCode != 0) {
            error_ = "cpack failed:\n" + build.output;
            return;
        }
        for (const fs::directory_entry& file : fs::directory_iterator(outDir))
            if (file.path().extension() == ".deb")
                deb_ = file.path().string();
        if (deb_.empty())
            error_ = "cpack made no .deb:\n" + build.output;
    }
    static void TearDownTestSuite() {
        delete out_;
        out_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(ProgramOnPath("dpkg-deb")) << "dpkg-deb is missing (Debian package dpkg)";
        ASSERT_TRUE(error_.empty()) << error_;
    }

    // The package's files unpacked into a directory of their own.
    fs::path unpacked() {
        if (root_.empty()) {
            root_ = fs::path(out_->path().toStdString()) / "root";
            const RunResult unpack = RunProgram({"dpkg-deb", "-x", deb_, root_.string()});
            EXPECT_EQ(unpack.exitCode, 0) << unpack.output;
        }
        return root_;
    }

    static inline QTemporaryDir* out_ = nullptr;
    static inline std::string deb_;
    static inline std::string error_;
    fs::path root_;
};

TEST_F(DebianPackage, HoldsTheInstalledFilesAndDependsOnTheLinkedQtLibrariesAndTheFonts) {
    const std::string& deb = deb_;

    const RunResult listing = RunProgram({"dpkg-deb", "-c", deb});
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    const std::map<std::string, Entry> entries = parseListing(listing.output);

    const std::map<std::string, std::string> expected = {
        {"./usr/bin/" + kProgram, "-rwxr-xr-x"},
        {"./usr/share/applications/" + kAppId + ".desktop", "-rw-r--r--"},
        {"./usr/share/icons/hicolor/16x16/apps/" + kAppId + ".png", "-rw-r--r--"},
        {"./usr/share/icons/hicolor/32x32/apps/" + kAppId + ".png", "-rw-r--r--"},
        {"./usr/share/icons/hicolor/48x48/apps/" + kAppId + ".png", "-rw-r--r--"},
        {"./usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg", "-rw-r--r--"},
        {"./usr/share/lintian/overrides/" + kProgram, "-rw-r--r--"},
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
    // The fonts that running needs, and fontconfig that maps "Arial" and the system font to them,
    // are needed, not just recommended: an install without them draws the texts in a fallback face.
    std::vector<std::string> fonts = RunListFontPackages();
    ASSERT_NE(std::find(fonts.begin(), fonts.end(), "fonts-liberation"), fonts.end());
    ASSERT_NE(std::find(fonts.begin(), fonts.end(), "fonts-dejavu-core"), fonts.end());
    fonts.push_back("fontconfig");
    for (const std::string& package : fonts)
        EXPECT_NE(std::find(names.begin(), names.end(), package), names.end())
            << "Depends: " << depends << " lacks " << package;
}

// Every tag lintian finds, down to pedantic and experimental ones, is a failure unless the package's
// overrides file names it, and each override there says why under a comment.
TEST_F(DebianPackage, LintianPedanticFindsNothingThatIsNotOverriddenWithAReason) {
    ASSERT_TRUE(ProgramOnPath("lintian")) << "lintian is missing (Debian package lintian)";
    const RunResult lintian =
        RunProgram({"lintian", "--no-cfg", "--pedantic", "--display-info", "--display-experimental",
                    "--fail-on", "error,warning,info,pedantic,experimental", deb_});
    std::vector<std::string> tags;
    std::istringstream lines(lintian.output);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && std::string_view("EWIPX").find(line[0]) != std::string_view::npos &&
            line[1] == ':')
            tags.push_back(line);
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
    EXPECT_TRUE(tags.empty()) << lintian.output;

    const fs::path overrides = unpacked() / "usr/share/lintian/overrides" / kProgram;
    ASSERT_TRUE(fs::is_regular_file(overrides)) << "the package installs no lintian overrides";
    std::ifstream in(overrides);
    bool commented = false;
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#")) {
            commented = line.find_first_not_of("# ") != std::string::npos;
        } else if (!line.empty()) {
            ++count;
            EXPECT_TRUE(commented) << "override without a reason above it: " << line;
            EXPECT_TRUE(line.starts_with(kProgram + ": ")) << line;
            commented = false;
        }
    }
    EXPECT_GT(count, 0) << "the overrides file holds no override";
}

// The packaged program carries what Debian's hardening flags leave in a binary: it is position
// independent, calls the stack protector's failure handler, and its relocations are read-only and
// bound at start-up. What leaves no sure mark in a binary is checked on the compile commands below.
TEST_F(DebianPackage, ProgramIsBuiltWithDebiansHardening) {
#if !MIVELO_HARDENED
    GTEST_SKIP() << "this build is configured without MIVELO_HARDENING (the sanitizer and debug builds)";
#endif
    ASSERT_TRUE(ProgramOnPath("hardening-check")) << "hardening-check is missing (Debian package devscripts)";
    const fs::path program = unpacked() / "usr/bin" / kProgram;
    ASSERT_TRUE(fs::is_regular_file(program));

    // Fortified calls show only where a call's buffer size is known when compiling, which the program
    // may never have; Debian 12's C start-up files carry no control-flow marking, so no program linked
    // with them can.
    const RunResult check =
        RunProgram({"hardening-check", "--nofortify", "--nocfprotection", program.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    for (const char* line : {"Position Independent Executable: yes", "Stack protected: yes",
                             "Read-only relocations: yes", "Immediate binding: yes"})
        EXPECT_NE(check.output.find(line), std::string::npos) << "no \"" << line << "\" in\n" << check.output;
}

// Every translation unit of the program is compiled with the hardening flags, including those whose
// effect leaves no mark in this binary: fortified sources (with optimisation, which they need), stack
// clash and control-flow protection, and format string warnings as errors.
TEST(HardenedBuild, EveryTranslationUnitOfTheProgramIsCompiledWithTheHardeningFlags) {
#if !MIVELO_HARDENED
    GTEST_SKIP() << "this build is configured without MIVELO_HARDENING (the sanitizer and debug builds)";
#endif
    QFile database(QStringLiteral(MIVELO_BUILD_DIR "/compile_commands.json"));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly)) << "no compile_commands.json in " << MIVELO_BUILD_DIR;
    const QJsonArray commands = QJsonDocument::fromJson(database.readAll()).array();
    const std::string source = MIVELO_SOURCE_DIR;
    int checked = 0;
    for (const QJsonValue& value : commands) {
        const QJsonObject entry = value.toObject();
        const std::string file = entry["file"].toString().toStdString();
        const std::string output = entry["output"].toString().toStdString();
        // The program's own layers, and what moc and rcc generate for them.
        const bool program =
            std::any_of(std::begin(kProgramLayers), std::end(kProgramLayers), [&](const char* layer) {
                return file.starts_with(source + "/" + layer + "/") ||
                       output.starts_with(std::string(layer) + "/");
            });
        if (!program)
            continue;
        ++checked;
        std::istringstream words(entry["command"].toString().toStdString());
        const std::vector<std::string> flags{std::istream_iterator<std::string>(words),
                                             std::istream_iterator<std::string>()};
        for (const char* flag :
             {"-D_FORTIFY_SOURCE=2", "-O2", "-fstack-protector-strong", "-fstack-clash-protection",
              "-fcf-protection", "-Wformat", "-Werror=format-security"})
            EXPECT_NE(std::find(flags.begin(), flags.end(), flag), flags.end()) << file << " lacks " << flag;
        // A later -O0 or -U_FORTIFY_SOURCE would undo them.
        for (const char* undo : {"-O0", "-U_FORTIFY_SOURCE", "-fno-stack-protector"})
            EXPECT_EQ(std::find(flags.begin(), flags.end(), undo), flags.end()) << file << " has " << undo;
    }
    EXPECT_GT(checked, 0) << "no translation unit of the program in the compile commands";
}

} // namespace
