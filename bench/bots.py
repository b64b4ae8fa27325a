#!/usr/bin/env python3
"""The bots' table: does riding without thought survive, and does riding well pay?

    bench/bots.py BUILD_DIR [--seeds 20] [--cap 240] [--jobs 6] [--level 1] [--json out.json]
    bench/bots.py BUILD_DIR --levels 1-6 [--seeds 20]     how the timed levels climb

For every environment and mode (timed and fuel at --level), three kinds of rider, each over
--seeds seeds: hands off (no input but the panels' buttons), a straight line in each traffic lane
of the scene (x of `trafficPositions`), and the autoplay rider. Each ride lasts until the first
crash or --cap seconds of riding (time-outs and won levels play the level again). Printed per scene:
the median seconds to the first crash (a ride that never crashed counts as the cap), the coins and
close calls per minute of riding; for the straight lines each lane's median and the most coins and
close calls a minute of any lane. The goals beside the table: hands off and every line crash within 60 s median;
autoplay lasts at least three times the longest line and earns more coins a minute than any of them.

With --levels, the first run of each timed level in every environment instead, for the hands-off
rider, a new player (the autoplay rider steering late and gently, without brake, nitrous or gun)
and the autoplay rider: how many of the seeds win the level (its coin target before the clock).
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys

ENVS = ["highway", "snow", "desert", "city"]
MODES = ["timed", "fuel", "endless"]


def ride(prog, env, mode, level, bot, seed, cap, first_run=False):
    out = subprocess.run([prog, "--env", str(env), "--mode", mode, "--level", str(level), "--bot", bot,
                          "--seed", str(seed), "--cap", str(cap)] + (["--first-run"] if first_run else []),
                         capture_output=True, text=True, check=True)
    return json.loads(out.stdout.strip().splitlines()[-1])


def lanes(prog, env, mode):
    out = subprocess.run([prog, "--lanes", "--env", str(env), "--mode", mode], capture_output=True, text=True, check=True)
    return [float(x) for x in out.stdout.split()]


def figures(rides, cap):
    crash = statistics.median(r["riding_s"] if r["crashed"] else cap for r in rides)
    minutes = sum(r["riding_s"] for r in rides) / 60 or 1
    return {"crash_s": crash, "coins_min": sum(r["coins"] for r in rides) / minutes,
            "close_min": sum(r["close_calls"] for r in rides) / minutes,
            "crashed": sum(r["crashed"] for r in rides), "n": len(rides)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--cap", type=float, default=240)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--level", type=int, default=1)
    ap.add_argument("--json", help="also write every figure here")
    ap.add_argument("--from-json", help="print the table of figures written earlier by --json; ride nothing")
    ap.add_argument("--levels", help="FIRST-LAST: the first run of each timed level instead")
    args = ap.parse_args()
    if args.levels:
        return climb(args)
    if args.from_json:
        with open(args.from_json) as f:
            print_table(json.load(f), args)
        return
    prog = os.path.join(args.build, "bench_bot_rides")
    if not os.path.exists(prog):
        sys.exit("bots.py: %s is missing (make bench builds it)" % prog)

    scenes = [(e, m) for e in range(len(ENVS)) for m in MODES]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for e, m in scenes:
            bots = ["handsoff", "autoplay"] + ["line:%g" % x for x in lanes(prog, e, m)]
            for bot in bots:
                for seed in range(1, args.seeds + 1):
                    jobs[pool.submit(ride, prog, e, m, args.level, bot, seed, args.cap)] = (e, m, bot)
        results = {}
        for fut in concurrent.futures.as_completed(jobs):
            results.setdefault(jobs[fut], []).append(fut.result())

    table = {}
    for (e, m, bot), rides in results.items():
        table.setdefault("%s %s" % (ENVS[e], m), {})[bot] = figures(rides, args.cap)
    print_table(table, args)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(table, f, indent=1, sort_keys=True)


# The coin target and the clock of a timed level, as the run controller and the level flow set them.
def level_goal(level):
    coins = level * 30 if level <= 4 else level * 50
    clock = 30 if level <= 4 else 60 if level <= 7 else 120
    return coins, clock


def climb(args):
    prog = os.path.join(args.build, "bench_bot_rides")
    first, last = (int(v) for v in args.levels.split("-"))
    bots = ["handsoff", "novice", "autoplay"]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for e in range(len(ENVS)):
            for level in range(first, last + 1):
                for bot in bots:
                    for seed in range(1, args.seeds + 1):
                        jobs[pool.submit(ride, prog, e, "timed", level, bot, seed, 600, True)] = (e, level, bot)
        won = {}
        for fut in concurrent.futures.as_completed(jobs):
            r = fut.result()
            won.setdefault(jobs[fut], []).append(r["first"] == "won")
    print("Timed levels, first run: seeds of %d that win (the coin target before the clock)\n" % args.seeds)
    print("| level | target, clock | " + " | ".join("%s: hands off, new player, autoplay" % env for env in ENVS) + " |")
    print("|---|---|" + "---|" * len(ENVS))
    for level in range(first, last + 1):
        coins, clock = level_goal(level)
        cells = [", ".join(str(sum(won[(e, level, b)])) for b in bots) for e in range(len(ENVS))]
        print("| %d | %d coins, %d s | %s |" % (level, coins, clock, " | ".join(cells)))


def print_table(table, args):
    scenes = [(e, m) for e in range(len(ENVS)) for m in MODES]
    seeds = next(iter(next(iter(table.values())).values()))["n"]
    print("Bots' table: %d seeds, cap %g s of riding, timed and fuel at level %d" % (seeds, args.cap, args.level))
    print("crash = median seconds to the first crash; coins and close calls per minute of riding\n")
    print("| scene | hands off: crash, coins/min, close/min | lines: crash by lane x "
          "| lines: most coins/min, most close/min | autoplay: crash, coins/min, close/min | goals |")
    print("|---|---|---|---|---|---|")
    failed = 0
    for e, m in scenes:
        key = "%s %s" % (ENVS[e], m)
        row = table[key]
        h, a = row["handsoff"], row["autoplay"]
        lines = sorted(((float(b[5:]), f) for b, f in row.items() if b.startswith("line:")), key=lambda t: t[0])
        longest = max(f["crash_s"] for _, f in lines)
        richest = max(f["coins_min"] for _, f in lines)
        goals = []
        if h["crash_s"] > 60: goals.append("hands off lives")
        if longest > 60: goals.append("a line lives")
        if a["crash_s"] < 3 * max(longest, h["crash_s"]): goals.append("autoplay < 3x")
        if a["coins_min"] <= max(richest, h["coins_min"]): goals.append("autoplay earns less")
        failed += bool(goals)
        fmt = lambda f: "%.0f s, %.0f, %.1f" % (f["crash_s"], f["coins_min"], f["close_min"])
        by_lane = " ".join("%g: %.0f" % (x, f["crash_s"]) for x, f in lines)
        print("| %s | %s | %s | %.0f, %.1f | %s | %s |" % (key, fmt(h), by_lane, richest,
                                                         max(f["close_min"] for _, f in lines), fmt(a),
                                                         ", ".join(goals) or "met"))
    print("\n%d of %d scenes miss a goal" % (failed, len(scenes)))


if __name__ == "__main__":
    main()
