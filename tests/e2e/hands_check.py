#!/usr/bin/env python3
"""Plays the manicure with the autoplay on the headless game and checks what a player would
observe: every voice line in order, the eight tools opening one after another, one completion
after the last tool, no missing content, and the painted nails showing pink once the polish is
done while they were bare before."""
import os

from e2e_support import check_treatment, pixel, play_level, read_png, treatment_main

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
    failures, played = check_treatment(events, SCENE, "manicure", VOICE, TOOLS)
    if played:
        print(f"manicure: {played.end - played.start:.1f} s of play, tools {played.tools}")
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
    treatment_main("hands", "p5_Hand.png", "manicure", check, check_nails)


if __name__ == "__main__":
    main()
