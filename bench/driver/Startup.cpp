/*
 * Starts the program and its floors again and again, samples each start and prints medians and
 * ratios as tables. RunStartup is the step the wall-clock and memory figures rest on: it starts
 * one executable through the DamageWatch, reads memory once the window is quiet and, on request,
 * hands over to FirstPress. The table functions make one unrecorded start of each executable, then
 * run rounds in changing order, sort the samples by program and pass them to Summarise. CPU time
 * comes from executables of its own, in a separate pass.
 */
#include "Startup.h"

#include <array>
#include <cstdio>
#include <optional>
#include <sys/wait.h>
#include <vector>

#include "Memory.h"

namespace {

// While ok is false the figures are all still 0, so callers check ok and late before they use any
// of them. Times are in milliseconds, mapMs and frameMs both counted from the start of the
// process.
struct StartupSample {
    bool ok = false;
    bool late = false; // the window was already mapped when the driver saw it
    double mapMs = 0;
    double frameMs = 0;
    double pressMs = 0; // press of Liga Seletor to the last repaint, the panel open; 0: not measured
    Memory memory;
};

// The first press of Liga Seletor once the window is quiet: press and release sent together, as a
// quick click, timed from the press to the last repaint before the quiet period; counted only when
// the panel's title bar is then on the screen.
double FirstPress(DamageWatch& watch, const Watched& w, int quietMs) {
    xsupport::XSession& x = watch.X();
    const auto area = x.Area(w.window);
    // A result of 0 stands for "not measured" whatever the reason: no window area, no repaint
    // after the press, no pixel read or one of another colour. Callers test for > 0.
    if (!area)
        return 0;
    const Point origin{area->x, area->y};
    // The pointer goes to the button first and the window is left to settle, so that repaints
    // caused by its arrival are over before the clock starts.
    x.MoveTo(origin + kLigaSeletor);
    watch.WaitQuiet(w, std::chrono::milliseconds(quietMs), std::chrono::milliseconds(3000));
    watch.Drain();
    const auto t0 = Clock::now();
    x.Press(1);
    x.Release(1);
    // The quiet wait itself is not part of the result, which uses the time of the last repaint:
    // with that repaint 45 ms after the press and quietMs at 200, the result is 45, not 245.
    const auto last = watch.WaitQuiet(w, std::chrono::milliseconds(quietMs), std::chrono::milliseconds(3000));
    // A single pixel decides whether the panel opened: the one at kPanelAt plus kInTitleBar from
    // the window's corner must have the title bar's colour exactly.
    const auto title =
        x.Grab({origin.x + kPanelAt.x + kInTitleBar.x, origin.y + kPanelAt.y + kInTitleBar.y, 1, 1});
    // The pointer away again, from where the next window comes up.
    x.MoveTo({1590, 990});
    if (!last || !title || title->At(0, 0) != xsupport::Rgb{0, 128, 128})
        return 0;
    return Ms(*last - t0);
}

StartupSample RunStartup(DamageWatch& watch, const std::string& exe, const std::string& display,
                         const std::string& log, const std::vector<std::string>& extraEnv = {},
                         int pressQuietMs = 0) {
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
    // Read before the press, so that the figure covers the first window alone and not the panel
    // that the press opens.
    s.memory = ReadMemory(w->process.Pid());
    if (pressQuietMs > 0)
        s.pressMs = FirstPress(watch, *w, pressQuietMs);
    // Comes last because both the memory reading and the press need the process alive.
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
    // The executable has to end by itself. One that is not over within 20 seconds, dies from a
    // signal or exits with another code than 0 gives no figure, since its CPU time would not be
    // that of a whole start-up.
    const auto status = p.Wait(std::chrono::seconds(20));
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    // Asked for only after the process has ended, so that the total is complete.
    return std::chrono::duration<double, std::milli>(p.CpuTime()).count();
}

// The programs, in the order the columns show them: the program, then its floors.
constexpr std::size_t kPrograms = kStartupPrograms;
// Program 0 is the program itself, so floor f is program f + 1, and index kFloors is the last
// program, the text floor.
constexpr std::size_t kFloors = kPrograms - 1;

// The order of round i: four orders in turn in which each program starts once in each place and
// right after each of the others once.
std::array<int, kPrograms> Order(int i) {
    // Round 0 gives 0, 1, 3, 2 and round 5 takes row 1: 1, 2, 0, 3. The balance is complete only
    // after a multiple of four rounds; with 10 runs, rows 0 and 1 are used three times, rows 2 and
    // 3 twice. The rows are written for four programs: with a larger kPrograms the entries not
    // given would be 0 and start program 0 again.
    static constexpr std::array<std::array<int, kPrograms>, 4> orders{
        {{0, 1, 3, 2}, {1, 2, 0, 3}, {2, 3, 1, 0}, {3, 0, 2, 1}}};
    return orders[static_cast<std::size_t>(i % 4)];
}

// The kept samples of one program, a vector for each figure. Two programs can have vectors of
// different length, since starts that fail are left out, so the same index need not mean the same
// round; ratios within a round are formed from values held for that round instead. MeasureBuilds
// leaves mapped, rss and cpu empty.
struct Series {
    std::vector<double> frame, mapped, rss, priv, dirty, cpu, press;
};

// The program's builds set against each other within rounds of their own, in alternating order.
void MeasureBuilds(DamageWatch& watch, const Options& o, const std::string& display, const std::string& log) {
    const std::array<const std::string*, 2> exes{&o.program, &o.programB};
    // Without these unrecorded starts the build that comes first would pay for cold caches in
    // round 0.
    for (const std::string* exe : exes)
        RunStartup(watch, *exe, display, log);
    std::array<Series, 2> series;
    std::vector<double> frame, priv, dirty, press;
    int left = 0;
    for (int i = 0; i < o.runs; ++i) {
        std::array<StartupSample, 2> round;
        for (std::size_t k = 0; k < 2; ++k) {
            // k is the place in the round and which is the build: round 0 starts build 0 then 1,
            // round 1 starts 1 then 0. Samples are stored under which, so round[0] is the first
            // build in either order.
            const std::size_t which = i % 2 ? 1 - k : k;
            round[which] = RunStartup(watch, *exes[which], display, log, {}, o.quietMs);
        }
        bool ok = true;
        for (std::size_t k = 0; k < 2; ++k) {
            const StartupSample& s = round[k];
            // One bad sample drops the whole round, since a ratio needs both sides. The tests for
            // > 0 also keep zero out of the divisors for the press and the private memory.
            ok = ok && s.ok && !s.late && s.pressMs > 0 && s.memory.privateKiB > 0;
        }
        if (!ok) {
            ++left;
            continue;
        }
        for (std::size_t k = 0; k < 2; ++k) {
            series[k].frame.push_back(round[k].frameMs);
            series[k].priv.push_back(static_cast<double>(round[k].memory.privateKiB));
            series[k].dirty.push_back(static_cast<double>(round[k].memory.privateDirtyKiB));
            series[k].press.push_back(round[k].pressMs);
        }
        // The second build over the first: 110 ms against 100 ms gives 1.1. As both starts lie
        // close together, a slow spell of the machine largely cancels out of the ratio.
        frame.push_back(round[1].frameMs / round[0].frameMs);
        priv.push_back(static_cast<double>(round[1].memory.privateKiB) /
                       static_cast<double>(round[0].memory.privateKiB));
        dirty.push_back(static_cast<double>(round[1].memory.privateDirtyKiB) /
                        static_cast<double>(round[0].memory.privateDirtyKiB));
        press.push_back(round[1].pressMs / round[0].pressMs);
    }
    std::printf("\n%-34s %-26s %-26s %s\n", "Two builds of mivelo (median [95%])", "mivelo", "mivelo B",
                "B/mivelo within rounds");
    // The pointer to member picks the same figure from both builds. The ratios are passed in
    // separately because the median of the rounds' ratios is not, in general, the quotient of the
    // two medians printed beside it.
    auto row = [&](const char* what, std::vector<double> Series::*of, const std::vector<double>& ratio,
                   int dec) {
        std::printf("  %-32s %-26s %-26s %s\n", what, Interval(Summarise(series[0].*of), dec).c_str(),
                    Interval(Summarise(series[1].*of), dec).c_str(), Interval(Summarise(ratio), 3).c_str());
    };
    row("first frame drawn, ms", &Series::frame, frame, 1);
    row("private once shown, KiB", &Series::priv, priv, 0);
    row("  of it dirty, KiB", &Series::dirty, dirty, 0);
    row("first press of Liga Seletor, ms", &Series::press, press, 1);
    std::printf(
        "  (mivelo B: %s; %d rounds, the two in alternating order; a ratio whose interval leaves out\n"
        "  1.000 is a difference above the spread of the pairing)\n",
        o.programB.c_str(), static_cast<int>(frame.size()));
    if (left)
        std::printf(
            "  (left out: %d rounds in which a start-up failed, came up unseen or its press did not open\n"
            "  the panel)\n",
            left);
    std::fflush(stdout);
}

} // namespace

