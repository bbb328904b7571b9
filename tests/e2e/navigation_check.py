#!/usr/bin/env python3
"""Plays a navigation replay on the headless game and checks what a player and the host would
observe: which screens open and when, host calls, analytics screen views, music and voices."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

TOL = 0.12  # seconds: one or two frames of slack around each expected moment


def run(exe, replay, workdir, seconds, assets=None):
    trace = os.path.join(workdir, "trace.jsonl")
    writable = os.path.join(workdir, "writable")
    os.makedirs(writable, exist_ok=True)
    cmd = [exe, "--headless", "--replay", replay, "--trace", trace, "--writable", writable,
           "--seconds", str(seconds), "--seed", "7"]
    if assets:
        cmd += ["--assets", assets]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    if proc.returncode != 0:
        sys.exit(f"game exited with {proc.returncode}\n{proc.stderr[-4000:]}")
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


class Checker:
    def __init__(self, events):
        self.events = events
        self.failures = []

    def fail(self, text):
        self.failures.append(text)

    def find(self, pred):
        return [e for e in self.events if pred(e)]

    def at(self, what, pred, t, tol=TOL):
        hits = self.find(pred)
        if not any(abs(e["t"] - t) <= tol for e in hits):
            got = ", ".join(f"{e['t']:.3f}" for e in hits) or "never"
            self.fail(f"{what}: expected at {t:.2f} s, got {got}")

    def never(self, what, pred):
        hits = self.find(pred)
        if hits:
            times = ", ".join(f"{e['t']:.3f}" for e in hits)
            self.fail(f"{what}: unexpected at {times}")


def ev(kind, **fields):
    def pred(e):
        if e.get("ev") != kind:
            return False
        for k, v in fields.items():
            if callable(v):
                if not v(e.get(k)):
                    return False
            elif e.get(k) != v:
                return False
        return True
    return pred


def check_launch_to_hands(c):
    scenes = [(e["name"], e["t"]) for e in c.find(ev("scene"))]
    names = [n for n, _ in scenes]
    want = ["SplashActivity", "Main_Screen", "Level_Screen", "Story_view", "phase_5_handSpa"]
    if names != want:
        c.fail(f"scene order: expected {want}, got {names}")
    # Splash at launch; main screen at once on release; level screen after the press (0.1 s)
    # and a 1.5 s fade; the story 0.5 s after the sign plus 1.5 s; the hands after 1.0 s plus
    # its 1.0 s fade.
    for name, t in [("SplashActivity", 0.0), ("Main_Screen", 0.55), ("Level_Screen", 5.65),
                    ("Story_view", 8.55), ("phase_5_handSpa", 11.0)]:
        c.at(f"scene {name}", ev("scene", name=name), t, tol=0.1)

    # Host calls of the splash, the main screen and the level screen.
    c.at("splash hides the more button", ev("host", call="hideMore"), 0.0)
    # More games and the promotion leave the game: nobody passed the grown-ups' gate in this run.
    c.never("no more-games button", ev("host", call="showMore"))
    c.never("no home popup", ev("host", call="mainScreenTrue"))
    c.at("play hides the more button", ev("host", call="hideMore"), 4.0)
    c.at("level screen hides the home popup", ev("host", call="mainScreenFalse"), 4.15)
    c.at("level screen asks for a full-screen ad", ev("host", call="showInterstitialAd"), 5.65)
    c.at("sign hides the more button", ev("host", call="hideMore"), 6.5)
    c.never("no share sheet", ev("host", call="SaveImageAndroidJNI"))

    # One screen view each for the level screen and the story; none for splash or title.
    urls = [e["url"] for e in c.find(ev("http"))]
    level_views = [u for u in urls if "GLMD_level_screen" in u]
    story_views = [u for u in urls if "Story_view_start" in u]
    if len(level_views) != 1 or len(story_views) != 1:
        c.fail(f"analytics: expected one level and one story view, got {urls}")
    c.at("level screen view sent", ev("http", url=lambda u: u and "GLMD_level_screen" in u), 4.15)
    c.at("story view sent", ev("http", url=lambda u: u and "Story_view_start" in u), 7.05)

    # Music and voices.
    c.at("title music", ev("music", file="main screen.mp3", loop=True), 2.05)
    c.at("level music", ev("music", file="level screen.mp3", loop=True), 4.45)
    c.at("title vocal", ev("effect", file="GLIMMERDALE .mp3"), 2.55)
    c.at("splash button sound", ev("effect", file="Other button.mp3"), 0.55)
    c.at("play burst sound", ev("effect", file="particle 1.mp3"), 4.0)
    c.at("sign burst sound", ev("effect", file="particle 1.mp3"), 6.5)
    c.at("story next sound", ev("effect", file="Other button.mp3"), 9.0)
    c.at("hands intro voice", ev("effect", file="IT'S MANICURE TIME.mp3"), 10.0)
    # The manicure itself: its screen view as it is built, the soap open once it shows.
    c.at("hands screen view sent", ev("http", url=lambda u: u and "GLMD_handSpa" in u), 10.0)
    c.at("the soap opens", ev("milestone", what="tool_available", scene="phase_5_handSpa", tool=1), 11.0)
    c.never("no missing asset", ev("missing"))


def check_splash_background(c):
    names = [e["name"] for e in c.find(ev("scene"))]
    if names != ["SplashActivity", "Main_Screen"]:
        c.fail(f"scene order: expected splash then title, got {names}")
    c.at("backgrounded", ev("volume", which="music", value=0), 1.0)
    c.never("music volume up on the splash",
            lambda e: ev("volume", which="music")(e) and e.get("value", 0) > 0 and e["t"] < 2.0)
    c.at("title music", ev("music", file="main screen.mp3", loop=True), 3.55)
    c.never("no missing asset", ev("missing"))


CHECKS = {"launch_to_hands": check_launch_to_hands, "splash_background": check_splash_background}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--replay", required=True)
    ap.add_argument("--check", required=True, choices=sorted(CHECKS))
    ap.add_argument("--seconds", type=float, default=13)
    ap.add_argument("--assets", help="asset folder (the game's default otherwise)")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        events = run(args.exe, args.replay, workdir, args.seconds, args.assets)
    c = Checker(events)
    CHECKS[args.check](c)
    if c.failures:
        print("\n".join(c.failures))
        sys.exit(1)
    print(f"ok: {len(events)} trace events")


if __name__ == "__main__":
    main()
