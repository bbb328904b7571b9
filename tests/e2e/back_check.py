#!/usr/bin/env python3
"""Plays the back treatment with the autoplay on the headless game and checks what a player would
observe: the voice lines of the treatment in order, the eight tools becoming available one after
another, one completion, the painted photo shown, no missing content."""
import argparse
import os
import sys
import tempfile

from face_check import play_level

VOICE = [
    "I NEED SOME TREATMENT FOR MY BACK.mp3",
    "USE THE SOAP .mp3",
    "SHOWER PLEASE .mp3",
    "USE THE TOWEL .mp3",
    "IT'S WAXING TIME .mp3",
    "NOW WAX IT .mp3",
    "NOW WAX IT .mp3",
    "REMOVE THE BOILS .mp3",
    "USE THE LASER .mp3",
    "PUT THE STONES ON THE BACK .mp3",
    "put the stone in the plate.mp3",
    "apply some oil.mp3",
    "IT'S MASAJ TIME .mp3",
    "MASAJ IT PROPERLY .mp3",
    "FEELING RELAXED .mp3",
    "FEELING SO FRESH .mp3",
    "TANKS FOR THE HELP .mp3",
]
TOOLS = [1, 2, 3, 4, 5, 6, 7, 8]
SCENE = "phase_2"


def run(exe, workdir, seed):
    return play_level(exe, workdir, "back", seed)


def check(events):
    failures = []
    scenes = [e for e in events if e["ev"] == "scene"]
    starts = [e["t"] for e in scenes if e["name"] == SCENE]
    if not starts:
        return [f"the back scene never ran; scenes: {[e['name'] for e in scenes]}"]
    start = starts[0]
    after = [e["t"] for e in scenes if e["name"] == "Level_Screen" and e["t"] > start]
    if not after:
        failures.append("Done did not lead back to the level screen")
    end = after[0] if after else float("inf")

    said = [e["file"] for e in events
            if e["ev"] == "effect" and e.get("file") in VOICE and start - 2.0 <= e["t"] <= end]
    if said != VOICE:
        failures.append("voice lines out of order:\n  got      %s\n  expected %s" % (said, VOICE))

    marks = [e for e in events if e["ev"] == "milestone" and e.get("scene") == SCENE]
    tools = [e.get("tool") for e in marks if e.get("what") == "tool_available"]
    if tools != TOOLS:
        failures.append(f"tool_available sequence {tools}, expected {TOOLS}")
    whats = [e.get("what") for e in marks]
    if whats.count("complete") != 1:
        failures.append(f"expected one complete milestone, got {whats.count('complete')}")
    elif whats.index("complete") < len(TOOLS):
        failures.append("complete came before the last tool")
    shown = [e.get("file") for e in marks if e.get("what") == "photo_shown"]
    if shown != ["paint_Save4.png"]:
        failures.append(f"the painted photo was not shown once: {shown}")

    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")
    print(f"autoplay back: treatment {end - start:.1f} s of play, {len(said)} voice lines, tools {tools}")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--assets", default="")
    args = ap.parse_args()
    if args.assets and not os.path.isfile(os.path.join(args.assets, "p2_i5_bg_new.png")):
        sys.exit(f"the back pictures are missing from {args.assets}: the asset build makes every picture")
    with tempfile.TemporaryDirectory() as workdir:
        failures = check(run(args.exe, workdir, args.seed))
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
