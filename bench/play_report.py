#!/usr/bin/env python3
"""Reads play_bench results and, with --bars, holds them against the real-play targets.

    taskset -c 2 build-rel/bench/play_bench all 2048x2732 > play.json
    bench/play_report.py [--bars] play.json [more.json ...]

Each file is one run; with several runs of the same level and size each figure is the median
of the runs. Prints every scene's frames and frame times and checks that each file is a whole
report that measured some work (frames drawn, pixels redrawn); exits 1 when one is not, or
(with --bars) when a target is missed.
"""
import json
import statistics
import sys

FIELDS = ["frames", "p50_ms", "p95_ms", "p99_ms", "max_ms", "whole_screen_share"]
# size -> (p99 ms, worst ms) on one thread; whole-screen frames under 3% outside scene changes;
# with four threads p99 at 2048 x 2732 at most 4 ms; peak memory at 2048 x 2732 at most 250 MB.
BARS = {"1536x2048": (6.0, 12.0), "2048x2732": (10.0, 16.7)}
WHOLE_SHARE = 0.03
P99_FOUR_THREADS = 4.0
PEAK_MB = 250.0


def check(report, path):
    problems = []
    for key in ["level", "size", "threads", "scenes", "all", "peak_rss_mb", "work"]:
        if key not in report:
            problems.append(f"{path}: no '{key}'")
    if problems:
        return problems
    for name, stats in list(report["scenes"].items()) + [("all", report["all"])]:
        for field in FIELDS:
            if not isinstance(stats.get(field), (int, float)):
                problems.append(f"{path}: {name} has no {field}")
    work = report["work"]
    for counter in ["frames_drawn", "changed_frames", "pixels_redrawn"]:
        if not work.get(counter, 0) > 0:
            problems.append(f"{path}: no work measured ({counter} is {work.get(counter)})")
    if report["all"].get("frames", 0) != work.get("frames_drawn"):
        problems.append(f"{path}: 'all' counts {report['all'].get('frames')} frames, drawn {work.get('frames_drawn')}")
    return problems


def main(argv):
    bars = "--bars" in argv
    paths = [a for a in argv if a != "--bars"]
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    runs, problems = {}, []
    for path in paths:
        with open(path) as f:
            report = json.load(f)
        problems += check(report, path)
        runs.setdefault((report.get("level"), report.get("size"), report.get("threads")), []).append(report)
    if problems:
        print("\n".join(problems))
        return 1
    missed = []
    for (level, size, threads), reports in sorted(runs.items()):
        print(f"{level} at {size}, {threads} thread(s), {len(reports)} run(s)")
        print(f"  {'scene':12} {'frames':>7} {'p50':>7} {'p95':>7} {'p99':>7} {'max':>7} {'whole':>6}")
        names = sorted({n for r in reports for n in r["scenes"]}) + ["all"]
        med = {}
        for name in names:
            rows = [r["all"] if name == "all" else r["scenes"].get(name) for r in reports]
            rows = [x for x in rows if x]
            med[name] = {k: statistics.median(x[k] for x in rows) for k in FIELDS}
            m = med[name]
            print(f"  {name:12} {m['frames']:7.0f} {m['p50_ms']:7.2f} {m['p95_ms']:7.2f} {m['p99_ms']:7.2f} "
                  f"{m['max_ms']:7.2f} {100 * m['whole_screen_share']:5.1f}%")
        peak = statistics.median(r["peak_rss_mb"] for r in reports)
        print(f"  peak memory {peak:.0f} MB")
        if not bars or level != "all":
            continue
        a = med["all"]
        if threads == 1 and size in BARS:
            p99, worst = BARS[size]
            if a["p99_ms"] > p99:
                missed.append(f"{size}: p99 {a['p99_ms']:.2f} ms over {p99}")
            if a["max_ms"] > worst:
                missed.append(f"{size}: worst {a['max_ms']:.2f} ms over {worst}")
            if a["whole_screen_share"] >= WHOLE_SHARE:
                missed.append(f"{size}: {100 * a['whole_screen_share']:.1f}% whole-screen frames")
        if threads == 4 and size == "2048x2732" and a["p99_ms"] > P99_FOUR_THREADS:
            missed.append(f"{size}, four threads: p99 {a['p99_ms']:.2f} ms over {P99_FOUR_THREADS}")
        if size == "2048x2732" and peak > PEAK_MB:
            missed.append(f"{size}: peak memory {peak:.0f} MB over {PEAK_MB:.0f}")
    for m in missed:
        print("missed:", m)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
