#include "Startup.h"

#include <array>
#include <cstdio>
#include <optional>
#include <sys/wait.h>
#include <vector>

#include "Memory.h"

namespace {

struct StartupSample {
    bool ok = false;
    bool late = false; // the window was already mapped when the driver saw it
    double mapMs = 0;
    double frameMs = 0;
    Memory memory;
};

StartupSample RunStartup(DamageWatch& watch, const std::string& exe, const std::string& display,
                         const std::string& log, const std::vector<std::string>& extraEnv = {}) {
    StartupSample s;
    std::vector<std::string> env = ProgramEnv(display);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    auto w = watch.Start(exe, env, log);
    if (!w)
        return s;
    s.ok = true;
    s.late = w->late;
    s.mapMs = Ms(w->mapped - w->start);
    s.frameMs = Ms(w->firstFrame - w->start);
    // "Once shown": after the first frame and whatever follows it right away.
    watch.WaitQuiet(*w, std::chrono::milliseconds(300), std::chrono::milliseconds(3000));
    s.memory = ReadMemory(w->process.Pid());
    watch.Finish(*w);
    return s;
}

// CPU time (user + system) of a run of a start-up executable, which ends after its first frame.
std::optional<double> RunStartupCpu(const std::string& exe, const std::string& display,
                                    const std::string& log) {
    xsupport::Process p;
    std::string error;
    if (!p.Start(exe, {}, Logged(ProgramEnv(display), log), &error))
        return std::nullopt;
    const auto status = p.Wait(std::chrono::seconds(20));
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(p.CpuTime()).count();
}

// The programs, in the order the columns show them: the program, then its floors.
constexpr std::size_t kPrograms = kStartupPrograms;
constexpr std::size_t kFloors = kPrograms - 1;

// The order of round i: four orders in turn in which each program starts once in each place and
// right after each of the others once.
std::array<int, kPrograms> Order(int i) {
    static constexpr std::array<std::array<int, kPrograms>, 4> orders{
        {{0, 1, 3, 2}, {1, 2, 0, 3}, {2, 3, 1, 0}, {3, 0, 2, 1}}};
    return orders[static_cast<std::size_t>(i % 4)];
}

struct Series {
    std::vector<double> frame, mapped, rss, priv, dirty, cpu;
};

} // namespace

bool MeasureStartups(DamageWatch& watch, const Options& o, const std::string& display,
                     const std::string& log) {
    const auto programs = StartupPrograms(o);

    // One unrecorded start of each first, so all find warm caches.
    for (const StartupProgram& p : programs)
        RunStartup(watch, p.exe, display, log);
    std::array<Series, kPrograms> series;
    std::array<std::vector<double>, kFloors> pairRatio;
    int late = 0, failed = 0;
    for (int i = 0; i < o.runs; ++i) {
        std::array<double, kPrograms> round{};
        for (const int which : Order(i)) {
            const StartupSample s =
                RunStartup(watch, programs[static_cast<std::size_t>(which)].exe, display, log);
            if (!s.ok) {
                ++failed;
                continue;
            }
            // A window mapped before its damage object existed may have drawn unseen; such a
            // start-up is left out.
            if (s.late) {
                ++late;
                continue;
            }
            Series& to = series[static_cast<std::size_t>(which)];
            round[static_cast<std::size_t>(which)] = s.frameMs;
            to.frame.push_back(s.frameMs);
            to.mapped.push_back(s.mapMs);
            to.rss.push_back(static_cast<double>(s.memory.rssKiB));
            to.priv.push_back(static_cast<double>(s.memory.privateKiB));
            to.dirty.push_back(static_cast<double>(s.memory.privateDirtyKiB));
        }
        for (std::size_t f = 0; f < kFloors; ++f)
            if (round[0] > 0 && round[f + 1] > 0)
                pairRatio[f].push_back(round[0] / round[f + 1]);
    }
    // CPU time of the start-up executables, alternating likewise: less sensitive than the wall
    // clock to what else the machine is doing.
    bool haveCpu = true;
    for (const StartupProgram& p : programs)
        haveCpu = haveCpu && !p.startupExe.empty();
    if (haveCpu)
        for (int i = 0; i < o.runs; ++i)
            for (const int which : Order(i))
                if (auto ms =
                        RunStartupCpu(programs[static_cast<std::size_t>(which)].startupExe, display, log))
                    series[static_cast<std::size_t>(which)].cpu.push_back(*ms);

    std::printf("\n%-31s", "Start-up (median, min-max)");
    for (const StartupProgram& p : programs)
        std::printf(" %-19s", p.name);
    for (std::size_t f = 1; f < kPrograms; ++f)
        std::printf(" mivelo/%-11s", programs[f].name);
    std::printf("\n");
    // One row: the medians, and the program's ratio to each floor with its target, if any.
    auto row = [&](const char* what, std::vector<double> Series::*of, int dec,
                   const std::array<double, kFloors>& targets) {
        std::array<Stats, kPrograms> st;
        for (std::size_t k = 0; k < kPrograms; ++k)
            st[k] = Summarise(series[k].*of);
        std::printf("  %-29s", what);
        for (const Stats& s : st)
            std::printf(" %-19s", Range(s, dec).c_str());
        for (std::size_t f = 0; f < kFloors; ++f) {
            const double b = st[f + 1].median;
            const double r = b > 0 ? st[0].median / b : 0;
            std::string t = Fixed(r, 3);
            if (targets[f] > 0)
                t += " <=" + Fixed(targets[f], 2) + " " + Verdict(r, targets[f]);
            std::printf(" %-18s", t.c_str());
        }
        std::printf("\n");
    };
    row("window mapped, ms", &Series::mapped, 1, {});
    row("first frame drawn, ms", &Series::frame, 1, {1.15, 1.00, 0});
    std::printf("  %-29s%*s", "  ratio within each round", static_cast<int>(kPrograms * 20), "");
    for (const auto& pairs : pairRatio) {
        const Stats s = Summarise(pairs);
        std::printf(" %-18s",
                    (Fixed(s.median, 3) + " (" + Fixed(s.min, 2) + "-" + Fixed(s.max, 2) + ")").c_str());
    }
    std::printf("\n");
    if (haveCpu)
        row("CPU, first frame and exit, ms", &Series::cpu, 1, {});
    row("Rss once shown, KiB", &Series::rss, 0, {});
    row("private once shown, KiB", &Series::priv, 0, {1.30, 1.05, 0});
    row("  of it dirty, KiB", &Series::dirty, 0, {});
    std::printf(
        "  (floor: a window with one child label in the Windows style; label floor: one top-level label\n"
        "  and nothing else, the simplest window that shows a text; text floor: one top-level widget\n"
        "  that paints the program's first frame itself, its texts in its faces and its button's bevel.\n"
        "  First frame: process start to the first damage report of the main window; memory from\n"
        "  smaps_rollup once the window is quiet, private = Private_Clean + Private_Dirty, the clean part\n"
        "  moving with whatever else maps the same files; CPU: user + system time of the *_startup\n"
        "  executables, which end right after their first frame; each round starts all four, the rounds\n"
        "  take four orders in turn, each program once in each place and once after each of the others)\n");
    if (late || failed)
        std::printf(
            "  (left out: %d start-ups that failed, %d whose window was mapped before the driver saw it)\n",
            failed, late);
    std::fflush(stdout);
    bool all = true;
    for (std::size_t k = 0; k < kPrograms; ++k)
        if (series[k].frame.empty()) {
            std::fprintf(stderr, "bench: %s never showed its window\n", programs[k].name);
            all = false;
        }
    return all;
}

