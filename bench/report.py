#!/usr/bin/env python3
"""Runs the benchmarks in rounds and prints every figure beside its goal.

    bench/report.py BUILD_DIR [--rounds N] [--quick]

Each benchmark program runs N times (default 3; the machine may be shared, so one run says
little); a figure is the median of its rounds, shown with the lowest and highest. --quick runs
the short benchmarks only (no ten-minute rides, no drawn ride). Every benchmark runs in a process
of its own, so peak memory is its own. Exits non-zero when a program fails, not when a goal is
missed: goals are for people to read.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

# (program, benchmark name, figure, goal text, test) — the figure is a counter or "time"
# (the benchmark's own time per iteration, in its unit). Rows without a goal are still shown.
# The soak rides every environment endless (highway 4, snow 7, desert 10, city 13) and the object
# menu's night city (18) and downtown (19); the goals hold for each.
SOAKS = [f"BM_AutoplayTenMinutes/{i}" for i in (4, 7, 10, 13, 18, 19)]
# The drawn ride (1280×720 offscreen, medium preset) in every gameplay scene: the four endless
# environments and the object menu's four (highway 16, city 17, night 18, downtown 19).
# Thirty minutes of the soak's rides: a late frame costs what an early one did.
LONG = [f"BM_AutoplayThirtyMinutes/{i}" for i in (4, 7, 10, 13, 18, 19)]
DRAWN = [f"BM_AutoplayDrawn/{i}" for i in (4, 7, 10, 13, 16, 17, 18, 19)]

FIGURES = [row for soak in SOAKS for row in (
    ("bench_autoplay", soak, "frames_per_s", ">= 30000 frames/s", lambda v: v >= 30000),
    ("bench_autoplay", soak, "median_us", "", None),
    ("bench_autoplay", soak, "p99_us", "<= 500 us", lambda v: v <= 500),
    ("bench_autoplay", soak, "peak_rss_MB", "<= 40 MB (headless)", lambda v: v <= 40),
)] + [
]+[row for drawn in DRAWN for row in (
    ("bench_autoplay", drawn, "frames_per_s", ">= 240 frames/s", lambda v: v >= 240),
    ("bench_autoplay", drawn, "p99_ms", "<= 8.3 ms", lambda v: v <= 8.3),
    ("bench_autoplay", drawn, "cpu_ms_per_frame", "", None),
    ("bench_autoplay", drawn, "peak_rss_MB", "<= 150 MB (drawing)", lambda v: v <= 150),
)] + [row for ride in LONG for row in (
    ("bench_autoplay", ride, "early_us", "", None),
    ("bench_autoplay", ride, "late_us", "", None),
    ("bench_autoplay", ride, "late_over_early", "<= 1.03 (flat)", lambda v: v <= 1.03),
)] + [
    ("bench_autoplay", "BM_LoadHighway", "time", "", None),
    # The goal holds with the colliders' entry into the broadphase (2), not only their registration (1).
    ("bench_scene", "BM_InstantiatePrefab20/2", "time", "<= 30 us", lambda v: v <= 30),
    ("bench_scene", "BM_InstantiatePrefab20/1", "time", "", None),
    ("bench_scene", "BM_InstantiatePrefab20/0", "time", "", None),
    ("bench_physics", "BM_FrameBusyRoad", "time", "", None),
    ("bench_physics", "BM_FrameTown", "time", "", None),
    ("bench_physics", "BM_StepBusyRoad", "time", "<= 1000 us", lambda v: v <= 1000),
    ("bench_physics", "BM_StepNothingMoving", "time", "", None),
    ("bench_world", "BM_TrafficFramePrefabs/40", "time", "", None),
    ("bench_world", "BM_TrafficFrame/40", "time", "", None),
    ("bench_world", "BM_RoadStreamingStep", "time", "", None),
    ("bench_render", "BM_GameplayFrame", "time", "", None),
    ("bench_render", "BM_VisibilityPass/1000", "time", "", None),
    # Another program holds the saves database's write lock for 15 s of a ride at 60 frames/s.
    ("bench_store_lock", "BM_RideWhileTheSavesAreLocked", "p99_ms", "<= 20 ms", lambda v: v <= 20),
    ("bench_store_lock", "BM_RideWhileTheSavesAreLocked", "max_ms", "", None),
    ("bench_store_lock", "BM_RideWhileTheSavesAreLocked", "all_saved", "= 1 (nothing lost)", lambda v: v == 1),
    # Needs a display (DISPLAY, an Xvfb one will do); without one the rows say "not run".
    ("bench_framecap", "BM_WindowFrameCap", "fps_cap60", "~ 60 frames/s (window)", None),
    ("bench_framecap", "BM_WindowFrameCap", "fps_cap30", "~ 30 frames/s (window)", None),
    ("bench_framecap", "BM_WindowFrameCap", "cap60_over_cap30", ">= 1.8 (30 halves it)", lambda v: v >= 1.8),
]

SLOW = set(SOAKS) | set(DRAWN) | set(LONG) | { "BM_WindowFrameCap", "BM_RideWhileTheSavesAreLocked"}


def run(build, program, names, rounds):
    """name -> figure -> [value per round]"""
    pattern = "^(" + "|".join(names) + ")(/[a-z_]+:.*)?$"
    out = {}
    for _ in range(rounds):
        with tempfile.NamedTemporaryFile(suffix=".json") as f:
            cmd = [os.path.join(build, program), "--benchmark_filter=" + pattern, "--benchmark_out=" + f.name,
                   "--benchmark_out_format=json"]
            env = dict(os.environ, SDL_AUDIODRIVER="dummy")
            r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
            if r.returncode != 0:
                sys.stderr.write(r.stderr)
                raise SystemExit(f"{program} failed")
            # A build without the benchmark (an older one, compared with this) writes nothing.
            text = open(f.name).read()
            data = json.loads(text) if text.strip() else {}
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            # "BM_X/4/iterations:1" is "BM_X/4" here.
            name = "/".join(p for p in b["run_name"].split("/") if ":" not in p)
            fig = out.setdefault(name, {})
            if b.get("label"):
                fig["label"] = b["label"]
            fig.setdefault("time", []).append((b["real_time"], b["time_unit"]))
            for k, v in b.items():
                if isinstance(v, (int, float)) and k not in ("real_time", "cpu_time", "iterations", "repetitions",
                                                             "repetition_index", "threads", "family_index",
                                                             "per_family_instance_index"):
                    fig.setdefault(k, []).append((v, ""))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=int(os.environ.get("BENCH_ROUNDS", "3")))
    ap.add_argument("--quick", action="store_true")
    a = ap.parse_args()

    wanted = {}
    for program, name, *_ in FIGURES:
        if a.quick and name in SLOW:
            continue
        wanted.setdefault(program, set()).add(name)
    # Each benchmark in a process of its own: peak memory is the process's, and one benchmark's
    # caches and heap must not count for the next.
    results = {}
    for p, names in wanted.items():
        for n in sorted(names):
            results.setdefault(p, {}).update(run(a.build, p, [n], a.rounds))

    print(f"median of {a.rounds} rounds [lowest – highest]")
    print(f"{'benchmark':34} {'figure':14} {'median':>10} {'range':>23}  goal")
    for program, name, figure, goal, ok in FIGURES:
        vals = results.get(program, {}).get(name, {}).get(figure)
        if not vals:
            if program in results:
                print(f"{name:34} {figure:14} {'—':>10} {'(not run)':>23}  {goal}")
            continue
        unit = vals[0][1]
        xs = [v for v, _ in vals]
        med = statistics.median(xs)
        verdict = "" if ok is None else ("  met" if ok(med) else "  MISSED")
        label = figure if not unit else f"time ({unit})"
        scene = results[program][name].get("label")
        shown = f"{name} {scene}" if scene else name
        print(f"{shown:34} {label:14} {med:10.1f} {f'[{min(xs):.1f} – {max(xs):.1f}]':>23}  {goal}{verdict}")


if __name__ == "__main__":
    main()
