#!/usr/bin/env python3
"""Plays the face treatment (or every built level) with the autoplay on the headless game and checks what a player
would observe: every voice line of the treatment in order, the tools becoming available one
after another, the completion, no missing content, and that it runs fast."""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

from e2e_support import UNFINISHED, check_treatment, missing_content, pixel, play_level, read_png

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
    # The game's own processor time: a busy machine slows the wall clock, not the game's work.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    began = time.monotonic()
    events = play_level(exe, workdir, level, seed, ["--seconds", str(seconds)] if seconds else ())
    wall = time.monotonic() - began
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    print(f"wall {wall:.2f} s, processor {cpu:.2f} s")
    return events, cpu


def check(events, wall, min_speed):
    failures, seen = check_treatment(events, "Face_Spa", "face scene", VOICE, TOOLS, OCCASIONAL)
    if not seen:
        return failures
    start, end = seen.start, seen.end

    # speed: virtual seconds played per wall second
    played = events[-1]["t"] if events else 0
    speed = played / wall if wall > 0 else 0
    print(f"autoplay face: {played:.1f} s of play (treatment {end - start:.1f} s) in {wall:.2f} s of processor time: {speed:.0f}x")
    if speed < min_speed:
        failures.append(f"autoplay ran at {speed:.0f}x real time, below {min_speed}x")
    return failures


def check_mask_picture(exe, workdir, events, seed):
    """Half a second into painting the green mask, the first painted spot shows the mask and a
    spot the brush has not reached yet still looks as before."""
    starts = [e["t"] for e in events if e["ev"] == "effect" and e.get("file") == "spreading mask.mp3"]
    if not starts:
        return ["the green mask was never painted"]
    t0 = starts[0]
    before, during = os.path.join(workdir, "before.png"), os.path.join(workdir, "during.png")
    trace = os.path.join(workdir, "again.jsonl")
    writable = os.path.join(workdir, "writable2")
    os.makedirs(writable, exist_ok=True)
    cmd = [exe, "--headless", "--autoplay", "face", "--trace", trace, "--writable", writable, "--seed", str(seed),
           "--seconds", f"{t0 + 0.6:.3f}", "--screenshot", f"{t0 - 0.3:.3f}:{before}",
           "--screenshot", f"{t0 + 0.5:.3f}:{during}"]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=200)
    if proc.returncode != UNFINISHED or not os.path.isfile(during):
        return [f"screenshots failed ({proc.returncode}): {proc.stderr[-2000:]}"]
    # cut short on purpose: the run says where the autoplay was
    if "it stopped in face (Face_Spa), the treatment, step " not in proc.stderr:
        return [f"the run cut short did not say where it stopped: {proc.stderr[-2000:]}"]
    a, b = read_png(before), read_png(during)
    failures = []
    painted, untouched = (271, 590), (267, 470)  # the first marker painted; one painted much later
    pb, pd = pixel(a, *painted), pixel(b, *painted)
    if not (pd != pb and pd[1] > pd[0] + 20 and pd[1] > pd[2] + 20):
        failures.append(f"the painted spot is not mask green: {pb} before, {pd} while painting")
    ub, ud = pixel(a, *untouched), pixel(b, *untouched)
    if max(abs(p - q) for p, q in zip(ub, ud)) > 6:
        failures.append(f"a spot not yet painted changed: {ub} -> {ud}")
    print(f"mask check: painted {pb} -> {pd}, not yet painted {ub} -> {ud}")
    return failures


# The six treatments in the order the autoplay plays them, and what each must reach.
TREATMENTS = ["Phase_1_legView", "phase_2", "Face_Spa", "Leg_Spa", "phase_5_handSpa", "UnderArm"]
STEPS = ["complete", "studio_open", "studio_closed", "photo_shown"]


def check_all(events):
    """Every level played: each in turn reaches its completion, opens and closes the studio and
    shows its photo, once; and no content is missing."""
    failures = missing_content(events)
    reached = [(e.get("scene"), e.get("what")) for e in events
               if e["ev"] == "milestone" and e.get("what") in STEPS]
    wanted = [(scene, what) for scene in TREATMENTS for what in STEPS]
    if reached != wanted:
        failures.append("the levels' milestones:\n  got      %s\n  expected %s" % (reached, wanted))
    print("completed:", [scene for scene, what in reached if what == "complete"])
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
        sys.exit(f"the face pictures are missing from {args.assets}: the asset build makes every picture")
    with tempfile.TemporaryDirectory() as workdir:
        events, cpu = run(args.exe, workdir, args.seconds, args.seed, args.level)
        if args.level == "face":
            failures = check(events, cpu, args.min_speed)
            failures += check_mask_picture(args.exe, workdir, events, args.seed)
        else:
            failures = check_all(events)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
