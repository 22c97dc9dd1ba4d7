#pragma once
// A home folder of a desktop's own for the desktop scenarios, with the settings files that the
// desktops hand Qt programs.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace realwindow {

// A home folder of the scenario's own, for a desktop's settings files, in the place where Qt's
// desktop themes look for them; nothing of the machine's or the user's own settings is read.
class DesktopHome {
public:
    bool Make(std::string* error) { return dir_.Make("mivelo-home", error); }

    std::filesystem::path Dir() const { return dir_.Path(); }
    std::filesystem::path Config() const { return Dir() / ".config"; }

    // Writes a settings file under the configuration folder; gives its path.
    std::filesystem::path Write(const std::string& file, const std::string& text) const {
        const std::filesystem::path path = Config() / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }

    // The program's environment on the desktop: this home, and no desktop or theme but the ones
    // the scenario names.
    std::vector<std::string> Environment(const std::vector<std::string>& desktop) const {
        std::vector<std::string> env{"HOME=" + dir_.Path(),
                                     "XDG_CONFIG_HOME=" + Config().string(),
                                     "XDG_CONFIG_DIRS=" + (Dir() / "etc").string(),
                                     "KDEHOME",
                                     "GTK_THEME",
                                     "QT_QPA_PLATFORMTHEME",
                                     "XDG_CURRENT_DESKTOP"};
        env.insert(env.end(), desktop.begin(), desktop.end());
        return env;
    }

private:
    TempDir dir_;
};

const std::vector<std::string> kKde{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"};

} // namespace realwindow
