#!/usr/bin/env python3
# Sets two start-up programs (the *_startup builds, which end after their first frame) against each
# other in alternating order, round by round, on the display that DISPLAY names: the time from the
# start to the first frame, the CPU time of all threads and the page faults up to it, each as the
# median of the within-round ratios B/A with its 95 % interval (from the order statistics). Each
# program reports its own figures at the first frame (MIVELO_FIRST_FRAME_USAGE, see
# QuitAfterFirstFrame.h), so tear-down is left out, unlike the driver's CPU column.
#
#   bench/first-frame-pairs.py [--rounds N] [--cpus LIST] A B [VAR=VALUE,... for A] [VAR=VALUE,... for B]
#
# Run it under taskset, and --cpus (taskset's list, "10-11" unless given) keeps the programs apart
# from it and from the X server.
import argparse
import math
import os
import statistics
import subprocess
import sys
import time


def run(exe, env, cpus):
    start = time.monotonic_ns()
    p = subprocess.run(["taskset", "-c", cpus, exe], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, check=False)
    for line in p.stderr.splitlines():
        if line.startswith("first frame:"):
            f = line.split()
            return (int(f[7]) - start) / 1e6, int(f[5]) / 1e6, int(f[3])
    sys.exit(f"{exe}: no first-frame line (status {p.returncode}): {p.stderr[-300:]}")


def interval(ratios):
    x = sorted(ratios)
    k = max(0, math.floor(len(x) / 2 - 1.96 * math.sqrt(len(x)) / 2))
    return statistics.median(x), x[k], x[len(x) - 1 - k]


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--rounds", type=int, default=60)
    a.add_argument("--cpus", default="10-11")
    a.add_argument("a")
    a.add_argument("b")
    a.add_argument("env_a", nargs="?", default="")
    a.add_argument("env_b", nargs="?", default="")
    o = a.parse_args()
    envs = []
    for extra in (o.env_a, o.env_b):
        env = dict(os.environ, MIVELO_FIRST_FRAME_USAGE="1")
        env.update(kv.split("=", 1) for kv in extra.split(",") if kv)
        envs.append(env)
    got = ([], [])
    for i in range(o.rounds):
        for which in ((0, 1) if i % 2 == 0 else (1, 0)):
            got[which].append(run((o.a, o.b)[which], envs[which], o.cpus))
    for j, name in enumerate(("first frame, ms", "CPU, ms", "page faults")):
        ratios = [b[j] / a[j] for a, b in zip(*got)]
        m, lo, hi = interval(ratios)
        print(f"{name:16} A {statistics.median(r[j] for r in got[0]):8.2f}  "
              f"B {statistics.median(r[j] for r in got[1]):8.2f}  B/A {m:.3f} [{lo:.3f}-{hi:.3f}]")


if __name__ == "__main__":
    main()
