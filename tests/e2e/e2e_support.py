"""What the end-to-end checks share: playing a level by autoplay on the headless game, reading
its screenshots, and the checks every treatment's run must pass (the scene ran, its voice lines
in order, its tools one after another, one completion after the last tool, Done back to the
level screen, no missing content)."""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# The game's exit code when --seconds ends the run before the autoplay is done (a stall or a
# target that never showed up exits 1).
UNFINISHED = 3


def play_level(exe, workdir, level, seed, extra=()):
    """Plays `level` by autoplay headless in `workdir` and returns the trace's events. Every level's
    end-to-end check plays through this.

    The autoplay aims where each scene itself tests for a hit, not at what is drawn there: a hit
    area moved away from its picture still plays through here. The game-wide check of every
    reacting area against its picture is the test that catches that."""
    trace = os.path.join(workdir, "trace.jsonl")
    writable = os.path.join(workdir, "writable")
    os.makedirs(writable, exist_ok=True)
    # without --seconds the run ends when the autoplay is done; with it, it may end mid-level
    cmd = [exe, "--headless", "--autoplay", level, "--trace", trace, "--writable", writable, "--seed", str(seed),
           *extra]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=200)
    if proc.returncode not in ((0, UNFINISHED) if "--seconds" in extra else (0,)):
        sys.exit(f"game exited with {proc.returncode}\n{proc.stderr[-4000:]}")
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def read_png(path):
    """Width, height and rows of RGBA pixels of an 8-bit PNG."""
    data = open(path, "rb").read()
    pos, idat, width, height, colour = 8, b"", 0, 0, 6
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "expected an 8-bit RGB(A) picture"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if colour == 6 else 3
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows, bpp


def pixel(shot, x, y):
    """The colour at scene point (x, y) of a treatment, whose layer is squeezed to 0.8 of the height."""
    width, height, rows, bpp = shot
    wy = 512 + (y - 512) * 0.8
    px, py = int(round(x * width / 768)), int(round((1024 - wy) * height / 1024))
    return tuple(rows[py][px * bpp:px * bpp + 3])


def missing_content(events):
    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    return [f"missing content: {missing}"] if missing else []


class Played:
    """What check_treatment saw of one treatment's run."""

    def __init__(self, start, end, said, tools, marks):
        self.start, self.end, self.said, self.tools, self.marks = start, end, said, tools, marks


def check_treatment(events, scene, title, voice, tools, occasional=()):
    """The checks every treatment's run must pass; `occasional` voice lines may sound anywhere
    (one chance in eleven) and are never required. Returns the failures and what was played (None
    when the scene never ran)."""
    scenes = [e for e in events if e["ev"] == "scene"]
    starts = [e["t"] for e in scenes if e["name"] == scene]
    if not starts:
        return [f"the {title} never ran; scenes: {[e['name'] for e in scenes]}"], None
    failures = []
    start = starts[0]
    back = [e["t"] for e in scenes if e["name"] == "Level_Screen" and e["t"] > start]
    if not back:
        failures.append("Done did not lead back to the level screen")
    end = back[0] if back else float("inf")

    # the intro starts as the scene opens
    wanted = set(voice) | set(occasional)
    said = [e["file"] for e in events
            if e["ev"] == "effect" and e.get("file") in wanted and start - 2.0 <= e["t"] <= end]
    required = [f for f in said if f not in occasional]
    if required != voice:
        failures.append("voice lines out of order:\n  got      %s\n  expected %s" % (required, voice))

    marks = [e for e in events if e["ev"] == "milestone" and e.get("scene") == scene]
    available = [e.get("tool") for e in marks if e.get("what") == "tool_available"]
    if available != tools:
        failures.append(f"tool_available sequence {available}, expected {tools}")
    whats = [e.get("what") for e in marks]
    if whats.count("complete") != 1:
        failures.append(f"expected one complete milestone, got {whats.count('complete')}")
    elif "tool_available" in whats and whats.index("complete") < len(whats) - 1 - whats[::-1].index("tool_available"):
        failures.append("complete came before the last tool")
    failures += missing_content(events)
    return failures, Played(start, end, required, available, marks)


def photo_shown(played, photo):
    """The studio's picture `photo` shown once at the end of the treatment."""
    shown = [e.get("file") for e in played.marks if e.get("what") == "photo_shown"] if played else []
    return [] if shown == [photo] else [f"the painted photo {photo} was not shown once: {shown}"]


def require_pictures(assets, picture, pictures):
    if assets and not os.path.isfile(os.path.join(assets, picture)):
        sys.exit(f"the {pictures} pictures are missing from {assets}: the asset build makes every picture")


def treatment_main(level, picture, pictures, check, picture_check=None, seed=7):
    """The command line of one treatment's check: plays `level` once, runs `check` on its events
    and `picture_check(exe, workdir, events, seed)` on screenshots of a second run."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, default=seed)
    ap.add_argument("--assets", default="")
    args = ap.parse_args()
    require_pictures(args.assets, picture, pictures)
    with tempfile.TemporaryDirectory() as workdir:
        events = play_level(args.exe, workdir, level, args.seed)
        failures = check(events)
        if picture_check:
            failures += picture_check(args.exe, workdir, events, args.seed)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"{level}: all checks passed")
    sys.exit(1 if failures else 0)
