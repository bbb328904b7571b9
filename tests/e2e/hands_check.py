#!/usr/bin/env python3
"""Plays the manicure with the autoplay on the headless game and checks what a player would
observe: every voice line in order, the eight tools opening one after another, one completion
after the last tool, no missing content, and the painted nails showing pink once the polish is
done while they were bare before."""
import argparse
import os
import sys
import tempfile

from face_check import pixel, play_level, read_png

VOICE = [
    "IT'S MANICURE TIME.mp3",
    "USE THE SOAP .mp3",
    "SHOWER PLEASE .mp3",
    "LET'S PUT THE HANDS IN THE WARM WATER .mp3",
    "USE THE TOWEL .mp3",
    "CUT THE NAILS .mp3",
    "REMOVE THE NAIL PAINT .mp3",
    "REMOVE THE DEAD SKIN .mp3",
    "APPLY THE NAIL PAINT .mp3",
    "APPLY THE CREAM .mp3",
    "RUB IT PROPERLY .mp3",
]
TOOLS = [1, 2, 3, 4, 5, 6, 7, 8]
SCENE = "phase_5_handSpa"
# Nails painted by the polish (scene points): left thumb and right little finger.
NAILS = [(78, 370), (697, 374)]


def play(exe, workdir, seed, extra=()):
    return play_level(exe, workdir, "hands", seed, extra)


def check(events):
    failures = []
    names = [e["name"] for e in events if e["ev"] == "scene"]
    if SCENE not in names:
        return [f"the manicure never ran; scenes: {names}"]
    start = next(e["t"] for e in events if e["ev"] == "scene" and e["name"] == SCENE)
    back = [e["t"] for e in events if e["ev"] == "scene" and e["name"] == "Level_Screen" and e["t"] > start]
    if not back:
        failures.append("Done did not lead back to the level screen")
    end = back[0] if back else float("inf")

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
    elif whats.index("complete") < len(whats) - 1 - whats[::-1].index("tool_available"):
        failures.append("complete came before the last tool")

    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")
    print(f"manicure: {end - start:.1f} s of play, tools {tools}")
    return failures


def pink(c):
    return c[0] > 200 and c[0] - c[1] > 60 and c[2] > c[1]


def check_nails(exe, workdir, events, seed):
    opened = [e["t"] for e in events if e["ev"] == "milestone" and e.get("what") == "tool_available" and e.get("tool") == 7]
    done = [e["t"] for e in events if e["ev"] == "effect" and e.get("file") == "APPLY THE CREAM .mp3"]
    if not opened or not done:
        return ["the polish step never opened or never finished"]
    before, after = os.path.join(workdir, "before.png"), os.path.join(workdir, "after.png")
    play(exe, workdir, seed, ["--seconds", f"{done[0] + 0.5:.3f}",
                              "--screenshot", f"{opened[0]:.3f}:{before}", "--screenshot", f"{done[0] + 0.2:.3f}:{after}"])
    a, b = read_png(before), read_png(after)
    failures = []
    for x, y in NAILS:
        ca, cb = pixel(a, x, y), pixel(b, x, y)
        print(f"nail at ({x}, {y}): {ca} before the polish, {cb} after")
        if pink(ca) or not pink(cb):
            failures.append(f"nail at ({x}, {y}) should turn pink: {ca} -> {cb}")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--assets", default="")
    args = ap.parse_args()
    if args.assets and not os.path.isfile(os.path.join(args.assets, "p5_Hand.png")):
        sys.exit(f"the manicure pictures are missing from {args.assets}: the asset build makes every picture")
    with tempfile.TemporaryDirectory() as workdir:
        events = play(args.exe, workdir, args.seed)
        failures = check(events)
        failures += check_nails(args.exe, workdir, events, args.seed)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
