#!/usr/bin/env python3
"""Plays the legs treatment with the autoplay on the headless game and checks what a player
would observe: the voice lines in order, the tools (and the two rinses) becoming available one
after another, one completion, Done leading back, no missing content, and that painting the
mask shows it where the brush went and nowhere else yet."""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from face_check import pixel, play_level, read_png  # noqa: E402

SCENE = "Phase_1_legView"
VOICE = [
    "I NEED SOME TREATMENT FOR MY LEGS .mp3",
    "APPLY SOAP .mp3",
    "WASH IT .mp3",
    "WIPE IT WELL .mp3",
    "USE THE PLUCKER .mp3",
    "REMOVE THE UNWANTED HAIR .mp3",
    "APPLY AN OINTMENT .mp3",
    "USE SOME BANDAGE .mp3",
    "APPLY THE MASK .mp3",
    "WASH IT .mp3",
    "NICE FREGRENCE .mp3",
    "WOW MY LEGS LOOKS BEAUTIFUL .mp3",
]
TOOLS = [1, 0, 2, 3, 4, 5, 6, 7, 0, 8]


def play(exe, workdir, seed, extra=()):
    return play_level(exe, workdir, "legs", seed, extra)


def check(events):
    failures = []
    scenes = [e for e in events if e["ev"] == "scene"]
    starts = [e["t"] for e in scenes if e["name"] == SCENE]
    if not starts:
        return [f"the legs scene never ran; scenes: {[e['name'] for e in scenes]}"]
    start = starts[0]
    back = [e["t"] for e in scenes if e["name"] == "Level_Screen" and e["t"] > start]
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
    complete = [i for i, m in enumerate(marks) if m.get("what") == "complete"]
    if len(complete) != 1:
        failures.append(f"expected one complete milestone, got {len(complete)}")
    elif tools and complete[0] < max(i for i, m in enumerate(marks) if m.get("what") == "tool_available"):
        failures.append("complete came before the last tool")

    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")
    print(f"autoplay legs: treatment {end - start:.1f} s, voice lines {len(said)}, tools {tools}")
    return failures


def check_mask_picture(exe, workdir, events, seed):
    starts = [e["t"] for e in events if e["ev"] == "effect" and e.get("file") == "spreading mask.mp3"]
    if not starts:
        return ["the mask was never painted"]
    t0 = starts[0]
    before, during = os.path.join(workdir, "before.png"), os.path.join(workdir, "during.png")
    play(exe, os.path.join(workdir, "again"), seed,
         ["--seconds", f"{t0 + 0.6:.3f}", "--screenshot", f"{t0 - 0.3:.3f}:{before}",
          "--screenshot", f"{t0 + 0.5:.3f}:{during}"])
    a, b = read_png(before), read_png(during)
    failures = []
    # The brush starts on the lowest row of the leg; the top of the leg is painted last.
    painted, untouched = (300, 204), (588, 654)
    pb, pd = pixel(a, *painted), pixel(b, *painted)
    if not (pd != pb and pd[1] > pd[0] + 20):
        failures.append(f"the painted spot does not show the mint mask: {pb} before, {pd} while painting")
    ub, ud = pixel(a, *untouched), pixel(b, *untouched)
    if max(abs(p - q) for p, q in zip(ub, ud)) > 6:
        failures.append(f"a spot not yet painted changed: {ub} -> {ud}")
    print(f"mask check: painted {pb} -> {pd}, not yet painted {ub} -> {ud}")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, default=5)
    ap.add_argument("--assets", default="")
    args = ap.parse_args()
    if args.assets and not os.path.isfile(os.path.join(args.assets, "i-pad-bg.png")):
        sys.exit(f"the leg pictures are missing from {args.assets}: the asset build makes every picture")
    with tempfile.TemporaryDirectory() as workdir:
        events = play(args.exe, workdir, args.seed)
        failures = check(events)
        if not failures:
            failures += check_mask_picture(args.exe, workdir, events, args.seed)
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
