#!/usr/bin/env python3
"""Plays the underarm treatment with the autoplay on the headless game and checks what a player
would observe: every voice line in order, the tools becoming available one after another, one
completion, the studio's picture shown, no missing content, and the arm mask showing where the
brush went."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import check_treatment, photo_shown, pixel, play_level, read_png, treatment_main  # noqa: E402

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
    failures, played = check_treatment(events, "UnderArm", "underarm scene", VOICE, TOOLS, OCCASIONAL)
    if played:
        failures += photo_shown(played, "paint_Save2.png")
    return failures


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
    treatment_main("underarms", "ph6_charBody1.png", "underarm", check, check_mask_picture)


if __name__ == "__main__":
    main()
