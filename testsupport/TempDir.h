#pragma once
// A folder of a test's own under /tmp, removed with everything in it when the object goes.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

class TempDir {
public:
    TempDir() = default;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }

    // Makes the folder, its name beginning with prefix; false, with the reason, when it cannot.
    bool Make(const std::string& prefix, std::string* error) {
        std::string name = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) {
            *error = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        path_ = name;
        return true;
    }

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
