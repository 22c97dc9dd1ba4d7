/*
 * Runs programs under valgrind's callgrind tool and prints tables of instruction counts instead of
 * times. Each run leaves profile files at its output path; ReadDump takes a name and a total out
 * of one, and the two public functions build their tables from those. Old profiles are removed
 * before a run starts, since a leftover file would pass for a new result. The start-up table uses
 * one total per program, while the interaction table divides each named dump by its units and sets
 * it beside a floor run.
 */
#include "Callgrind.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <vector>

#include "Cores.h"
#include "Damage.h"
#include "Interactions.h"
#include "Process.h"
#include "Stats.h"

namespace {

// One profile file: the name the program gave its dump (empty for the final one) and its total.
struct Dump {
    std::string name;
    long long total = 0;
};

// Gives nothing when the file cannot be opened or holds neither a totals nor a summary line, so a
// cut-off profile is not taken for a count of zero.
std::optional<Dump> ReadDump(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    Dump d;
    const std::string trigger = "desc: Trigger: Client Request: ";
    std::string line;
    while (std::getline(in, line)) {
        // The name has to come before the totals in the file, because the first totals or summary
        // line ends the reading.
        if (line.rfind(trigger, 0) == 0)
            d.name = line.substr(trigger.size());
        for (const char* key : {"totals:", "summary:"}) {
            if (line.rfind(key, 0) == 0) {
                // Skips the key and lets atoll pass over the blanks: "totals: 12345" gives 12345.
                // If several event columns follow, only the first is read.
                d.total = std::atoll(line.c_str() + std::strlen(key));
                return d;
            }
        }
    }
    return std::nullopt;
}

// Total instructions of the first dump (start-up up to the first frame), or of the whole run when
// the program made no dump of its own.
std::optional<long long> CallgrindTotal(const std::string& base) {
    // The numbered dump is tried first, since base alone would hold only what ran after it; base
    // is the fallback for a program that made no dump.
    for (const std::string& path : {base + ".1", base})
        if (const auto d = ReadDump(path))
            return d->total;
    return std::nullopt;
}

// The counts of a scripted run: each dump named "name|units" holds the instructions of that many
// units (repetitions or pointer steps) of one thing; the others (warm-up rounds) are left out.
using Counts = std::vector<std::pair<std::string, double>>; // per unit, in the order dumped

// Reads base.1, base.2 and so on until a number has no readable profile, so a gap in the numbering
// ends the list. A dump named "drag|20" with a total of 4000000 becomes "drag" at 200000 per unit.
Counts UnitCounts(const std::string& base) {
    Counts out;
    for (int n = 1;; ++n) {
        const auto d = ReadDump(base + "." + std::to_string(n));
        if (!d)
            break;
        // Splits at the last bar, so the name itself may contain one.
        const auto bar = d->name.rfind('|');
        if (bar == std::string::npos)
            continue;
        const int units = std::atoi(d->name.c_str() + bar + 1);
        // Text that is no number gives 0 from atoi; the test drops such a dump and keeps the
        // division from being by zero.
        if (units > 0)
            out.emplace_back(d->name.substr(0, bar), static_cast<double>(d->total) / units);
    }
    return out;
}

// The pointer leads into counts and holds only while that vector lives unchanged. With duplicate
// names the first one wins.
const double* Find(const Counts& counts, const std::string& name) {
    for (const auto& [n, perUnit] : counts)
        if (n == name)
            return &perUnit;
    return nullptr;
}

// The dumps of an earlier run, numbered from 1, would be read as this run's.
void RemoveProfiles(const std::string& out) {
    for (int n = 1; std::remove((out + "." + std::to_string(n)).c_str()) == 0; ++n) {
    }
    std::remove(out.c_str());
}

// A scripted program under callgrind, counting only what it asks for.
struct ScriptRun {
    std::string out;
    xsupport::Process process;
    // The raw wait status; stays empty when the program was not running or had to be stopped at
    // the time limit.
    std::optional<int> status;
};

// Callgrind runs side by side, on every processor the driver was given, not the measured ones.
xsupport::Process::Setup SideBySide(xsupport::Process::Setup setup) {
    // Replaces the measured programs' processors that Logged() filled in.
    setup.cpus = AllowedCores();
    return setup;
}

// Returns without waiting, so that several scripts can run at once. A failed start is not reported
// here; it shows later as a process that is not running.
void StartScript(ScriptRun& r, const std::string& exe, const std::vector<std::string>& args,
                 const std::string& workDir) {
    RemoveProfiles(r.out);
    // With --collect-atstart=no nothing is counted until the program itself switches collection
    // on. What follows exe goes to the program, not to valgrind.
    std::vector<std::string> all{"--tool=callgrind", "--collect-atstart=no", "--callgrind-out-file=" + r.out,
                                 exe};
    all.insert(all.end(), args.begin(), args.end());
    std::string error;
    r.process.Start("valgrind", all,
                    SideBySide(Logged({"QT_QPA_PLATFORM=offscreen"}, workDir + "/callgrind.log")), &error);
}

// An empty status, an end by a signal and a non-zero exit code all count as failure.
bool Succeeded(const std::optional<int>& status) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

} // namespace

