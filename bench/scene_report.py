#!/usr/bin/env python3
"""Reads scene_bench results and holds them against the frame-time targets.

    taskset -c 2 build/bench/scene_bench --benchmark_filter='BM_Scene(Floor)?/' \
        --benchmark_repetitions=5 --benchmark_out=scenes.json --benchmark_out_format=json
    bench/scene_report.py scenes.json [more.json ...]

Each figure is the median of a run's repetitions (CPU time, ms); with several files, the median
of the runs' medians, and the ratio to the floor is the median of each run's own ratio (a scene
and its floor run one after the other, so a slow spell of the machine moves both). Prints every
scene beside its floor, then the targets, and exits 1 when a target is missed.
"""
import json
import statistics
import sys

TREATMENTS = ["legs", "back", "face", "feet", "hands", "underarms"]
SCENES = TREATMENTS + ["studio", "title", "levels"]
SIZES = ["768x1024", "1536x2048", "2048x2732"]

MEDIAN_TREATMENT_768 = 0.8  # ms
SLOWEST = {"768x1024": 1.5, "1536x2048": 6.0, "2048x2732": 10.0}
FLOOR_RATIO = 1.3


def read(paths):
    """One {(kind, scene, size): ms} per file."""
    runs = []
    for path in paths:
        run = {}
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("aggregate_name") != "median":
                    continue
                kind, scene, size = b["run_name"].split("/")
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
                run[(kind, scene, size)] = b["cpu_time"] * scale
        runs.append(run)
    return runs


def medians(runs):
    keys = {k for run in runs for k in run}
    return {k: statistics.median(run[k] for run in runs if k in run) for k in keys}


def floor_ratio(runs, scene, size):
    ratios = [run[("BM_Scene", scene, size)] / run[("BM_SceneFloor", scene, size)] for run in runs
              if ("BM_Scene", scene, size) in run and ("BM_SceneFloor", scene, size) in run]
    return statistics.median(ratios) if ratios else None


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    runs = read(sys.argv[1:])
    t = medians(runs)
    missed = []
    print(f"{'scene':<10} {'size':<10} {'engine ms':>10} {'floor ms':>10} {'ratio':>6}")
    for size in SIZES:
        for scene in SCENES:
            engine, floor = t.get(("BM_Scene", scene, size)), t.get(("BM_SceneFloor", scene, size))
            ratio = floor_ratio(runs, scene, size)
            if engine is None or floor is None or ratio is None:
                continue
            print(f"{scene:<10} {size:<10} {engine:>10.3f} {floor:>10.3f} {ratio:>6.2f}")
            if ratio > FLOOR_RATIO:
                missed.append(f"{scene} at {size} is {ratio:.2f} times its floor (at most {FLOOR_RATIO})")
    print()
    treatments = [t[("BM_Scene", s, "768x1024")] for s in TREATMENTS if ("BM_Scene", s, "768x1024") in t]
    if treatments:
        median = statistics.median(treatments)
        print(f"median treatment at 768x1024: {median:.3f} ms (at most {MEDIAN_TREATMENT_768})")
        if median > MEDIAN_TREATMENT_768:
            missed.append(f"median treatment at 768x1024 is {median:.3f} ms")
    for size, bar in SLOWEST.items():
        scenes = [(t[("BM_Scene", s, size)], s) for s in SCENES if ("BM_Scene", s, size) in t]
        if not scenes:
            continue
        worst, name = max(scenes)
        print(f"slowest at {size}: {name} {worst:.3f} ms (at most {bar})")
        if worst > bar:
            missed.append(f"{name} at {size} takes {worst:.3f} ms")
    if missed:
        print("\nmissed:\n  " + "\n  ".join(missed))
        return 1
    print("\nall targets met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
