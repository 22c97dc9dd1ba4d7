/*
 * Turns the command line into an Options value and lists the four programs whose start-up is
 * compared. ParseOptions fills the defaults from the arguments in order, so a repeated option
 * keeps its last value, and then uses StartupPrograms to check that the set is complete. Bad
 * arguments give an empty result after the usage text, while a missing value or a request for help
 * ends the process directly.
 */
#include "Options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: mivelo_benchdrive --program EXE --floor EXE --label-floor EXE --text-floor EXE\n"
        "                         [--program-startup EXE --floor-startup EXE --label-floor-startup EXE\n"
        "                          --text-floor-startup EXE]\n"
        "                         [--interactions EXE] [--floor-counts EXE] [--program-b EXE]\n"
        "                         [--work-dir DIR] [--runs N] [--reps N] [--quiet-ms N] [--own-display]\n"
        "                         [--no-pin] [--no-callgrind] [--details] [--trace] [--only NAME]\n"
        "                         [--probe X,Y]\n"
        "--program-b: a second build of the program, started in the same rounds as the first (first\n"
        "frame, memory, first press of Liga Seletor) and set against it within each round.\n"
        "--no-pin: leave the driver, the programs and the Xvfb on whatever processors they get.\n"
        "Ends with status 3 when an interaction repainted outside its controls or ended wrong, or when\n"
        "the text floor does not draw the program's window as it comes up.\n");
}

} // namespace

// The entries hold references to the strings inside `o`, not copies. The Options object must
// outlive the returned array, so a temporary must not be passed if the array is kept.
std::array<StartupProgram, kStartupPrograms> StartupPrograms(const Options& o) {
    return {{{"mivelo", "mivelo", o.program, o.programStartup},
             {"floor", "floor", o.floor, o.floorStartup},
             {"label floor", "label-floor", o.labelFloor, o.labelFloorStartup},
             {"text floor", "text-floor", o.textFloor, o.textFloorStartup}}};
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the loop's own index, so the value is consumed and not read as the next option.
        // With nothing left it exits with status 2 and never returns to the caller.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage();
            std::exit(0);
        }
        if (a == "--program")
            o.program = value();
        else if (a == "--floor")
            o.floor = value();
        else if (a == "--label-floor")
            o.labelFloor = value();
        else if (a == "--text-floor")
            o.textFloor = value();
        else if (a == "--program-startup")
            o.programStartup = value();
        else if (a == "--floor-startup")
            o.floorStartup = value();
        else if (a == "--label-floor-startup")
            o.labelFloorStartup = value();
        else if (a == "--text-floor-startup")
            o.textFloorStartup = value();
        else if (a == "--interactions")
            o.interactions = value();
        else if (a == "--floor-counts")
            o.floorCounts = value();
        else if (a == "--program-b")
            o.programB = value();
        else if (a == "--work-dir")
            o.workDir = value();
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(value().c_str()));
        else if (a == "--reps")
            o.reps = std::max(1, std::atoi(value().c_str()));
        else if (a == "--quiet-ms")
            o.quietMs = std::max(10, std::atoi(value().c_str()));
        else if (a == "--own-display")
            o.ownDisplay = true;
        else if (a == "--no-pin")
            o.pin = false;
        else if (a == "--no-callgrind")
            o.callgrind = false;
        else if (a == "--details")
            o.details = true;
        else if (a == "--trace")
            o.trace = true;
        else if (a == "--only")
            o.only = value();
        else if (a == "--probe") {
            Point p;
            // Both numbers are required: "120,45" gives x 120 and y 45, while "120" converts just
            // one and is refused.
            if (std::sscanf(value().c_str(), "%d,%d", &p.x, &p.y) != 2) {
                Usage();
                return std::nullopt;
            }
            o.probe = p;
        } else {
            Usage();
            return std::nullopt;
        }
    }
    // Each of the four programs is required, whatever else was asked for. A missing start-up build
    // is no error but switches callgrind off for the whole run, since the counts need such a build
    // of each program. The loop may change `o.callgrind` because the entries refer only to the
    // strings.
    for (const StartupProgram& p : StartupPrograms(o)) {
        if (p.exe.empty()) {
            Usage();
            return std::nullopt;
        }
        if (p.startupExe.empty())
            o.callgrind = false;
    }
    return o;
}
