#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench) and runs them, printing first a headline (the
# first frame and private memory of the program as ratios to the text floor within rounds, with
# their 95 % intervals, against their targets) and then one table: start-up time
# and memory of the program against three floors (a bare Qt Widgets window with a label in the
# program's style, a single top-level label, the simplest window that shows a text, and one widget
# painting the program's first frame itself), what each interaction
# of the selector repaints and how long it takes against one full repaint of the window, and the
# instruction counts of both start-ups under callgrind.
#
#   bench/run.sh [--own-display] [--runs N] [--reps N] [--quiet-ms N] [--no-callgrind] [--details]
#                [--no-pin] [--program-b OTHER_MIVELO]
#
# The driver runs on one of the processors it is allowed, each program with its own Xvfb on up to
# three others. --program-b names a second build of the program to set against this one within
# rounds (first frame, memory, the first press of Liga Seletor).
# Without DISPLAY (or with --own-display) it starts an Xvfb of its own on a free display. Results
# that are files (callgrind profiles, window snapshots, the programs' output) go to
# build/bench/results.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
build="${MIVELO_BENCH_BUILD_DIR:-$root/build/bench}"

missing=()
for tool in cmake ninja g++ Xvfb valgrind; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
for header in X11/Xlib.h X11/extensions/XTest.h X11/extensions/Xdamage.h; do
    [ -e "/usr/include/$header" ] || missing+=("$header")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "bench: missing ${missing[*]}" >&2
    echo "bench: Debian packages: cmake ninja-build g++ qt6-base-dev xvfb valgrind libx11-dev libxtst-dev libxdamage-dev" >&2
    exit 1
fi

echo "bench: building in $build" >&2
# The program as the release build ships it: optimised at -O2, with Debian's hardening.
cmake -S "$here/standalone" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIVELO_BUILD_TESTS=OFF \
    -DMIVELO_HARDENING=ON "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
cmake --build "$build" --target mivelo_bench >/dev/null
# A file just written keeps its pages dirty in the page cache until the kernel writes them back
# (here up to ten minutes), and a program mapping them counts them as its own dirty memory: a
# freshly built program would seem to write a few hundred KiB more than it does.
sync

mkdir -p "$build/results"
exec "$build/bench/mivelo_benchdrive" \
    --program "$build/mivelo/app/mivelo" \
    --floor "$build/bench/mivelo_floor" \
    --label-floor "$build/bench/mivelo_label_floor" \
    --text-floor "$build/bench/mivelo_text_floor" \
    --program-startup "$build/bench/mivelo_bench_startup" \
    --floor-startup "$build/bench/mivelo_floor_startup" \
    --label-floor-startup "$build/bench/mivelo_label_floor_startup" \
    --text-floor-startup "$build/bench/mivelo_text_floor_startup" \
    --interactions "$build/bench/mivelo_bench_interactions" \
    --floor-counts "$build/bench/mivelo_floor_counts" \
    --work-dir "$build/results" \
    "$@"
