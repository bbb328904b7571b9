#!/usr/bin/env python3
"""Plays every level by autoplay on the x86-64 build and on the arm64 build (under qemu) with the
same seeds, and holds the arm64 run to the x86 one: the same trace, byte for byte, the same
pixels in screenshots taken across the run, and the same photos in the writable folder. A phone
must play exactly the game the desktop plays."""
import argparse
import json
import os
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


def first_difference(a, b):
    for n, (x, y) in enumerate(zip(a.splitlines(), b.splitlines()), 1):
        if x != y:
            return f"line {n}:\n  x86:   {x.decode()}\n  arm64: {y.decode()}"
    return f"one trace is longer ({len(a.splitlines())} against {len(b.splitlines())} lines)"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--x86", required=True)
    ap.add_argument("--arm64", required=True)
    ap.add_argument("--run", default=os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "run-arm64.sh"),
                    help="the script that runs an arm64 program under qemu")
    ap.add_argument("--assets", required=True)
    ap.add_argument("--level", default="all")
    ap.add_argument("--seeds", default="1,7,42")
    ap.add_argument("--frame", default="768x1024")
    args = ap.parse_args()
    failures = []
    for seed in [int(s) for s in args.seeds.split(",")]:
        with tempfile.TemporaryDirectory() as tmp:
            x86_dir, arm_dir = os.path.join(tmp, "x86"), os.path.join(tmp, "arm64")
            # A first x86 run tells how long the play lasts, so the screenshots spread over it.
            probe = play([args.x86, "--assets", args.assets], os.path.join(tmp, "run"), seed, args.level, [], args.frame)
            shutil.rmtree(os.path.join(tmp, "run"))
            end = json.loads(probe.splitlines()[-1])["t"]
            shots = [round(end * k / 6, 2) for k in range(1, 6)]
            # Both play in the same folder (the trace names the writable folder's path), moved
            # aside after each run.
            run = os.path.join(tmp, "run")
            x86 = play([args.x86, "--assets", args.assets], run, seed, args.level, shots, args.frame)
            os.rename(run, x86_dir)
            arm = play(["bash", args.run, args.arm64, "--assets", args.assets], run, seed, args.level, shots, args.frame)
            os.rename(run, arm_dir)
            if x86 != arm:
                failures.append(f"seed {seed}: traces differ at {first_difference(x86, arm)}")
            for t in shots:
                a, b = (read_png(os.path.join(d, f"shot{t}.png")) for d in (x86_dir, arm_dir))
                if a != b:
                    failures.append(f"seed {seed}: the screenshot at {t} s differs")
            photos = sorted(n for n in os.listdir(os.path.join(x86_dir, "writable")) if n.endswith(".png"))
            if not photos:
                failures.append(f"seed {seed}: the x86 run saved no photo")
            for name in photos:
                p, q = (os.path.join(d, "writable", name) for d in (x86_dir, arm_dir))
                if not os.path.exists(q) or open(p, "rb").read() != open(q, "rb").read():
                    failures.append(f"seed {seed}: photo {name} differs or is missing on arm64")
            print(f"seed {seed} at {args.frame}: {len(x86.splitlines())} trace lines, {len(shots)} screenshots, "
                  f"{len(photos)} photos compared")
    if failures:
        sys.exit("\n".join(failures))
    print("arm64 plays exactly as x86-64")


if __name__ == "__main__":
    main()
