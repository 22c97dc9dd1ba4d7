#!/usr/bin/env bash
# Installs what is missing, checks the formatting of every C++ file, builds the program and runs the
# whole test suite: the Release build, the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzzing run of the typed-value reader.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/install-deps.sh run test

echo "== formatting"
scripts/check-format.sh

# Most tests wait on an X server, a bus or a screen reader rather than compute, so a few run at once
# on any machine; more than eight at once would only load a large one for no gain.
jobs=$(($(nproc) + 1))
[ "$jobs" -le 8 ] || jobs=8

for preset in release asan; do
    echo "== $preset build and tests"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j "$jobs"
done

echo "== fuzzing the typed-value reader"
scripts/fuzz.sh 60
