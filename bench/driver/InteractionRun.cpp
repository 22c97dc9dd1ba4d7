#include "InteractionRun.h"

#include <algorithm>
#include <cstdio>

#include "Interactions.h"

namespace {

// The most controls that one of the interactions changes.
int BusiestInteractionControls(const std::vector<Interaction>& list) {
    std::size_t most = 1;
    for (const Interaction& in : list)
        most = std::max(most, in.changed.size());
    return static_cast<int>(most);
}

struct FloorPress {
    std::vector<double> times; // of the presses that recoloured every label
    long px = 0;               // repainted by one of them
};

// Presses on the floor's first label, with the floor showing `labels` labels; a press counts only
// when it recoloured the labels and repainted `labels` times what one label takes (`onePx`; 0 when
// that is what is being measured).
FloorPress MeasureFloorPress(DamageWatch& watch, const Options& o, const std::string& display,
                             const std::string& log, int labels, long onePx) {
    FloorPress result;
    Session f(watch, o);
    std::string error;
    if (!f.Start(o.floor, display, log, &error, {"MIVELO_FLOOR_LABELS=" + std::to_string(labels)}))
        return result;
    f.MoveToClient(kFloorLabel);
    f.Quiet();
    for (int i = -1; i < 2 * o.reps; ++i) {
        const Measure press = f.Act([&] { f.Button(true); });
        f.Act([&] { f.Button(false); }, false);
        const long px = press.pixels.Count();
        if (i >= 0 && press.repainted && press.changed.Count() > 0 && (onePx == 0 || px == labels * onePx)) {
            result.times.push_back(press.ms);
            result.px = px;
        }
    }
    return result;
}

struct Result {
    std::vector<double> times, firsts;       // per repetition (slowest event) or per drag step
    std::vector<long> unionPx;               // per repetition
    std::optional<PixelSet> pixels, changed; // the first recorded repetition's
    std::vector<Measure> firstEvents;        // and its input events
    int checksOk = 0, checksDone = 0;
};

struct Rounds {
    std::vector<Result> results; // one per interaction
    std::vector<double> fullResize, fullResizeFirst, fullExpose;
    long fullResizePx = 0, fullExposePx = 0;
};

// Any program: clicks at one point of its window, each event measured on its own.
void Probe(Session& s, Point at, int reps) {
    std::vector<double> press, release;
    long px = 0;
    s.MoveToClient(at);
    s.Quiet();
    for (int i = 0; i < 10 * reps; ++i) {
        const auto m = MeasuredClick(s);
        if (m[0].repainted)
            press.push_back(m[0].ms);
        if (m[1].repainted)
            release.push_back(m[1].ms);
        px = m[0].pixels.Count() + m[1].pixels.Count();
    }
    const auto [grow, back] = FullRepaint(s);
    std::printf("probe at %d,%d: press %s ms (n=%d), release %s ms (n=%d), %ld px; resize %.2f / %.2f ms\n",
                at.x, at.y, Range(Summarise(press), 2).c_str(), static_cast<int>(press.size()),
                Range(Summarise(release), 2).c_str(), static_cast<int>(release.size()), px, grow.ms, back.ms);
}

// The interactions' rounds, each followed by a full repaint and an uncover.
Rounds RunRounds(Session& s, const Options& o, const std::vector<Interaction>& list) {
    Rounds out;
    out.results.resize(list.size());

    // Round -1 is not recorded: it brings every control into the state the recorded rounds start
    // from (the focus where the last interaction leaves it, caches filled).
    for (int rep = -1; rep < o.reps; ++rep) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Interaction& in = list[i];
            Result& r = out.results[i];
            in.setup(s);
            if (o.trace)
                std::printf("[trace] %.6f begin %s\n", WallNow(), in.name.c_str());
            std::vector<Measure> got = in.act(s);
            if (rep < 0)
                continue;
            PixelSet u(s.Width(), s.Height());
            PixelSet changed(s.Width(), s.Height());
            const Measure* slowest = nullptr;
            for (const Measure& m : got) {
                u.Add(m.pixels);
                changed.Add(m.changed);
                if (!m.repainted)
                    continue;
                if (in.perStep) {
                    r.times.push_back(m.ms);
                    r.firsts.push_back(m.firstMs);
                } else if (!slowest || m.ms > slowest->ms) {
                    slowest = &m;
                }
            }
            if (slowest) {
                r.times.push_back(slowest->ms);
                r.firsts.push_back(slowest->firstMs);
            }
            r.unionPx.push_back(u.Count());
            if (!r.pixels) {
                r.pixels = u;
                r.changed = changed;
                r.firstEvents = got;
            }
            ++r.checksDone;
            if (in.ink) {
                if (PanelPixel(s, kInkInside) == in.ink)
                    ++r.checksOk;
            } else if (!in.dragPanel) {
                const auto c = PanelPixel(s, kInkInside);
                if (c && *c != xsupport::Rgb{0, 0, 0})
                    ++r.checksOk;
            } else {
                const auto t = PanelPixel(s, kInTitleBar);
                if (t && t->g == 128)
                    ++r.checksOk;
            }
        }
        if (o.trace)
            std::printf("[trace] %.6f begin full repaint\n", WallNow());
        const auto [grow, back] = FullRepaint(s);
        if (rep < 0)
            continue;
        for (const Measure* m : {&grow, &back})
            if (m->repainted) {
                out.fullResize.push_back(m->ms);
                out.fullResizeFirst.push_back(m->firstMs);
            }
        out.fullResizePx = back.pixels.Count();
        // For comparison: covered and uncovered, which the toolkit answers from its backing store.
        const auto cover = s.Cover();
        s.Quiet();
        const Measure exposed = s.Act([&] { s.Uncover(cover); }, false);
        if (exposed.repainted)
            out.fullExpose.push_back(exposed.ms);
        out.fullExposePx = exposed.pixels.Count();
    }
    return out;
}

} // namespace

