#!/usr/bin/env python3
"""Opens the desktop window on a virtual X display (run under xvfb-run) and checks it as a player
would see it: the window shows the splash picture, a click on the play button opens the title
screen; widened, the window keeps the picture at 3:4 between black bars and a click lands where
the picture is drawn; one Escape on the title screen does not end the game; and the program ends
cleanly when asked to quit."""
import argparse
import json
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

PLAY = (398, 236)  # the splash's play button, in design units (768 x 1024, y up)
TITLE_PLAY = (153, 429)  # the title screen's play button
WIDE = (1000, 600)  # the window widened: 3:4 picture, black bars left and right


def letterboxed(point, w, h):
    """Where a design point is drawn in a w x h window: the picture as large as fits, centred."""
    scale = min(w / 768, h / 1024)
    left, bottom = (w - 768 * scale) // 2, (h - 1024 * scale) // 2
    return round(left + point[0] * scale), round(h - bottom - point[1] * scale)


def log_lines(trace):
    if not os.path.isfile(trace):
        return []
    with open(trace, encoding="utf-8") as f:
        return [e["text"] for e in (json.loads(line) for line in f if line.strip()) if e["ev"] == "log"]


def scenes(trace):
    if not os.path.isfile(trace):
        return []
    with open(trace, encoding="utf-8") as f:
        return [e["name"] for e in (json.loads(line) for line in f if line.strip()) if e["ev"] == "scene"]


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20).stdout


def colours_shown(window, columns=None):
    """The distinct colours on a grid over the window's pixels (or over the pixel columns in
    `columns`, a range), read from an X window dump."""
    dump = subprocess.run(["xwd", "-id", window, "-silent"], capture_output=True, timeout=20).stdout
    if len(dump) < 100:
        return 0
    h = struct.unpack(">25I", dump[:100])
    header_size, width, height, byte_order, bpp, stride, ncolours = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    if bpp != 32:
        sys.exit(f"expected a 32-bit X visual, got {bpp} bits a pixel")
    pixels = dump[header_size + 12 * ncolours:]
    fmt = "<I" if byte_order == 0 else ">I"
    seen = set()
    for y in range(0, height, 16):
        for x in (columns if columns is not None else range(0, width, 16)):
            at = y * stride + x * 4
            if at + 4 <= len(pixels):
                seen.add(struct.unpack(fmt, pixels[at:at + 4])[0] & 0xFFFFFF)
    return len(seen)


def widened_window(window, trace, game):
    """The title screen in a wide window: black bars, a stray Escape, a click on its play button."""
    failures = []
    xdotool("windowsize", window, str(WIDE[0]), str(WIDE[1]))
    geometry = lambda: dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split())
    if not wait_for(lambda: (int(geometry()["WIDTH"]), int(geometry()["HEIGHT"])) == WIDE, 10):
        return [f"the window could not be resized to {WIDE}: {geometry()}"]
    time.sleep(3.5)  # the title screen takes touches 3 s after it opens
    w, h = WIDE
    bar = letterboxed((0, 0), w, h)[0]
    if bar < 100 or colours_shown(window, range(0, bar - 4, 8)) != 1:
        failures.append(f"no plain bar left of the picture (it starts at x = {bar})")

    xdotool("key", "--window", window, "Escape")
    if not wait_for(lambda: any("press it again" in t for t in log_lines(trace)), 5):
        failures.append(f"one Escape on the title screen did not ask for a second; log: {log_lines(trace)[-3:]}")
    time.sleep(0.5)
    if game.poll() is not None:
        failures.append("one Escape on the title screen ended the game")
        return failures
    time.sleep(3.0)  # the question lapses

    x, y = letterboxed(TITLE_PLAY, w, h)
    xdotool("mousemove", "--window", window, str(x), str(y))
    xdotool("click", "--window", window, "1")
    if not wait_for(lambda: "Level_Screen" in scenes(trace), 10):
        failures.append(f"a click on the title's play button, drawn at ({x}, {y}) of the {w}x{h} window, did not "
                        f"open the level screen; scenes: {scenes(trace)}")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--assets", required=True)
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("no X display: run this under xvfb-run")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
                   LSAN_OPTIONS="suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                               "window_lsan.supp"))
        log = open(os.path.join(work, "stderr.txt"), "w+", encoding="utf-8")
        game = subprocess.Popen([args.exe, "--assets", args.assets, "--writable", os.path.join(work, "writable"),
                                 "--trace", trace], env=env, stdout=subprocess.DEVNULL, stderr=log)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Glimmerdale$"],
                                   capture_output=True, text=True, timeout=20).stdout.split()
            if not found:
                raise RuntimeError("no window opened")
            window = found[0]
            if not wait_for(lambda: "SplashActivity" in scenes(trace), 20):
                raise RuntimeError("the splash never showed")
            time.sleep(1.0)  # the splash's entry settles
            if game.poll() is not None:
                raise RuntimeError(f"the program ended by itself, with {game.returncode}")

            shown = colours_shown(window)
            print(f"the window shows {shown} distinct colours")
            if shown < 20:
                failures.append(f"the window shows {shown} colours: the game's frames are not drawn in it")

            # The task bar's icon is the menu entry's; F1-F4 (debug keys) do nothing without
            # --debug-keys: F1 would squash the picture for the rest of the session.
            icon = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], capture_output=True, text=True).stdout
            if "Icon (64 x 64)" not in icon:
                failures.append(f"the window has no 64 px icon: {icon[:200]!r}")
            xdotool("key", "--window", window, "F1")
            time.sleep(0.5)
            if any("View Scale" in line for line in log_lines(trace)):
                failures.append("F1 sent a banner report without --debug-keys")

            geometry = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window).split())
            w, h = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
            x, y = round(PLAY[0] * w / 768), round((1024 - PLAY[1]) * h / 1024)
            xdotool("mousemove", "--window", window, str(x), str(y))
            xdotool("click", "--window", window, "1")
            if not wait_for(lambda: "Main_Screen" in scenes(trace), 10):
                failures.append(f"a click on the play button at ({x}, {y}) of the {w}x{h} window did not open "
                                f"the title screen; scenes: {scenes(trace)}")
            else:
                failures += widened_window(window, trace, game)
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            failures.append(str(e))
        finally:
            if game.poll() is None:
                game.send_signal(signal.SIGINT)
            try:
                code = game.wait(timeout=20)
            except subprocess.TimeoutExpired:
                game.kill()
                code = game.wait()
                failures.append("the program did not quit when asked")
            if code != 0:
                log.seek(0)
                failures.append(f"the program exited with {code}: {log.read()[-2000:]}")
            log.close()
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
