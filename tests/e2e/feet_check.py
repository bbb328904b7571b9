#!/usr/bin/env python3
"""Plays the pedicure with the autoplay on the headless game and checks what a player would
observe: every voice line in order, the tools and the two baths opening one after another, one
completion after the last tool, no missing content, each soak lasting one turn of the clock
(360 frames), and the dirt gone from the feet once the shower is done."""
import os

from e2e_support import check_treatment, play_level, read_png, treatment_main

VOICE = [
    "IT'S TIME FOR PEDICURE.mp3",
    "USE THE SOAP .mp3",
    "SHOWER PLEASE .mp3",
    "CUT THE NAILS .mp3",
    "REMOVE THE NAIL PAINT .mp3",
    "USE THE TWEEZER .mp3",
    "WOW I FEELING SO GOOD .mp3",
    "USE THE TOWEL .mp3",
    "MY FEET LOOKS SO PERFECT THANK YOU FOR THE HELP .mp3",
]
# 0 is the shower; 7 and 8 are the fish and the flower bath.
TOOLS = [1, 0, 3, 4, 5, 7, 8, 6]
SCENE = "Leg_Spa"
# Dirty parts of the two feet (scene rectangles x0, y0, x1, y1).
DIRT = [(140, 560, 280, 760), (480, 560, 620, 760)]


def play(exe, workdir, seed, extra=()):
    return play_level(exe, workdir, "feet", seed, extra)


def check(events, slack=0.05):
    """`slack`: how late a soak may end (a frame of the clock that ran it)."""
    failures, played = check_treatment(events, SCENE, "pedicure", VOICE, TOOLS)
    if not played:
        return failures
    marks = played.marks
    # a soak runs from the first tick of the clock to the next offer: 359 more frames
    opened = {e.get("tool"): e["t"] for e in marks if e.get("what") == "tool_available"}
    ticks = [e["t"] for e in events if e["ev"] == "effect" and e.get("file") == "Timer.mp3"]
    for bath, after in ((7, 8), (8, 6)):
        if bath not in opened or after not in opened:
            continue
        first = [t for t in ticks if opened[bath] < t < opened[after]]
        if not first:
            failures.append(f"no clock ticking between offers {bath} and {after}")
            continue
        soak = opened[after] - first[0]
        print(f"soak after offer {bath}: {soak:.3f} s")
        if soak < 359 / 60 - 0.05 or soak > 359 / 60 + slack:
            failures.append(f"soak after offer {bath} lasted {soak:.3f} s, expected {359 / 60:.3f}")
    print(f"pedicure: {played.end - played.start:.1f} s of play, tools {played.tools}")
    return failures


def brightness(shot, box):
    """Mean of R + G + B over a scene rectangle; the scene layer is squeezed to 0.8 of the height."""
    width, height, rows, bpp = shot
    x0, y0, x1, y1 = box
    total = count = 0
    for y in range(y0, y1, 4):
        py = int(round((1024 - (512 + (y - 512) * 0.8)) * height / 1024))
        for x in range(x0, x1, 4):
            px = int(round(x * width / 768))
            total += sum(rows[py][px * bpp:px * bpp + 3])
            count += 1
    return total / count


def check_dirt(exe, workdir, events, seed):
    marks = [e for e in events if e["ev"] == "milestone" and e.get("scene") == SCENE and e.get("what") == "tool_available"]
    soap = [e["t"] for e in marks if e.get("tool") == 1]
    cutter = [e["t"] for e in marks if e.get("tool") == 3]
    if not soap or not cutter:
        return ["the pedicure never reached the nail cutter"]
    before, after = os.path.join(workdir, "before.png"), os.path.join(workdir, "after.png")
    play(exe, workdir, seed, ["--seconds", f"{cutter[0] + 1.0:.3f}",
                              "--screenshot", f"{soap[0] + 0.3:.3f}:{before}", "--screenshot", f"{cutter[0] + 0.5:.3f}:{after}"])
    a, b = read_png(before), read_png(after)
    failures = []
    for box in DIRT:
        la, lb = brightness(a, box), brightness(b, box)
        print(f"foot {box}: brightness {la:.1f} before the wash, {lb:.1f} after")
        # the dirt darkens the skin; the washed foot is lighter
        if lb < la + 8:
            failures.append(f"foot {box} should get lighter once washed: {la:.1f} -> {lb:.1f}")
    return failures


def main():
    treatment_main("feet", "ph4_bgi-pad.png", "pedicure", check, check_dirt)


if __name__ == "__main__":
    main()