bool MeasureStartups(DamageWatch& watch, const Options& o, const std::string& display, const std::string& log,
                     Headline* headline) {
    const auto programs = StartupPrograms(o);

    // One unrecorded start of each first, so all find warm caches.
    for (const StartupProgram& p : programs)
        RunStartup(watch, p.exe, display, log);
    std::array<Series, kPrograms> series;
    std::array<std::vector<double>, kFloors> pairRatio;
    std::vector<double> privRatio, dirtyRatio; // mivelo's private memory over the text floor's, within rounds
    // late and failed count starts of any program, unopened only presses in program 0.
    int late = 0, failed = 0, unopened = 0;
    for (int i = 0; i < o.runs; ++i) {
        // A 0 marks a program without a usable start in this round. The arrays are new in each
        // round, so a value from an earlier one can't be paired with a later one.
        std::array<double, kPrograms> round{}, roundPriv{}, roundDirty{};
        for (const int which : Order(i)) {
            const StartupSample s = RunStartup(watch, programs[static_cast<std::size_t>(which)].exe, display,
                                               log, {}, which == 0 ? o.quietMs : 0);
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
            roundPriv[static_cast<std::size_t>(which)] = static_cast<double>(s.memory.privateKiB);
            roundDirty[static_cast<std::size_t>(which)] = static_cast<double>(s.memory.privateDirtyKiB);
            // A press that did not open the panel costs only the press figure; the frame time and
            // the memory were taken before it and still count.
            if (which == 0 && s.pressMs > 0)
                to.press.push_back(s.pressMs);
            else if (which == 0)
                ++unopened;
            to.frame.push_back(s.frameMs);
            to.mapped.push_back(s.mapMs);
            to.rss.push_back(static_cast<double>(s.memory.rssKiB));
            to.priv.push_back(static_cast<double>(s.memory.privateKiB));
            to.dirty.push_back(static_cast<double>(s.memory.privateDirtyKiB));
        }
        // Each floor is paired on its own, so a failed start of one floor still leaves this
        // round's ratios to the others. A failed start of program 0 leaves none.
        for (std::size_t f = 0; f < kFloors; ++f)
            if (round[0] > 0 && round[f + 1] > 0)
                pairRatio[f].push_back(round[0] / round[f + 1]);
        // Memory is paired with the last floor only, and a round in which either reading is 0 is
        // skipped.
        if (round[0] > 0 && round[kFloors] > 0 && roundPriv[0] > 0 && roundPriv[kFloors] > 0)
            privRatio.push_back(roundPriv[0] / roundPriv[kFloors]);
        if (round[0] > 0 && round[kFloors] > 0 && roundDirty[0] > 0 && roundDirty[kFloors] > 0)
            dirtyRatio.push_back(roundDirty[0] / roundDirty[kFloors]);
    }
    // headline must point to an object, as it is written without a test. If no round gave a ratio,
    // Summarise gets an empty list and the figure stays at zero.
    headline->frame = Summarise(pairRatio[kFloors - 1]);
    headline->privateMemory = Summarise(privRatio);
    headline->privateDirty = Summarise(dirtyRatio);
    headline->press = Summarise(series[0].press);
    // CPU time of the start-up executables, alternating likewise: less sensitive than the wall
    // clock to what else the machine is doing.
    bool haveCpu = true;
    // One program without a start-up executable turns off the whole CPU pass and its row, so the
    // row covers all programs or is not printed.
    for (const StartupProgram& p : programs)
        haveCpu = haveCpu && !p.startupExe.empty();
    // These runs are not paired, and one that fails is left out without being counted in failed.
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
            // This ratio sets the medians over all rounds against each other, unlike the intervals
            // printed under some rows, which come from ratios within rounds.
            const double b = st[f + 1].median;
            const double r = b > 0 ? st[0].median / b : 0;
            std::string t = Fixed(r, 3);
            // A target of 0 means there is none. The verdict takes the unrounded ratio, so 1.1504
            // against 1.15 prints as 1.150 and is still MISSED.
            if (targets[f] > 0)
                t += " <=" + Fixed(targets[f], 2) + " " + Verdict(r, targets[f]);
            std::printf(" %-18s", t.c_str());
        }
        std::printf("\n");
    };
    row("window mapped, ms", &Series::mapped, 1, {});
    // Targets go by floor: at most 1.15 times the first, 1.00 times the second, none for the last.
    row("first frame drawn, ms", &Series::frame, 1, {1.15, 1.00, 0});
    // The padded empty string steps over the medians, 20 characters for each program (a space and
    // 19 more), so 80 for four, and the intervals land under the ratio columns.
    std::printf("  %-29s%*s", "  ratio within each round", static_cast<int>(kPrograms * 20), "");
    for (const auto& pairs : pairRatio) {
        const Stats s = Summarise(pairs);
        std::printf(" %-18s", Interval(s, 3).c_str());
    }
    std::printf("\n");
    if (haveCpu)
        row("CPU, first frame and exit, ms", &Series::cpu, 1, {});
    row("Rss once shown, KiB", &Series::rss, 0, {});
    row("private once shown, KiB", &Series::priv, 0, {1.30, 1.05, 0});
    // Skips two ratio columns of 19 characters as well, 80 + 38 = 118, which puts the one interval
    // under the last floor, the one it was measured against.
    std::printf("  %-29s%*s", "  ratio within each round", static_cast<int>(kPrograms * 20 + 2 * 19), "");
    std::printf(" %-18s\n", Interval(headline->privateMemory, 3).c_str());
    row("  of it dirty, KiB", &Series::dirty, 0, {});
    std::printf("  %-29s%*s", "  ratio within each round", static_cast<int>(kPrograms * 20 + 2 * 19), "");
    std::printf(" %-18s\n", Interval(headline->privateDirty, 3).c_str());
    {
        const Stats p = Summarise(series[0].press);
        std::printf("  %-29s %-19s\n", "first press Liga Seletor, ms", Range(p, 1).c_str());
        std::printf("  %-29s %-19s\n", "  median [95% interval]", Interval(p, 1).c_str());
    }
    std::printf(
        "  (floor: a window with one child label in the Windows style; label floor: one top-level label\n"
        "  and nothing else, the simplest window that shows a text; text floor: one top-level widget\n"
        "  that paints the program's first frame itself, its texts in its faces and its button's bevel.\n"
        "  First frame: process start to the first damage report of the main window; memory from\n"
        "  smaps_rollup once the window is quiet, private = Private_Clean + Private_Dirty, the clean part\n"
        "  moving with whatever else maps the same files; CPU: user + system time of the *_startup\n"
        "  executables, which end right after their first frame; each round starts all four, the rounds\n"
        "  take four orders in turn, each program once in each place and once after each of the others;\n"
        "  ratio within each round: median [95%% interval of the median]; first press: once mivelo is\n"
        "  quiet, a click on Liga Seletor, from the press to the last repaint, the panel then open)\n");
    if (late || failed)
        std::printf(
            "  (left out: %d start-ups that failed, %d whose window was mapped before the driver saw it)\n",
            failed, late);
    if (unopened)
        std::printf("  (left out: %d presses of Liga Seletor after which the panel was not on the screen)\n",
                    unopened);
    // Pushes the finished table out before the build comparison starts its own long series of
    // rounds.
    std::fflush(stdout);
    if (!o.programB.empty())
        MeasureBuilds(watch, o, display, log);
    bool all = true;
    // Success takes one recorded start of each program. Failed, late and warm-up starts do not
    // count, so with o.runs at 0 the result is false.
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
        // Refers to a string in the caller's Options and holds no copy, so a Run must not outlive
        // o.
        const std::string& exe;
        std::vector<std::string> env;
    };
    // The positions matter: Order yields them as 0 to 3, and the ratios in row below name them by
    // number.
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
            // Starts are dropped singly here, not by round, so the four series can differ in
            // length; only their medians are compared.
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
        // With medians of 100 and 150 for mivelo and 100 and 120 for the label floor, the columns
        // read 1.500, 1.200 and 150 / 120 = 1.250. A divisor of 0, as from an empty series, gives
        // 0.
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
    // Only the two series at 2x decide the result; an empty one at 1x shows as zeros in the table.
    return !frame[1].empty() && !frame[3].empty();
}
