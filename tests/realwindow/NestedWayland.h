#pragma once
// A Wayland desktop shown on an X server of a scenario's own: weston's X11 backend draws its
// output into an X window, each of the output's pixels scale x scale device pixels there, and
// takes the pointer and keys that reach that window, so a scenario reads the screen and gives
// input as on any X display. No panel, no animations and a flat background keep its screen still.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Process.h"
#include "TempDir.h"
#include "XSession.h"

class NestedWayland {
public:
    ~NestedWayland() { compositor_.Kill(); }

    bool Start(const std::string& display, int width, int height, int scale, std::string* error) {
        if (!runtime_.Make("mivelo-nested", error))
            return false;
        const std::string config = runtime_.Path() + "/weston.ini";
        std::ofstream(config) << "[shell]\npanel-position=none\nbackground-color=0xff204060\n"
                                 "animation=none\nstartup-animation=none\nclose-animation=none\n"
                                 "focus-animation=none\nlocking=false\n";
        xsupport::Process::Setup setup;
        setup.env = {"XDG_RUNTIME_DIR=" + runtime_.Path(), "WAYLAND_DISPLAY", "DISPLAY=" + display};
        setup.outputFile = runtime_.Path() + "/weston.log";
        if (!compositor_.Start("weston",
                               {"--backend=x11-backend.so", "--config=" + config, "--socket=" + kSocket,
                                "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                                "--scale=" + std::to_string(scale), "--use-pixman", "--idle-time=0"},
                               setup, error))
            return false;
        if (!xsupport::PollUntil(std::chrono::seconds(30),
                                 [&] { return std::filesystem::exists(Socket()); })) {
            std::ifstream log(setup.outputFile);
            *error = "the compositor made no socket " + Socket() + ":\n" +
                     std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
            return false;
        }
        return true;
    }

    // The title of the X window that shows the output.
    static constexpr const char* kOutputTitle = "Weston Compositor - screen0";

    std::string Socket() const { return runtime_.Path() + "/" + kSocket; }

    // What a program of the desktop finds in its environment.
    std::vector<std::string> Environment() const {
        return {"WAYLAND_DISPLAY=" + kSocket, "XDG_RUNTIME_DIR=" + runtime_.Path(),
                "XDG_SESSION_TYPE=wayland"};
    }

private:
    inline static const std::string kSocket = "mivelo-nested-0";
    TempDir runtime_;
    xsupport::Process compositor_;
};
