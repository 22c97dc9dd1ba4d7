#pragma once
// A Wayland compositor of a scenario's own (weston), listening in a runtime folder of its own:
// headless, beside the X display, as a Wayland desktop publishes its compositor next to Xwayland;
// or nested in an X server, where weston's X11 backend draws its output into an X window (each of
// the output's pixels scale x scale device pixels there) and takes the pointer and keys that reach
// that window, so a scenario reads the screen and gives input as on any X display. Nested, no
// panel, no animations and a flat background keep its screen still.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Process.h"
#include "TempDir.h"
#include "XSession.h"

class WaylandCompositor {
public:
    ~WaylandCompositor() { compositor_.Kill(); }

    // Headless, 1024 x 768, with weston's defaults and no X display.
    bool StartHeadless(std::string* error) {
        if (!runtime_.Make("mivelo-wayland", error))
            return false;
        return Launch({"--backend=headless-backend.so", "--no-config", "--width=1024", "--height=768"},
                      "DISPLAY", error);
    }

    // Nested in the X server of display, its output width x height at scale.
    bool StartNested(const std::string& display, int width, int height, int scale, std::string* error) {
        if (!runtime_.Make("mivelo-wayland", error))
            return false;
        const std::string config = runtime_.Path() + "/weston.ini";
        std::ofstream(config) << "[shell]\npanel-position=none\nbackground-color=0xff204060\n"
                                 "animation=none\nstartup-animation=none\nclose-animation=none\n"
                                 "focus-animation=none\nlocking=false\n";
        return Launch({"--backend=x11-backend.so", "--config=" + config, "--width=" + std::to_string(width),
                       "--height=" + std::to_string(height), "--scale=" + std::to_string(scale),
                       "--use-pixman"},
                      "DISPLAY=" + display, error);
    }

    // The title of the X window that shows a nested compositor's output.
    static constexpr const char* kOutputTitle = "Weston Compositor - screen0";

    std::string Socket() const { return runtime_.Path() + "/" + kSocket; }

    // What a program of the desktop finds in its environment.
    std::vector<std::string> Environment() const {
        return {"WAYLAND_DISPLAY=" + kSocket, "XDG_RUNTIME_DIR=" + runtime_.Path(),
                "XDG_SESSION_TYPE=wayland"};
    }

private:
    // Starts weston in the runtime folder made before, with args and the X display entry displayEnv
    // ("DISPLAY=..." or a bare "DISPLAY" for none), and waits for its socket; the compositor's log
    // goes into the error if none comes.
    bool Launch(std::vector<std::string> args, const std::string& displayEnv, std::string* error) {
        xsupport::Process::Setup setup;
        setup.env = {"XDG_RUNTIME_DIR=" + runtime_.Path(), "WAYLAND_DISPLAY", displayEnv};
        setup.outputFile = runtime_.Path() + "/weston.log";
        args.push_back("--socket=" + kSocket);
        args.emplace_back("--idle-time=0");
        if (!compositor_.Start("weston", args, setup, error))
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

    inline static const std::string kSocket = "mivelo-wayland-0";
    TempDir runtime_;
    xsupport::Process compositor_;
};