bool MeasureScaledStartups(DamageWatch& watch, const Options& o, const std::string& display,
                           const std::string& log) {
    // The program and the label floor, each at 1x and at 2x, in the rounds' four orders.
    struct Run {
        const char* name;
        const std::string& exe;
        std::vector<std::string> env;
    };
    const std::array<Run, 4> runs{{{"mivelo 1x", o.program, {}},
                                   {"mivelo 2x", o.program, {"QT_SCALE_FACTOR=2"}},
                                   {"label floor 1x", o.labelFloor, {}},
                                   {"label floor 2x", o.labelFloor, {"QT_SCALE_FACTOR=2"}}}};
    for (const Run& r : runs)
        RunStartup(watch, r.exe, display, log, r.env);
    std::array<std::vector<double>, 4> frame, priv;
    int left = 0;
    for (int i = 0; i < o.runs; ++i)
        for (const int which : Order(i)) {
            const Run& r = runs[static_cast<std::size_t>(which)];
            const StartupSample s = RunStartup(watch, r.exe, display, log, r.env);
            if (!s.ok || s.late) {
                ++left;
                continue;
            }
            frame[static_cast<std::size_t>(which)].push_back(s.frameMs);
            priv[static_cast<std::size_t>(which)].push_back(static_cast<double>(s.memory.privateKiB));
        }
    std::printf("\n%-31s", "Start-up at 2x (QT_SCALE_FACTOR=2)");
    for (const Run& r : runs)
        std::printf(" %-19s", r.name);
    std::printf(" %-18s %-18s %-18s\n", "mivelo 2x/1x", "label 2x/1x", "mivelo/label 2x");
    auto row = [&](const char* what, const std::array<std::vector<double>, 4>& of, int dec) {
        std::array<Stats, 4> st;
        for (std::size_t k = 0; k < 4; ++k)
            st[k] = Summarise(of[k]);
        std::printf("  %-29s", what);
        for (const Stats& s : st)
            std::printf(" %-19s", Range(s, dec).c_str());
        auto ratio = [&](std::size_t a, std::size_t b) {
            return st[b].median > 0 ? st[a].median / st[b].median : 0;
        };
        std::printf(" %-18s %-18s %-18s\n", Fixed(ratio(1, 0), 3).c_str(), Fixed(ratio(3, 2), 3).c_str(),
                    Fixed(ratio(1, 3), 3).c_str());
    };
    row("first frame drawn, ms", frame, 1);
    row("private once shown, KiB", priv, 0);
    std::printf("  (the same measures as above; what the scale costs the program, 2x/1x, against what it\n"
                "  costs the simplest window that shows a text)\n");
    if (left)
        std::printf("  (left out: %d start-ups that failed or were mapped before the driver saw them)\n",
                    left);
    std::fflush(stdout);
    return !frame[1].empty() && !frame[3].empty();
}
