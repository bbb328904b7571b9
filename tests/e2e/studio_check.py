"""Plays the face treatment and its painting studio with the autoplay on the headless game and
checks what a player would see: the studio opens over the finished face, the photo is written
as JPEG data under its .png name and kept as a PNG in the gallery folder, the studio closes and
the photo is shown, then Done leads back to the level screen."""
import argparse
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

from e2e_support import read_png

# The autoplay's strokes, in screen units: the red pencil along y 330 (the eraser later takes
# out its middle, x 320 to 440) and the yellow highlighter along y 400, both from x 160 to 600.
STROKES = [(330, lambda c: c[0] > 170 and c[1] < 40 and c[2] < 40, "red pencil"),  # (206, 0, 0)
           (400, lambda c: c[0] > 220 and c[1] > 200 and c[2] < 40, "yellow highlighter")]  # (255, 223, 0)


def screen_pixel(shot, x, y):
    width, height, rows, bpp = shot
    px, py = int(round(x * width / 768)), int(round((1024 - y) * height / 1024))
    return tuple(rows[py][px * bpp:px * bpp + 3])


def check_strokes_under_the_finger(exe, workdir, closed_at, seed):
    """Just before the back tap, each stroke lies on screen exactly where the finger drew it,
    and nothing of it lies 30 units above or below."""
    shot_file = os.path.join(workdir, "studio.png")
    writable = os.path.join(workdir, "writable2")
    os.makedirs(writable, exist_ok=True)
    cmd = [exe, "--headless", "--autoplay", "face", "--writable", writable, "--seed", str(seed),
           "--seconds", f"{closed_at:.3f}", "--screenshot", f"{closed_at - 0.5:.3f}:{shot_file}"]
    proc = subprocess.run(cmd, capture_output=True, text=True, timeout=200)
    if not os.path.isfile(shot_file):
        return [f"no screenshot of the studio ({proc.returncode}): {proc.stderr[-2000:]}"]
    shot = read_png(shot_file)
    failures = []
    for y, looks_right, name in STROKES:
        for x in (200, 560):
            on, above, below = (screen_pixel(shot, x, y + d) for d in (0, 30, -30))
            if not looks_right(on):
                failures.append(f"the {name} stroke is not under the finger at ({x}, {y}): {on}")
            if looks_right(above) or looks_right(below):
                failures.append(f"the {name} stroke shows beside the finger at ({x}, {y}): {above} above, {below} below")
    # The second pencil stroke, along y 840, was taken back with undo: nothing of it is left.
    red = STROKES[0][1]
    left = [x for x in range(170, 600, 10) if red(screen_pixel(shot, x, 840))]
    if left:
        failures.append(f"the stroke taken back with undo still shows at y 840, x {left[:5]}")
    print("stroke check:", ", ".join(f"{name} {screen_pixel(shot, 200, y)}" for y, _, name in STROKES))
    return failures


def check_gallery(gallery):
    """The one photo is in the gallery too: a PNG of the capture's size under a dated name."""
    names = sorted(os.listdir(gallery)) if os.path.isdir(gallery) else []
    if len(names) != 1 or not re.fullmatch(r"Glimmerdale \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png", names[0]):
        return [f"the gallery holds {names}, not one dated picture"]
    with open(os.path.join(gallery, names[0]), "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return ["the gallery's picture is not PNG data"]
    width, height = struct.unpack(">II", head[16:24])
    if width < 100 or height < 100:
        return [f"the gallery's picture is {width} x {height}"]
    return []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--assets", default="")
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    if args.assets and not os.path.isfile(os.path.join(args.assets, "Portrait_background.png")):
        sys.exit(f"the studio pictures are missing from {args.assets}: the asset build makes every picture")

    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        trace = os.path.join(workdir, "trace.jsonl")
        writable = os.path.join(workdir, "writable")
        os.makedirs(writable)
        gallery = os.path.join(workdir, "gallery")
        cmd = [args.exe, "--headless", "--autoplay", "face", "--trace", trace, "--writable", writable,
               "--seed", str(args.seed), "--gallery", gallery]
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=200)
        if proc.returncode != 0:
            sys.exit(f"game exited with {proc.returncode}\n{proc.stderr[-4000:]}")
        if "gave up" in proc.stderr or "did not show up" in proc.stderr:
            failures.append("the autoplay gave up on a target:\n" + proc.stderr[-2000:])
        with open(trace, encoding="utf-8") as f:
            events = [json.loads(line) for line in f if line.strip()]
        photo = os.path.join(writable, "paint_Save.png")
        if not os.path.isfile(photo):
            failures.append("no photo in the writable folder")
        else:
            with open(photo, "rb") as f:
                if f.read(2) != b"\xff\xd8":
                    failures.append("the photo is not JPEG data")
        album = sorted(n for n in os.listdir(writable) if re.fullmatch(r"Album_\d+\.png", n))
        if album != ["Album_1.png"]:
            failures.append(f"one saved picture should give one album picture, found {album}")
        elif os.path.isfile(photo) and open(os.path.join(writable, album[0]), "rb").read() != open(photo, "rb").read():
            failures.append("the album's picture differs from the photo the studio saved")
        leftovers = [n for n in os.listdir(writable)
                     if n not in ("paint_Save.png", ".glimmerdale.lock") and n not in album and not n.startswith("settings")]
        if leftovers:
            failures.append(f"unexpected files in the writable folder: {leftovers}")
        failures += check_gallery(gallery)

    marks = [(e["t"], e["what"], e.get("scene"), e.get("file")) for e in events if e["ev"] == "milestone"]
    undos = [m for m in marks if m[1] == "studio_undo"]
    if len(undos) != 1:
        failures.append(f"expected one undo in the studio, got {len(undos)}")
    studio = [m for m in marks if m[1] in ("studio_open", "studio_closed", "photo_shown")]
    kinds = [m[1] for m in studio]
    if kinds != ["studio_open", "studio_closed", "photo_shown"]:
        failures.append(f"studio milestones {kinds}")
    elif any(m[2] != "Face_Spa" for m in studio) or studio[2][3] != "paint_Save.png":
        failures.append(f"studio milestones name the wrong scene or file: {studio}")
    complete = [m[0] for m in marks if m[1] == "complete"]
    if complete and studio and studio[0][0] < complete[0]:
        failures.append("the studio opened before the face was complete")

    saves = [e for e in events if e["ev"] == "save" and e.get("file") == "paint_Save.png"]
    if len(saves) != 1:
        failures.append(f"expected one save of the photo, got {len(saves)}")
    elif studio and len(studio) == 3 and not (studio[0][0] < saves[0]["t"] <= studio[1][0]):
        failures.append("the photo was not saved while the studio was open")

    if studio and len(studio) == 3:
        with tempfile.TemporaryDirectory() as workdir:
            failures += check_strokes_under_the_finger(args.exe, workdir, studio[1][0], args.seed)

    # two stickers and strokes make their taps on the studio's buttons: "Other button.mp3" each
    taps = [e for e in events if e["ev"] == "effect" and e.get("file") == "Other button.mp3"
            and studio and studio[0][0] <= e["t"] <= studio[-1][0]]
    if len(taps) < 15:
        failures.append(f"only {len(taps)} button taps in the studio")

    missing = sorted({e.get("file") for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")
    scenes = [e["name"] for e in events if e["ev"] == "scene"]
    if not scenes or scenes[-1] != "Level_Screen":
        failures.append(f"the run did not end on the level screen: {scenes[-3:]}")

    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"studio: {len(taps)} button taps, photo saved at {saves[0]['t']:.2f} s")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
