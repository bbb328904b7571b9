#!/usr/bin/env python3
"""Checks that benchmarks did the work they say they do.

    bench/work_check.py --run build/bench/studio_bench      # one short repetition, then the check
    bench/work_check.py results.json [more.json ...]         # Google Benchmark JSON output

Each benchmark states its work per iteration as `stated_<work>` counters (bench/BenchWork.h)
and reports beside each what the engine really did as `<work>`. A benchmark fails when it
states no work, when a stated work is zero, when its measured counterpart is missing or zero,
or when it is less than half the claim; and when it ended with an error. Exits 1 on any failure.

A report of another shape joins by giving its work the same way: a JSON object with a "work"
object (bench/play_bench's report) is checked like one benchmark, its `stated_<work>` pairs by
the same rule and every other work counter above zero.
"""
import json
import os
import subprocess
import sys
import tempfile

SHARE = 0.5  # the least part of a stated work a run must really do


def check_counters(name, counters, need_claim=True):
    problems = []
    stated = {k[len("stated_"):]: v for k, v in counters.items() if k.startswith("stated_")}
    if need_claim and not stated:
        problems.append(f"{name}: states no work (no stated_ counter)")
    for work, claim in sorted(stated.items()):
        got = counters.get(work)
        if not claim or claim <= 0:
            problems.append(f"{name}: states {work} of {claim}")
        elif got is None:
            problems.append(f"{name}: states {work} but does not report it")
        elif got <= 0:
            problems.append(f"{name}: no {work} done (stated {claim:g} an iteration)")
        elif got < SHARE * claim:
            problems.append(f"{name}: {work} {got:g} an iteration, far below the stated {claim:g}")
    return problems


def check_report(data, path):
    if "benchmarks" in data:
        problems, runs = [], 0
        for b in data["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration":
                continue
            runs += 1
            name = b.get("name", "?")
            if b.get("error_occurred"):
                problems.append(f"{name}: {b.get('error_message', 'ended with an error')}")
                continue
            counters = {k: v for k, v in b.items() if isinstance(v, (int, float)) and not isinstance(v, bool)}
            problems += check_counters(name, counters)
        if not runs:
            problems.append(f"{path}: no benchmark ran")
        return problems
    if "work" in data:
        name = f"{path} ({data.get('level', '?')} {data.get('size', '')})"
        work = data["work"]
        problems = check_counters(name, work, need_claim=False)
        problems += [f"{name}: no {k} done" for k, v in work.items() if not k.startswith("stated_") and not v > 0]
        return problems
    return [f"{path}: neither Google Benchmark output nor a report with its work"]


def run(program, out):
    cmd = [program, "--benchmark_min_time=0.01", "--benchmark_repetitions=1", "--benchmark_format=json",
           f"--benchmark_out={out}", "--benchmark_out_format=json"]
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        return [f"{program} exited {proc.returncode}: {proc.stderr.strip()[-400:]}"]
    return []


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems, checked = [], 0
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        i = 0
        while i < len(argv):
            if argv[i] == "--run" and i + 1 < len(argv):
                out = os.path.join(tmp, f"{len(paths)}.json")
                failed = run(argv[i + 1], out)
                problems += failed
                if not failed:
                    paths.append(out)
                i += 2
            else:
                paths.append(argv[i])
                i += 1
        for path in paths:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            problems += check_report(data, path)
            checked += len([b for b in data.get("benchmarks", [])]) or 1
    for p in problems:
        print("FAIL:", p)
    print("ok" if not problems else f"{len(problems)} failure(s)", f"({checked} checked)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