void CountStartups(const Options& o, const std::string& display) {
    std::printf("\nInstructions to the first frame (valgrind --tool=callgrind of mivelo_bench_startup,\n"
                "mivelo_floor_startup, mivelo_label_floor_startup and mivelo_text_floor_startup)\n");
    std::fflush(stdout);
    struct Run {
        const char* name;
        std::string exe, out;
        xsupport::Process process;
    };
    std::vector<Run> runs;
    for (const StartupProgram& p : StartupPrograms(o))
        runs.push_back({p.name, p.startupExe, o.workDir + "/callgrind." + p.file + ".out", {}});
    // All runs are started before any is waited for. They may compete for processors because
    // instructions are counted, not time.
    for (Run& r : runs) {
        // These are the two files CallgrindTotal looks at.
        std::remove(r.out.c_str());
        std::remove((r.out + ".1").c_str());
        std::string error;
        r.process.Start("valgrind", {"--tool=callgrind", "--callgrind-out-file=" + r.out, r.exe},
                        SideBySide(Logged(ProgramEnv(display), o.workDir + "/callgrind.log")), &error);
    }
    for (Run& r : runs)
        if (!r.process.Wait(std::chrono::seconds(180)))
            r.process.Stop(std::chrono::seconds(2));
    // Filled in the order of runs, so totals[i] belongs to runs[i]. One missing total gives up the
    // whole table, as the ratios need them all.
    std::vector<long long> totals;
    for (const Run& r : runs) {
        const auto total = CallgrindTotal(r.out);
        if (!total) {
            std::printf("  callgrind gave no totals (see %s/callgrind.log)\n", o.workDir.c_str());
            return;
        }
        totals.push_back(*total);
    }
    std::printf("  %-4s", "");
    for (const Run& r : runs)
        std::printf(" %-13s", r.name);
    // Run 0 is the program and the rest are its floors. "mivelo/" and 11 characters make the 18 of
    // the ratio column below; totals of 300 and 200 million would show 1.500 there.
    for (std::size_t f = 1; f < runs.size(); ++f)
        std::printf(" mivelo/%-11s", runs[f].name);
    std::printf("\n  %-4s", "Ir");
    for (const long long t : totals)
        std::printf(" %-13lld", t);
    for (std::size_t f = 1; f < runs.size(); ++f)
        std::printf(" %-18s",
                    Fixed(static_cast<double>(totals[0]) / static_cast<double>(totals[f]), 3).c_str());
    std::printf("\n  (profiles:");
    for (const Run& r : runs)
        std::printf(" %s.1", r.out.c_str());
    std::printf("; callgrind_annotate shows where they go)\n");
}

