#!/usr/bin/env python3
"""Plays a level by autoplay with two builds of the program and the same seeds, and holds the
second run to the first: the same trace, byte for byte, the same pixels in screenshots taken
across the run, and the same photos in the writable folder. Both runs play in the same folder
(the trace names the writable folder's path), moved aside after each run.

As a program: same_play.py --first PROGRAM --second PROGRAM --assets DIR [--level L]
[--seeds 1,7] [--frame WxH]; a PROGRAM may carry a prefix ("qemu-aarch64 -L / build/glimmerdale").
The arm64 check uses compare() with an emulator in front of the second program."""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from e2e_support import read_png  # noqa: E402


def play(cmd, workdir, seed, level, shots, frame):
    os.makedirs(os.path.join(workdir, "writable"), exist_ok=True)
    args = [*cmd, "--headless", "--autoplay", level, "--seed", str(seed), "--trace",
            os.path.join(workdir, "trace.jsonl"), "--writable", os.path.join(workdir, "writable"), "--frame", frame]
    for t in shots:
        args += ["--screenshot", f"{t}:{os.path.join(workdir, f'shot{t}.png')}"]
    proc = subprocess.run(args, capture_output=True, text=True, timeout=900)
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited with {proc.returncode}\n{proc.stderr[-3000:]}")
    with open(os.path.join(workdir, "trace.jsonl"), "rb") as f:
        return f.read()


def first_difference(a, b, names):
    for n, (x, y) in enumerate(zip(a.splitlines(), b.splitlines()), 1):
        if x != y:
            return f"line {n}:\n  {names[0]}: {x.decode()}\n  {names[1]}: {y.decode()}"
    return f"one trace is longer ({len(a.splitlines())} against {len(b.splitlines())} lines)"


def compare(first, second, assets, level, seeds, frame, names=("first", "second")):
    """Plays `level` with both commands (lists) for each seed; returns the differences found."""
    failures = []
    for seed in seeds:
        with tempfile.TemporaryDirectory() as tmp:
            dirs = [os.path.join(tmp, name) for name in names]
            run = os.path.join(tmp, "run")
            # A first run tells how long the play lasts, so the screenshots spread over it.
            probe = play([*first, "--assets", assets], run, seed, level, [], frame)
            shutil.rmtree(run)
            end = json.loads(probe.splitlines()[-1])["t"]
            shots = [round(end * k / 6, 2) for k in range(1, 6)]
            traces = []
            for cmd, d in zip((first, second), dirs):
                traces.append(play([*cmd, "--assets", assets], run, seed, level, shots, frame))
                os.rename(run, d)
            if traces[0] != traces[1]:
                failures.append(f"{level} seed {seed}: traces differ at {first_difference(*traces, names)}")
            for t in shots:
                a, b = (read_png(os.path.join(d, f"shot{t}.png")) for d in dirs)
                if a != b:
                    failures.append(f"{level} seed {seed}: the screenshot at {t} s differs")
            photos = sorted(n for n in os.listdir(os.path.join(dirs[0], "writable")) if n.endswith(".png"))
            if not photos:
                failures.append(f"{level} seed {seed}: the {names[0]} run saved no photo")
            for name in photos:
                p, q = (os.path.join(d, "writable", name) for d in dirs)
                if not os.path.exists(q) or open(p, "rb").read() != open(q, "rb").read():
                    failures.append(f"{level} seed {seed}: photo {name} differs or is missing in the {names[1]} run")
            print(f"{level} seed {seed} at {frame}: {len(traces[0].splitlines())} trace lines, {len(shots)} "
                  f"screenshots, {len(photos)} photos compared")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--first", required=True)
    ap.add_argument("--second", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--level", default="all")
    ap.add_argument("--seeds", default="1,7")
    ap.add_argument("--frame", default="768x1024")
    args = ap.parse_args()
    failures = compare(shlex.split(args.first), shlex.split(args.second), args.assets, args.level,
                       [int(s) for s in args.seeds.split(",")], args.frame)
    if failures:
        sys.exit("\n".join(failures))
    print("both builds play exactly the same")


if __name__ == "__main__":
    main()