std::optional<int> MeasureInteractions(DamageWatch& watch, const Options& o, const std::string& display,
                                       const std::string& log) {
    // ---- The floor's answer to a press on its label, which only recolours the label: what the
    // toolkit and the X server take for the smallest repaint that input can cause. And the same
    // with as many labels recoloured at once as the busiest interaction changes controls.
    std::vector<Interaction> list = Interactions();
    FloorPress floorPress, floorPressMany;
    const int manyLabels = BusiestInteractionControls(list);
    if (!o.probe) {
        floorPress = MeasureFloorPress(watch, o, display, log, 1, 0);
        if (!floorPress.times.empty())
            floorPressMany = MeasureFloorPress(watch, o, display, log, manyLabels, floorPress.px);
    }

    // ---- The text floor stands for the program's first frame only while it draws exactly the
    // pixels of the program's window as it comes up; the two are compared one after the other.
    std::string error;
    std::optional<xsupport::Picture> textFloor;
    if (!o.probe) {
        Session f(watch, o);
        if (f.Start(o.textFloor, display, log, &error)) {
            textFloor = f.Image();
            f.Snapshot(o.workDir + "/text-floor.ppm");
        }
    }

    // ---- Interaction
    Session s(watch, o);
    if (!s.Start(o.program, display, log, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return std::nullopt;
    }
    if (o.probe) {
        Probe(s, *o.probe, o.reps);
        return 0;
    }
    const auto firstFrame = s.Image();
    s.Snapshot(o.workDir + "/first-frame.ppm");
    const bool textFloorSame = textFloor && firstFrame && *textFloor == *firstFrame;
    s.MoveToClient(kLigaSeletor);
    s.Quiet();
    s.Click();
    s.Quiet();
    const auto teal = PanelPixel(s, kInTitleBar);
    if (teal != xsupport::Rgb{0, 128, 128}) {
        std::fprintf(stderr, "the selector panel did not open (title bar not teal)\n");
        s.Snapshot(o.workDir + "/panel-not-open.ppm");
        return std::nullopt;
    }
    s.Snapshot(o.workDir + "/panel-open.ppm");

    if (!o.only.empty())
        std::erase_if(list, [&](const Interaction& in) { return in.name.find(o.only) == std::string::npos; });
    const Rounds rounds = RunRounds(s, o, list);
    const std::vector<Result>& results = rounds.results;
    s.Snapshot(o.workDir + "/after-interactions.ppm");

    const Stats full = Summarise(rounds.fullResize);
    const auto shareOfFull = [&](double ms) { return full.median > 0 ? ms / full.median : 0; };
    const Stats fullFirst = Summarise(rounds.fullResizeFirst);
    const Stats expose = Summarise(rounds.fullExpose);
    std::printf("\nThe text floor draws the program's window as it comes up, pixel for pixel: %s\n",
                textFloorSame ? "met" : "MISSED (see text-floor.ppm and first-frame.ppm)");
    std::printf("\nInteraction (selector panel open; window %dx%d = %d px)\n", s.Width(), s.Height(),
                s.Width() * s.Height());
    std::printf(
        "  reference, full repaint by resize: %s ms, first repaint after %s ms, %ld px repainted (n=%d)\n",
        Range(full, 2).c_str(), Fixed(fullFirst.median, 2).c_str(), rounds.fullResizePx, full.n);
    std::printf("  for comparison, uncover (blit from the backing store): %s ms, %ld px (n=%d)\n",
                Range(expose, 2).c_str(), rounds.fullExposePx, expose.n);
    if (!floorPress.times.empty()) {
        const Stats fp = Summarise(floorPress.times);
        std::printf(
            "  for comparison, the floor recolouring its one label on a press: %s ms, %ld px (n=%d),\n"
            "    %s of the full repaint above\n",
            Range(fp, 2).c_str(), floorPress.px, fp.n, Fixed(shareOfFull(fp.median), 2).c_str());
        if (!floorPressMany.times.empty()) {
            const Stats fm = Summarise(floorPressMany.times);
            std::printf(
                "  and recolouring %d labels at once, as many controls as the busiest interaction changes:\n"
                "    %s ms, %ld px (n=%d), %s of the full repaint above\n",
                manyLabels, Range(fm, 2).c_str(), floorPressMany.px, fm.n,
                Fixed(shareOfFull(fm.median), 2).c_str());
        } else {
            std::printf("  (the floor with %d labels did not repaint all of them on a press; left out)\n",
                        manyLabels);
        }
    }
    std::printf("\n  %-22s %9s %9s %9s %7s  %-22s %5s %6s  %-6s %-6s %s\n", "interaction", "repainted",
                "changed", "controls", "extra", "time ms (median, min-max)", "/full", "1st ms", "pixels",
                "time", "check");
    std::printf("  %-22s %9s %9s %9s %7s  %-22s %5s %6s  %-6s %-6s %s\n", "", "px", "px", "px", "px", "", "",
                "", "", "<=0.5", "");
    std::vector<std::string> notes;
    // Repaints outside the changed controls and wrong results repeat exactly, unlike the times: a
    // run that finds any ends with an error once the table is out.
    int faults = textFloorSame ? 0 : 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Interaction& in = list[i];
        const Result& r = results[i];
        const Stats t = Summarise(r.times);
        const Stats first = Summarise(r.firsts);
        const PixelSet expected = ExpectedMask(in, s.Width(), s.Height());
        const PixelSet& got = *r.pixels;
        const long extra = got.CountOutside(expected);
        const auto [lo, hi] = std::minmax_element(r.unionPx.begin(), r.unionPx.end());
        std::string px = std::to_string(got.Count());
        if (*lo != *hi)
            px += " (" + std::to_string(*lo) + "-" + std::to_string(*hi) + ")";
        const double ratio = shareOfFull(t.median);
        std::printf("  %-22s %9s %9ld %9ld %7ld  %-22s %5s %6s  %-6s %-6s %d/%d\n", in.name.c_str(),
                    px.c_str(), r.changed->Count(), expected.Count(), extra, Range(t, 2).c_str(),
                    Fixed(ratio, 2).c_str(), Fixed(first.median, 2).c_str(), extra == 0 ? "met" : "MISSED",
                    Verdict(ratio, 0.5).c_str(), r.checksOk, r.checksDone);
        if (extra > 0 || r.checksOk != r.checksDone)
            ++faults;
        if (extra > 0)
            notes.push_back(in.name + ": " + std::to_string(extra) + " px outside the changed controls, in " +
                            Attribute(got, expected, *r.changed));
        if (o.details || extra > 0)
            for (const Measure& m : r.firstEvents)
                if (m.repainted && (o.details || m.pixels.CountOutside(expected) > 0))
                    notes.push_back("    " + (o.details ? in.name + ", " : std::string()) + m.label + " (" +
                                    Fixed(m.ms, 2) + " ms), rectangles WxH+X+Y: " + RectList(m.rects));
    }
    std::printf("\n  What each interaction changes, and the controls counted as changing:\n");
    for (const Interaction& in : list) {
        std::string names;
        for (const std::string& n : in.changed)
            names += (names.empty() ? "" : " ") + n;
        if (in.dragPanel)
            names = "the panel's old and new places";
        std::printf("    %-22s %s: %s\n", in.name.c_str(), in.why.c_str(), names.c_str());
    }
    std::printf(
        "\n  repainted: union of the damage reported from each input event to the quiet period after it;\n"
        "  changed: pixels whose colour differs afterwards; controls: area of the controls above; extra:\n"
        "  repainted outside them; time: input event to the last repaint before the quiet period, for a\n"
        "  click or key its slower event (press and release are sent apart, each after the quiet\n"
        "  period), for the drags each pointer step; 1st ms: to the first repaint; check: repetitions\n"
        "  after which the ink swatch (or the panel's title bar) showed what it should.\n");
    if (!notes.empty()) {
        std::printf("\n  Repaints beyond the controls that changed:\n");
        for (const std::string& n : notes)
            std::printf("  %s\n", n.c_str());
    }
    std::fflush(stdout);
    return faults;
}
