#pragma once
// The driver's command line: which programs it measures, and how long and how closely.

#include <array>
#include <optional>
#include <string>

#include "PanelPoints.h"

using namespace panelpoints; // the driver names the window's places, and their point type, alone

struct Options {
    std::string program;           // the program as shipped
    std::string floor;             // the widget floor: a window, one label, the program's style
    std::string labelFloor;        // the simplest window that shows a text: one top-level label
    std::string textFloor;         // the program's first frame, painted by one plain Qt widget
    std::string programStartup;    // the program, ending after its first frame (for callgrind)
    std::string floorStartup;      // the widget floor, likewise
    std::string labelFloorStartup; // the label floor, likewise
    std::string textFloorStartup;  // the text floor, likewise
    std::string interactions;      // counts each interaction's instructions on the offscreen platform
    std::string floorCounts;       // counts the widget floor recolouring N labels, likewise
    std::string programB;          // a second build of the program, paired with the first
    std::string workDir = "/tmp";
    // Start-ups of each. One start-up varies by a quarter either way on these machines, so the
    // medians' ratio needs many: between runs of the driver it moved from 1.01 to 1.19 with 21 of
    // each, from 1.07 to 1.16 with 61; the within-round ratios over 101 hold to about 0.01.
    int runs = 101;
    int reps = 9;     // repetitions of each interaction
    int quietMs = 80; // no damage for this long ends a repaint
    bool ownDisplay = false;
    bool pin = true; // the driver, and the programs with their Xvfb, on processors of their own
    bool callgrind = true;
    bool details = false;       // print every damaged rectangle
    bool trace = false;         // print the wall-clock time of every input and damage report
    std::string only;           // run only the interactions whose name contains this
    std::optional<Point> probe; // only click the program's window here, again and again
};

// One program whose start-up is measured: its name in the tables and files, the program, and the
// same program ending right after its first frame.
struct StartupProgram {
    const char* name;
    const char* file;
    const std::string& exe;
    const std::string& startupExe;
};

// The program, then its floors, in the order the tables show them.
inline constexpr std::size_t kStartupPrograms = 4;
std::array<StartupProgram, kStartupPrograms> StartupPrograms(const Options& o);

std::optional<Options> ParseOptions(int argc, char** argv);
