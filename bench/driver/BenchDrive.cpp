// Drives the start-up and interaction benchmarks from outside the programs, as a user's X server
// sees them: it starts each program, watches its window's damage through XDamage (every rectangle
// the program draws into its window is reported), injects pointer and key input through XTEST,
// reads memory figures from /proc, and prints one table.
//
// Start-up: from the moment the process is started to the first damage report of its main window,
// i.e. the first frame put on the screen, for the program and both floors in turn.
// Interaction: for each input event (a press, a release, a key, a pointer step), sent once the
// window has been quiet for a while, the rectangles repainted until it is quiet again and the time
// from the event to the last of them; set against one full repaint of the window measured in the
// same run (a resize of the window by one pixel, which makes the toolkit render every widget into
// a new backing store; uncovering the window would only be a copy from that backing store).
//
// --probe X,Y clicks one point of any program's window again and again and prints the times: with
// a bare Qt window that repaints one small widget on a press, it shows what any response costs.

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "Callgrind.h"
#include "Damage.h"
#include "InteractionRun.h"
#include "Options.h"
#include "Startup.h"
#include "VirtualServer.h"
#include "XSession.h"

int main(int argc, char** argv) {
    auto parsed = ParseOptions(argc, argv);
    if (!parsed)
        return 2;
    const Options o = *parsed;
    mkdir(o.workDir.c_str(), 0755);
    const std::string log = o.workDir + "/programs.log";
    std::remove(log.c_str());

    xsupport::VirtualServer server;
    std::string display;
    std::string error;
    const char* env = std::getenv("DISPLAY");
    const bool own = o.ownDisplay || !env || !*env;
    if (own) {
        if (!server.Start(1600, 1000, &error, o.workDir + "/xvfb.log")) {
            std::fprintf(stderr, "cannot start Xvfb: %s (see %s/xvfb.log)\n", error.c_str(),
                         o.workDir.c_str());
            return 1;
        }
        display = server.Display();
    } else {
        display = env;
    }

    xsupport::XSession x;
    if (!x.Open(display)) {
        std::fprintf(stderr, "cannot open display %s with XTEST\n", display.c_str());
        return 1;
    }
    DamageWatch watch(x);
    if (!watch.Open(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The pointer away from where the windows come up.
    x.MoveTo({1590, 990});

    std::printf("Mivelo benchmarks on display %s%s; %d start-ups of each program, in turn; "
                "interactions repeated %d times; quiet period %d ms\n",
                display.c_str(), own ? " (own Xvfb 1600x1000x24)" : "", o.runs, o.reps, o.quietMs);
    std::fflush(stdout);

    if (!MeasureStartups(watch, o, display, log))
        return 1;
    if (!MeasureScaledStartups(watch, o, display, log))
        return 1;
    const auto faults = MeasureInteractions(watch, o, display, log);
    if (!faults)
        return 1;
    if (o.probe)
        return 0;
    if (o.callgrind) {
        CountStartups(o, display);
        if (!o.interactions.empty())
            CountInteractions(o);
    }
    if (*faults > 0) {
        std::fprintf(stderr,
                     "bench: %d fault(s): interactions that repainted outside their controls or ended "
                     "wrong, or a text floor unlike the program's window\n",
                     *faults);
        return 3;
    }
    return 0;
}