void CountInteractions(const Options& o) {
    std::printf(
        "\nInstructions of each interaction (valgrind --tool=callgrind of mivelo_bench_interactions,\n"
        "Qt's offscreen platform: the program's own handling and painting, without the X server),\n"
        "beside the floor recolouring as many labels as the interaction repaints controls\n"
        "(mivelo_floor_counts, likewise)\n");
    std::fflush(stdout);
    const std::vector<Interaction> list = Interactions();
    // The set drops repeats, so the floor counts each number of labels once: interactions with 3,
    // 5 and 3 controls give the arguments 3 and 5.
    std::set<int> labelCounts;
    for (const Interaction& in : list)
        labelCounts.insert(in.Controls());
    std::vector<std::string> labelArgs;
    for (const int n : labelCounts)
        labelArgs.push_back(std::to_string(n));

    ScriptRun program{o.workDir + "/callgrind.interactions.out", {}, {}};
    ScriptRun floor{o.workDir + "/callgrind.floor-labels.out", {}, {}};
    StartScript(program, o.interactions, {}, o.workDir);
    // The floor is optional; without it its columns stay blank.
    if (!o.floorCounts.empty())
        StartScript(floor, o.floorCounts, labelArgs, o.workDir);
    // Both scripts are already running, so waiting for one after the other does not make them take
    // turns.
    for (ScriptRun* r : {&program, &floor}) {
        if (!r->process.Running())
            continue;
        r->status = r->process.Wait(std::chrono::seconds(300));
        if (!r->status)
            r->process.Stop(std::chrono::seconds(2));
    }
    const Counts counts = UnitCounts(program.out);
    // Every share in the /full column is divided by this count, so the table cannot be made
    // without it.
    const double* full = Find(counts, "full repaint");
    if (!Succeeded(program.status) || full == nullptr) {
        std::printf("  the counting run failed (see %s/callgrind.log)\n", o.workDir.c_str());
        return;
    }
    // A failed floor run costs only the floor columns, not the table.
    const Counts floorCounts = Succeeded(floor.status) ? UnitCounts(floor.out) : Counts{};
    std::printf("  %-22s %12s %7s %9s %12s %7s\n", "", "Ir", "/full", "controls", "floor Ir", "/floor");
    for (const auto& [name, perUnit] : counts) {
        // Kept for the last line of the table, where it stands as 1.000.
        if (name == "full repaint")
            continue;
        // Dumps are matched to interactions by their counted name; one without a match is still
        // printed, with the controls and floor columns blank.
        const auto in =
            std::find_if(list.begin(), list.end(), [&](const Interaction& i) { return i.counted == name; });
        std::string controls, floorIr, ratio;
        if (in != list.end()) {
            controls = std::to_string(in->Controls());
            // The floor's dumps are looked up as "labels N". For 3 controls at 600000 instructions
            // against "labels 3" at 400000, the ratio is 1.50.
            if (const double* f = Find(floorCounts, "labels " + controls)) {
                floorIr = Fixed(*f, 0);
                ratio = Fixed(perUnit / *f, 2);
            }
        }
        std::printf("  %-22s %12.0f %7s %9s %12s %7s\n", name.c_str(), perUnit,
                    Fixed(perUnit / *full, 3).c_str(), controls.c_str(), floorIr.c_str(), ratio.c_str());
    }
    std::printf("  %-22s %12.0f %7s\n", "full repaint", *full, "1.000");
    if (floorCounts.empty() && !o.floorCounts.empty())
        std::printf("  (the floor's counting run failed; see %s/callgrind.log)\n", o.workDir.c_str());
    std::printf(
        "  (each click or key: press and release; each drag step: one pointer event; full repaint:\n"
        "  a one-pixel resize, as above; floor: one click on a label, whose press recolours all N labels;\n"
        "  the panel drag repaints every control of the panel; every repetition checked afterwards;\n"
        "  profiles: %s.N, %s.N)\n",
        program.out.c_str(), floor.out.c_str());
}
