#!/usr/bin/env python3
"""Plays a level the way a child at a desktop would: through the real window at real time, on a
virtual X display of its own with a window manager (openbox), the autoplay's finger entering
through the window's own events at window pixels, black bars included. Checks what the level's
headless check checks (voice lines, tools in order, one completion, studio, photo), that the run
ends with the level's photo shown and written, and that the window was the size asked for.

  window_autoplay_check.py --exe GAME --level back --frames 768x1024 1600x1200   (side by side)
  window_autoplay_check.py --exe GAME --level back --clock jitter --seeds 1 2 3   (headless)
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import back_check  # noqa: E402
import face_check  # noqa: E402
import feet_check  # noqa: E402
import hands_check  # noqa: E402
import legs_check  # noqa: E402
import underarm_check  # noqa: E402

LEVELS = {
    "legs": (legs_check.check, "Phase_1_legView", "paint_Save3.png"),
    "back": (back_check.check, "phase_2", "paint_Save4.png"),
    "face": (lambda events: face_check.check(events, 0, 0), "Face_Spa", "paint_Save.png"),
    # a soak ends on the first frame past its 6 s: up to a stalled frame (0.1 s) late
    "feet": (lambda events: feet_check.check(events, slack=0.12), "Leg_Spa", "paint_Save1.png"),
    "hands": (hands_check.check, "phase_5_handSpa", "paint_Save5.png"),
    "underarms": (underarm_check.check, "UnderArm", "paint_Save2.png"),
}
RUN_CAP = 600  # seconds of wall time for one level in the window


def read_events(trace):
    if not os.path.isfile(trace):
        return []
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def ends_with_photo(events, scene, photo, writable):
    """The level's last steps: its photo shown after the studio closed, and on disk."""
    failures = []
    shown = [e for e in events if e["ev"] == "milestone" and e.get("what") == "photo_shown" and e.get("scene") == scene]
    if len(shown) != 1 or shown[0].get("file") != photo:
        failures.append(f"expected the photo {photo} shown once in {scene}, got {shown}")
    path = os.path.join(writable, photo)
    with open(path, "rb") if os.path.isfile(path) else open(os.devnull, "rb") as f:
        head = f.read(8)
    if head[:4] not in (b"\x89PNG", b"\xff\xd8\xff\xe0", b"\xff\xd8\xff\xe1", b"\xff\xd8\xff\xdb"):
        failures.append(f"the photo {path} was not written as a picture")
    return failures


def start_display(width, height):
    """A virtual X display of its own (Xvfb picks a free number) and openbox on it."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        c = os.read(r, 1)
        if not c:
            xvfb.wait()
            raise RuntimeError("Xvfb did not start")
        number += c
    os.close(r)
    env = dict(os.environ, DISPLAY=":" + number.decode().strip())
    env.pop("WAYLAND_DISPLAY", None)
    # openbox owns the screen once it has set its check window on the root; on a busy machine
    # that can take a while, and an openbox that gave up is started again
    log = open(os.devnull, "w")
    wm = None
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if wm is None or wm.poll() is not None:
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=log, stderr=log)
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True)
        if "window id" in probe.stdout:
            break
        time.sleep(0.2)
    else:
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()
        raise RuntimeError("openbox did not take the display in 60 s")
    return xvfb, wm, env


def window_size(env):
    out = subprocess.run(["xdotool", "search", "--name", "^Glimmerdale$", "getwindowgeometry", "%1"], env=env,
                         capture_output=True, text=True, timeout=20).stdout
    for line in out.splitlines():
        if "Geometry:" in line:
            w, h = line.split("Geometry:")[1].strip().split("x")
            return int(w), int(h)
    return None


def play_window(args, frame, workdir):
    width, height = (int(v) for v in frame.lower().split("x"))
    xvfb, wm, env = start_display(width + 100, height + 100)
    trace = os.path.join(workdir, "trace.jsonl")
    writable = os.path.join(workdir, "writable")
    os.makedirs(writable, exist_ok=True)
    cmd = [args.exe, "--autoplay", args.level, "--frame", frame, "--trace", trace, "--writable", writable,
           "--assets", args.assets, "--gallery", os.path.join(workdir, "gallery"), "--mute"]
    failures = []
    started = time.monotonic()
    try:
        game = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        size = None
        while size is None and game.poll() is None and time.monotonic() - started < 30:
            size = window_size(env)
            time.sleep(0.2)
        if size != (width, height):
            failures.append(f"the window is {size}, expected {width}x{height}")
        try:
            out, err = game.communicate(timeout=RUN_CAP)
        except subprocess.TimeoutExpired:
            game.kill()
            out, err = game.communicate()
            failures.append(f"the window played for {RUN_CAP} s without finishing")
        if game.returncode != 0:
            failures.append(f"the game exited with {game.returncode}:\n{err[-3000:]}")
    finally:
        wm.terminate()
        xvfb.terminate()
        wm.wait()
        xvfb.wait()
    events = read_events(trace)
    print(f"{args.level} at {frame} in the window: {events[-1]['t'] if events else 0:.1f} s of play "
          f"in {time.monotonic() - started:.1f} s")
    check, scene, photo = LEVELS[args.level]
    return [f"{frame}: {f}" for f in failures + check(events) + ends_with_photo(events, scene, photo, writable)]


def play_windows(args, workdir):
    """Each frame size in its own window on its own display, at the same time."""
    results = {}

    def one(frame):
        run = os.path.join(workdir, frame)
        os.makedirs(run)
        try:
            results[frame] = play_window(args, frame, run)
        except BaseException as e:  # noqa: B036 -- a thread's failure is the test's
            results[frame] = [f"{frame}: {e!r}"]

    threads = [threading.Thread(target=one, args=(frame,)) for frame in args.frames]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return [f for frame in args.frames for f in results.get(frame, [f"{frame}: did not run"])]


def play_jitter(args, workdir):
    failures = []
    check, scene, photo = LEVELS[args.level]
    for seed in args.seeds:
        run = os.path.join(workdir, f"seed{seed}")
        writable = os.path.join(run, "writable")
        os.makedirs(writable)
        trace = os.path.join(run, "trace.jsonl")
        proc = subprocess.run([args.exe, "--headless", "--clock", "jitter", "--seed", str(seed), "--autoplay", args.level,
                               "--trace", trace, "--writable", writable, "--assets", args.assets],
                              capture_output=True, text=True, timeout=300)
        events = read_events(trace)
        # the clock really was uneven: most moments lie off the 1/60 s grid
        off_grid = [e["t"] for e in events if abs(e["t"] * 60 - round(e["t"] * 60)) > 0.01]
        if len(off_grid) < len(events) // 2:
            failures.append(f"seed {seed}: the trace's times lie on the 1/60 s grid: the clock was not jittered")
        if proc.returncode != 0:
            failures.append(f"seed {seed}: the game exited with {proc.returncode}:\n{proc.stderr[-3000:]}")
        failures += [f"seed {seed}: {f}" for f in check(events) + ends_with_photo(events, scene, photo, writable)]
        print(f"{args.level}, jittered clock, seed {seed}: {events[-1]['t'] if events else 0:.1f} s of play")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--level", required=True, choices=sorted(LEVELS))
    ap.add_argument("--frames", nargs="+", default=["768x1024"])
    ap.add_argument("--clock", choices=("window", "jitter"), default="window")
    ap.add_argument("--seeds", type=int, nargs="*", default=[1, 2, 3])
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        failures = play_jitter(args, workdir) if args.clock == "jitter" else play_windows(args, workdir)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
