#!/usr/bin/env python3
"""Checks of the headless runner: refused input and repeatable traces."""
import argparse
import os
import shutil
import subprocess
import sys
import time

BAD_REPLAYS = [
    # (replay text, line the message must name, words it must contain[, extra flags])
    ("1.0 jump 3 4\n", 1, "unknown event"),
    ("# a comment\n\nsoon down 1 2\n", 3, "not a time"),
    ("1.0 down 5\n", 1, "X Y"),
    ("1.0 down 5 six\n", 1, "numbers"),
    ("2.0 back\n1.0 back\n", 2, "before"),
    ("1.0 host openTheDoor\n", 1, "unknown host callback"),
    ("1.0 accel 0 1\n", 1, "X Y Z"),
    ("-1 back\n", 1, "not a time"),
    ("1.0 back now\n", 1, "no arguments"),
    ("1.0\n", 1, "kind"),
    # times the run would never reach: past --seconds, or past the hour a run may last
    ("1.0 back\n6.0 back\n", 2, "past the end of the run at 5 s", ["--seconds", "5"]),
    ("3600.5 end\n", 1, "past the end of the run at 3600 s"),
    # a NUL byte is shown escaped, and the message stays one line
    ("1.0 ba\0ck\n", 1, "unknown event 'ba\\x00ck'"),
    ("1\0.0 back\n", 1, "'1\\x00.0' is not a time"),
]

DETERMINISM_REPLAY = """# from launch into a treatment, then a drag, tilts, host calls and a trip to the background
0.50 down 398 236
0.55 up 398 236
1.50 host isAdColonyAdAvailable
4.00 down 153 429
4.05 up 153 429
6.50 down 95 776
6.55 up 95 776
9.00 down 710 965
9.05 up 710 965
11.00 down 300 300
11.10 move 320 340
11.20 move 360 380
11.30 up 360 380
11.50 accel 0.2 -0.5 -0.8
12.00 background
12.50 foreground
13.00 host ScaleMyView 89
14.00 end
"""


def run(exe, args, work, env=None):
    return subprocess.run([exe] + args, cwd=work, capture_output=True, text=True, timeout=60, env=env)


def assets_folder(requested, work):
    if os.path.isdir(requested):
        return requested
    empty = os.path.join(work, "no_assets")
    os.makedirs(empty, exist_ok=True)
    return empty


