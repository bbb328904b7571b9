#!/usr/bin/env python3
"""Plays the underarm treatment with the autoplay on the headless game and checks what a player
would observe: every voice line in order, the tools becoming available one after another, one
completion, the studio's picture shown, no missing content, and the arm mask showing where the
brush went."""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from face_check import play_level, read_png  # noqa: E402

VOICE = [
    "SHE NEEDS SOME TREATMENT CAN YOU HELP HER.mp3",
    "USE THE SOAP .mp3",
    "SHOWER PLEASE .mp3",
    "USE THE TOWEL .mp3",
    "USE THE ERASER.mp3",
    "REMOVE THE PIMPLES .mp3",
    "USE THE SCRUBBER .mp3",
    "APPLY SOME MASK .mp3",
    "SHOWER IT AGAIN .mp3",
    "USE THE SPRAY .mp3",
    "WOW I AM LOOK SO BEAUTIFUL THANKS FOR THE HELP .mp3",
]
OCCASIONAL = {"WASH IT .mp3"}  # one chance in eleven when the shower is picked up
TOOLS = [1, 0, 2, 3, 4, 5, 6, 0, 7]


def play(exe, workdir, seed, extra=()):
    return play_level(exe, workdir, "underarms", seed, extra)


def check(events):
    failures = []
    scenes = [e for e in events if e["ev"] == "scene"]
    starts = [e["t"] for e in scenes if e["name"] == "UnderArm"]
    if not starts:
        return ["the underarm scene never ran; scenes: %s" % [e["name"] for e in scenes]]
    back = [e["t"] for e in scenes if e["name"] == "Level_Screen" and e["t"] > starts[0]]
    if not back:
        failures.append("Done did not lead back to the level screen")
    end = back[0] if back else float("inf")

    wanted = set(VOICE) | OCCASIONAL
    said = [e["file"] for e in events
            if e["ev"] == "effect" and e.get("file") in wanted and starts[0] - 2.0 <= e["t"] <= end]
    required = [f for f in said if f not in OCCASIONAL]
    if required != VOICE:
        failures.append("voice lines out of order:\n  got      %s\n  expected %s" % (required, VOICE))

    marks = [e for e in events if e["ev"] == "milestone" and e.get("scene") == "UnderArm"]
    tools = [e.get("tool") for e in marks if e.get("what") == "tool_available"]
    if tools != TOOLS:
        failures.append(f"tool_available sequence {tools}, expected {TOOLS}")
    complete = [m for m in marks if m.get("what") == "complete"]
    if len(complete) != 1:
        failures.append(f"expected one complete milestone, got {len(complete)}")
    elif any(m.get("what") == "tool_available" and m["t"] > complete[0]["t"] for m in marks):
        failures.append("a tool became available after the completion")
    if not any(m.get("what") == "photo_shown" and m.get("file") == "paint_Save2.png" for m in marks):
        failures.append("the studio's picture paint_Save2.png was not shown")

    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")
    return failures


def pixel(shot, x, y):
    """The colour at scene point (x, y); the scene layer is squeezed to 0.8 of the height."""
    width, height, rows, bpp = shot
    wy = 512 + (y - 512) * 0.8
    px, py = int(round(x * width / 768)), int(round((1024 - wy) * height / 1024))
    return tuple(rows[py][px * bpp:px * bpp + 3])


def check_mask_picture(exe, workdir, events, seed):
    """Just before the mask is complete, a painted spot on the right arm shows the lilac mask
    instead of the skin it showed before, and the face, never painted, looks as before."""
    painting = [e["t"] for e in events if e["ev"] == "effect" and e.get("file") == "spreading mask.mp3"]
    done = [e["t"] for e in events if e["ev"] == "effect" and e.get("file") == "SHOWER IT AGAIN .mp3"]
    if not painting or not done:
        return ["the arm mask was never painted"]
    before, during = os.path.join(workdir, "before.png"), os.path.join(workdir, "during.png")
    again = os.path.join(workdir, "again")
    os.makedirs(again, exist_ok=True)
    play(exe, again, seed, ["--seconds", f"{done[0] + 0.1:.3f}",
                            "--screenshot", f"{painting[0] - 0.3:.3f}:{before}",
                            "--screenshot", f"{done[0] - 0.05:.3f}:{during}"])
    if not os.path.isfile(during):
        return ["the screenshots were not written"]
    a, b = read_png(before), read_png(during)
    failures = []
    arm, face = (590.67, 729.64), (371, 650)  # a marker on the right arm; the middle of the face
    pa, pb = pixel(a, *arm), pixel(b, *arm)
    if not (pb != pa and pb[2] > pb[0] + 20 and pb[2] > pb[1] + 40):
        failures.append(f"the painted arm is not mask lilac: {pa} before, {pb} while painting")
    fa, fb = pixel(a, *face), pixel(b, *face)
    if max(abs(p - q) for p, q in zip(fa, fb)) > 6:
        failures.append(f"the face changed while the arms were painted: {fa} -> {fb}")
    print(f"mask check: arm {pa} -> {pb}, face {fa} -> {fb}")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--assets", default="")
    args = ap.parse_args()
    if args.assets and not os.path.isfile(os.path.join(args.assets, "ph6_charBody1.png")):
        sys.exit(f"the underarm pictures are missing from {args.assets}: the asset build makes every picture")
    with tempfile.TemporaryDirectory() as workdir:
        events = play(args.exe, workdir, args.seed)
        failures = check(events)
        failures += check_mask_picture(args.exe, workdir, events, args.seed)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("underarm autoplay: all checks passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
