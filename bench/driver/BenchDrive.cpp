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
// The headline comes first: the first frame and the private memory as ratios to the text floor
// within rounds, the first press of Liga Seletor, and whether every interaction repainted only its
// controls, beside their targets; the tables follow, held back until the headline is known.
//
// --probe X,Y clicks one point of any program's window again and again and prints the times: with
// a bare Qt window that repaints one small widget on a press, it shows what any response costs.

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "Callgrind.h"
#include "Cores.h"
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
    const Cores cores = ChooseCores(o.pin);
    UseCores(cores);

    xsupport::VirtualServer server;
    std::string display;
    std::string error;
    const char* env = std::getenv("DISPLAY");
    const bool own = o.ownDisplay || !env || !*env;
    if (own) {
        if (!server.Start(1600, 1000, &error, o.workDir + "/xvfb.log", {}, cores.programs)) {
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
    if (cores.programs.empty())
        std::printf("Not pinned (%s)\n", o.pin ? "fewer than three processors allowed" : "--no-pin");
    else
        std::printf("Pinned: the driver on processor %s, each program %son %s\n",
                    CoreList(cores.driver).c_str(),
                    own ? "with the Xvfb " : "(not the X server, not the driver's own) ",
                    CoreList(cores.programs).c_str());
    std::fflush(stdout);

    // The tables go to a file of their own until the headline is out.
    const std::string tablesPath = o.workDir + "/tables.txt";
    std::FILE* tables = o.probe ? nullptr : std::fopen(tablesPath.c_str(), "w+");
    const int console = tables ? dup(1) : -1;
    if (tables)
        dup2(fileno(tables), 1);
    const auto release = [&] {
        if (!tables)
            return;
        std::fflush(stdout);
        dup2(console, 1);
        close(console);
    };
    const auto copyTables = [&] {
        if (!tables)
            return;
        std::rewind(tables);
        char b[4096];
        std::size_t n;
        while ((n = std::fread(b, 1, sizeof b, tables)) > 0)
            std::fwrite(b, 1, n, stdout);
        std::fclose(tables);
        std::fflush(stdout);
    };

    Headline headline;
    std::fprintf(stderr, "bench: start-ups\n");
    bool ok = MeasureStartups(watch, o, display, log, &headline);
    if (ok) {
        std::fprintf(stderr, "bench: start-ups at 2x\n");
        ok = MeasureScaledStartups(watch, o, display, log);
    }
    std::optional<int> faults;
    if (ok) {
        std::fprintf(stderr, "bench: interactions\n");
        faults = MeasureInteractions(watch, o, display, log);
    }
    if (ok && faults && !o.probe && o.callgrind) {
        std::fprintf(stderr, "bench: instruction counts\n");
        CountStartups(o, display);
        if (!o.interactions.empty())
            CountInteractions(o);
    }
    release();
    if (ok && faults && !o.probe) {
        const Stats& f = headline.frame;
        const Stats& m = headline.privateMemory;
        std::printf("\nHeadline (medians of the within-round ratios [95%% interval], %d and %d rounds)\n",
                    f.n, m.n);
        std::printf("  first frame, mivelo / text floor      %-22s target <= 1.00 %s\n",
                    Interval(f, 3).c_str(), Verdict(f.median, 1.00).c_str());
        std::printf("  private memory, mivelo / text floor   %-22s target <= 1.03 %s\n",
                    Interval(m, 3).c_str(), Verdict(m.median, 1.03).c_str());
        std::printf("    of it dirty (what the program wrote itself) %-22s\n",
                    Interval(headline.privateDirty, 3).c_str());
        std::printf("  faults: repaints outside the changed controls, wrong endings, text floor unlike: %d   "
                    "target 0 %s\n",
                    *faults, *faults == 0 ? "met" : "MISSED");
        std::printf("  first press of Liga Seletor to the panel on the screen, ms: %s (n=%d)\n",
                    Interval(headline.press, 1).c_str(), headline.press.n);
        std::fflush(stdout);
    }
    copyTables();
    if (!ok || !faults)
        return 1;
    if (o.probe)
        return 0;
    if (*faults > 0) {
        std::fprintf(stderr,
                     "bench: %d fault(s): interactions that repainted outside their controls or ended "
                     "wrong, or a text floor unlike the program's window\n",
                     *faults);
        return 3;
    }
    return 0;
}