def check_bad_input(exe, assets, work):
    failures = []
    for i, (text, line, words, *flags) in enumerate(BAD_REPLAYS):
        path = os.path.join(work, f"bad{i}.replay")
        with open(path, "w") as f:
            f.write(text)
        extra = flags[0] if flags else []
        r = run(exe, ["--headless", "--replay", path, "--assets", assets, "--writable", work] + extra, work)
        lines = [l for l in r.stderr.splitlines() if l.strip()]
        if r.returncode != 2 or len(lines) != 1 or not lines[0].startswith(f"replay:{line}: ") or words not in lines[0]:
            failures.append(f"{text!r}: exit {r.returncode}, stderr {r.stderr!r}")
    # A refused flag: one line that names it and says why, exit 2, with or without --verbose.
    for args, why in ((["--no-such-flag"], "unknown or ambiguous option '--no-such-flag'"),
                      (["--seed=seven"], "--seed wants a whole number, got 'seven'"),
                      (["--mute=on"], "--mute takes no value"),
                      (["stray"], "unexpected argument 'stray'")):
        r = run(exe, ["--headless"] + args, work)
        lines = [l for l in r.stderr.splitlines() if l.strip()]
        if r.returncode != 2 or len(lines) != 1 or why not in lines[0] or "--help" not in lines[0]:
            failures.append(f"{args}: exit {r.returncode}, stderr {r.stderr!r}")
    r = run(exe, ["--headless", "--seconds"], work)
    if r.returncode != 2:
        failures.append(f"flag without value: exit {r.returncode}")
    r = run(exe, ["--headless", "--frame", "wide", "--assets", assets], work)
    if r.returncode != 2:
        failures.append(f"bad frame: exit {r.returncode}")
    a_file = os.path.join(work, "a_file")
    with open(a_file, "w") as f:
        f.write("not a folder")
    r = run(exe, ["--headless", "--assets", assets, "--writable", a_file], work)
    if r.returncode != 2 or "is a file, not a folder" not in r.stderr:
        failures.append(f"--writable a file: exit {r.returncode}, stderr {r.stderr!r}")
    r = run(exe, ["--headless", "--assets", assets, "--gallery", os.path.join(a_file, "pictures")], work)
    if r.returncode != 2 or "--gallery" not in r.stderr or "is a file, not a folder" not in r.stderr:
        failures.append(f"--gallery under a file: exit {r.returncode}, stderr {r.stderr!r}")
    for args, why in ((["--autoplay=nails"], "unknown level 'nails' (legs, back, face, feet, hands, underarms or all)"),
                      (["--trace=" + os.path.join(work, "no_such_folder", "t.jsonl")], "No such file or directory"),
                      (["--replay=" + os.path.join(work, "missing.replay")], "No such file or directory")):
        r = run(exe, ["--headless", "--assets", assets] + args, work)
        if r.returncode != 2 or why not in r.stderr or len(r.stderr.splitlines()) != 1:
            failures.append(f"{args}: exit {r.returncode}, stderr {r.stderr!r}")
    # A screenshot that cannot be written fails the run and says why without --verbose.
    r = run(exe, ["--headless", "--assets", assets, "--seconds=0.5",
                  "--screenshot=0.2:" + os.path.join(work, "no_such_folder", "x.png")], work)
    if r.returncode != 1 or "the folder does not exist" not in r.stderr or len(r.stderr.splitlines()) != 1:
        failures.append(f"unwritable screenshot: exit {r.returncode}, stderr {r.stderr!r}")
    r = run(exe, ["--headless", "--clock", "wobbly", "--assets", assets], work)
    if r.returncode != 2 or "--clock wants virtual or jitter" not in r.stderr:
        failures.append(f"bad clock: exit {r.returncode}, stderr {r.stderr!r}")
    # Without --headless these would open a window that ignores them (the autoplay plays there).
    replay = os.path.join(work, "ok.replay")
    with open(replay, "w") as f:
        f.write("1.0 end\n")
    for flag in (["--seconds", "5"], ["--screenshot", "1:x.png"], ["--replay", replay], ["--clock", "jitter"]):
        r = run(exe, ["--assets", assets] + flag, work)
        if r.returncode != 2 or "runs only with --headless" not in r.stderr:
            failures.append(f"{flag[0]} in the window: exit {r.returncode}, stderr {r.stderr!r}")
    # With no display to reach the window says so at once and fails; it never plays on unseen.
    quiet = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for env, words in ((quiet, "no display"), (dict(quiet, DISPLAY=":4093"), "cannot open the display :4093")):
        for extra in ([], ["--autoplay", "legs"]):
            started = time.monotonic()
            try:
                r = run(exe, ["--assets", assets, "--writable", work, "--mute"] + extra, work, env)
            except subprocess.TimeoutExpired:
                failures.append(f"no display ({env.get('DISPLAY')}, {extra}): still running after 60 s")
                continue
            took = time.monotonic() - started
            if r.returncode == 0 or words not in r.stderr or took > 10:
                failures.append(f"no display ({env.get('DISPLAY')}, {extra}): exit {r.returncode} after {took:.1f} s, "
                                f"stderr {r.stderr[-500:]!r}")
    for args, what in ((["--replay", os.path.join(work, "missing.replay")], "missing replay"),
                       (["--assets", os.path.join(work, "missing_assets")], "missing assets")):
        r = run(exe, ["--headless", "--assets", assets] + args, work)
        lines = [l for l in r.stderr.splitlines() if l.strip()]
        if r.returncode != 2 or len(lines) != 1:
            failures.append(f"{what}: exit {r.returncode}, stderr {r.stderr!r}")
    return failures


def check_determinism(exe, assets, work):
    replay = os.path.join(work, "play.replay")
    with open(replay, "w") as f:
        f.write(DETERMINISM_REPLAY)
    traces = []
    for n in range(2):
        writable = os.path.join(work, f"writable{n}")
        shutil.rmtree(writable, ignore_errors=True)
        trace = os.path.join(work, f"trace{n}.jsonl")
        r = run(exe, ["--headless", "--replay", replay, "--seed", "7", "--trace", trace, "--assets", assets,
                      "--writable", writable], work)
        if r.returncode != 0:
            return [f"run {n}: exit {r.returncode}, stderr {r.stderr[-2000:]!r}"]
        with open(trace, "rb") as f:
            traces.append(f.read())
    failures = []
    if traces[0] != traces[1]:
        failures.append("the two traces differ")
    text = traces[0].decode()
    if text.count('"ev":"scene"') < 4:
        failures.append("the replay did not get past the first scene")
    import json
    times = [json.loads(l)["t"] for l in text.splitlines() if l]
    if max(times) > 14.0 + 1e-9:
        failures.append(f"events after the replay's end: {max(times)}")
    return failures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("check", choices=["bad_input", "determinism"])
    p.add_argument("--exe", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--work", required=True)
    a = p.parse_args()
    os.makedirs(a.work, exist_ok=True)
    assets = assets_folder(a.assets, a.work)
    failures = check_bad_input(a.exe, assets, a.work) if a.check == "bad_input" else check_determinism(a.exe, assets, a.work)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
