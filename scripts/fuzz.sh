#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and fuzzes the typed-value conversion for a
# bounded time: scripts/fuzz.sh [SECONDS], 1..60, default 60. The seed corpus is copied to a
# temporary directory first, so the tracked one is never written. Exits with libFuzzer's own
# status: non-zero when it found something, whose input is kept under build/fuzz/artifacts/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ] || [ "$seconds" -gt 60 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS]   (a whole number from 1 to 60, default 60)" >&2
    exit 2
fi

if ! command -v clang++-14 >/dev/null 2>&1; then
    echo "mivelo: clang++-14 is missing (Debian packages clang-14 and libclang-rt-14-dev)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/mivelo-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Build quietly; show the log only when something goes wrong.
if ! { cmake --preset fuzz && cmake --build --preset fuzz; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi

fuzzer="$root/build/fuzz/tests/fuzz/mivelo_strtoint_fuzz"
artifacts="$root/build/fuzz/artifacts"
mkdir -p "$artifacts"
cp -R "$root/tests/fuzz/corpus" "$work/corpus"

# 1024 bytes decode to well over the 255 characters that are read.
echo "fuzzing TryStrToInt for ${seconds}s"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=1024 \
    -use_value_profile=1 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

if [ "$status" -eq 0 ]; then
    grep -E '^(Done |stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb))' \
        "$work/fuzz.log" || true
    grep -E '^#[0-9]+[[:space:]]+DONE' "$work/fuzz.log" || true
else
    # From the first sign of trouble on: the mismatch or sanitizer report and the saved input.
    sed -n '/TryStrToInt mismatch\|^==[0-9]*==\|runtime error\|deadly signal\|ERROR: libFuzzer/,$p' \
        "$work/fuzz.log" | head -n 80 >&2
    cp "$work/fuzz.log" "$artifacts/last-run.log"
    echo "mivelo: the fuzzer found a problem (exit $status); full log: $artifacts/last-run.log" >&2
    echo "mivelo: rerun one input with: $fuzzer FILE" >&2
fi
exit "$status"
