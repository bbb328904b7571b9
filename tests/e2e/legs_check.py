#!/usr/bin/env python3
"""Plays the legs treatment with the autoplay on the headless game and checks what a player
would observe: the voice lines in order, the tools (and the two rinses) becoming available one
after another, one completion, Done leading back, no missing content, and that painting the
mask shows it where the brush went and nowhere else yet."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import check_treatment, pixel, play_level, read_png, treatment_main  # noqa: E402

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
    failures, played = check_treatment(events, SCENE, "legs scene", VOICE, TOOLS)
    if played:
        print(f"autoplay legs: treatment {played.end - played.start:.1f} s, voice lines {len(played.said)}, "
              f"tools {played.tools}")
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
    treatment_main("legs", "i-pad-bg.png", "leg", check, check_mask_picture, seed=5)


if __name__ == "__main__":
    main()
