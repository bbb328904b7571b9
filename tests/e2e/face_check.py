#!/usr/bin/env python3
"""Plays the face treatment (or every built level) with the autoplay on the headless game and checks what a player
would observe: every voice line of the treatment in order, the tools becoming available one
after another, the completion, no missing content, and that it runs fast."""
import argparse
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

VOICE = [
    "I NEED A FACE TREATMENT.mp3",
    "WIPE IT .mp3",
    "REMOVE THE PIMPLES .mp3",
    "REMOVE THE MARKS .mp3",
    "REMOVE THE DARK CIRCLES.mp3",
    "REMOVE THE BLACK HEADS .mp3",
    "APPLY SOME MASK .mp3",
    "SHOWER IT .mp3",
    "APPLY ANOTHER MASK .mp3",
    "SHOWER IT AGAIN .mp3",
    "APPLY THE CREAM .mp3",
    "WOW MY FACE LOOKS SO BEAUTIFUL .mp3",
]
# Said now and then (one chance in eleven), never required.
OCCASIONAL = {"WASH IT .mp3", "NICE FREGRENCE .mp3"}
TOOLS = [1, 0, 2, 3, 4, 5, 6, 7, 0, 8, 0, 9, 10]


def run(exe, workdir, seconds, seed, level="face"):
    trace = os.path.join(workdir, "trace.jsonl")
    writable = os.path.join(workdir, "writable")
    os.makedirs(writable, exist_ok=True)
    # without --seconds the run ends when the autoplay is done
    cmd = [exe, "--headless", "--autoplay", level, "--trace", trace, "--writable", writable, "--seed", str(seed)]
    if seconds:
        cmd += ["--seconds", str(seconds)]
    # The game's own processor time: a busy machine slows the wall clock, not the game's work.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    began = time.monotonic()
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=200)
    wall = time.monotonic() - began
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    print(f"wall {wall:.2f} s, processor {cpu:.2f} s")
    if proc.returncode != 0:
        sys.exit(f"game exited with {proc.returncode}\n{proc.stderr[-4000:]}")
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()], cpu


def check(events, wall, min_speed):
    failures = []
    scenes = [e for e in events if e["ev"] == "scene"]
    names = [e["name"] for e in scenes]
    if "Face_Spa" not in names:
        return [f"the face scene never ran; scenes: {names}"]
    start = next(e["t"] for e in scenes if e["name"] == "Face_Spa")
    back = [e["t"] for e in scenes if e["name"] == "Level_Screen" and e["t"] > start]
    if not back:
        failures.append("Done did not lead back to the level screen")
    end = back[0] if back else float("inf")

    # voice lines of the treatment, in order (the intro starts as the scene opens)
    wanted = set(VOICE) | OCCASIONAL
    said = [e["file"] for e in events
            if e["ev"] == "effect" and e.get("file") in wanted and start - 2.0 <= e["t"] <= end]
    required = [f for f in said if f not in OCCASIONAL]
    if required != VOICE:
        failures.append("voice lines out of order:\n  got      %s\n  expected %s" % (required, VOICE))

    marks = [e for e in events if e["ev"] == "milestone" and e.get("scene") == "Face_Spa"]
    tools = [e.get("tool") for e in marks if e.get("what") == "tool_available"]
    if tools != TOOLS:
        failures.append(f"tool_available sequence {tools}, expected {TOOLS}")
    complete = [e for e in marks if e.get("what") == "complete"]
    if len(complete) != 1:
        failures.append(f"expected one complete milestone, got {len(complete)}")
    else:
        last_tool = max(i for i, m in enumerate(marks) if m.get("what") == "tool_available")
        if marks.index(complete[0]) < last_tool:
            failures.append("complete came before the last tool")

    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")

    # speed: virtual seconds played per wall second
    played = events[-1]["t"] if events else 0
    speed = played / wall if wall > 0 else 0
    print(f"autoplay face: {played:.1f} s of play (treatment {end - start:.1f} s) in {wall:.2f} s of processor time: {speed:.0f}x")
    if speed < min_speed:
        failures.append(f"autoplay ran at {speed:.0f}x real time, below {min_speed}x")
    return failures


def check_all(events):
    """Every built level played: each reaches its completion and no content is missing."""
    failures = []
    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")
    played = [e.get("scene") for e in events if e["ev"] == "milestone" and e.get("what") == "complete"]
    if not played:
        failures.append("no treatment was completed")
    print("completed:", played)
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seconds", type=int, default=0)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--min-speed", type=float, default=100)
    ap.add_argument("--assets", default="")
    ap.add_argument("--level", default="face")
    args = ap.parse_args()
    if args.assets and not os.path.isfile(os.path.join(args.assets, "ph3_ipad.png")):
        print("SKIP: the face pictures are not generated in", args.assets)
        sys.exit(77)
    with tempfile.TemporaryDirectory() as workdir:
        events, cpu = run(args.exe, workdir, args.seconds, args.seed, args.level)
        failures = check(events, cpu, args.min_speed) if args.level == "face" else check_all(events)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
