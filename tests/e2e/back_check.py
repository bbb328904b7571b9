#!/usr/bin/env python3
"""Plays the back treatment with the autoplay on the headless game and checks what a player would
observe: the voice lines of the treatment in order, the eight tools becoming available one after
another, one completion, the painted photo shown, no missing content."""
from e2e_support import check_treatment, photo_shown, treatment_main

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


def check(events):
    failures, played = check_treatment(events, SCENE, "back scene", VOICE, TOOLS)
    if played:
        failures += photo_shown(played, "paint_Save4.png")
        print(f"autoplay back: treatment {played.end - played.start:.1f} s of play, {len(played.said)} voice lines, "
              f"tools {played.tools}")
    return failures


def main():
    treatment_main("back", "p2_i5_bg_new.png", "back", check)


if __name__ == "__main__":
    main()
