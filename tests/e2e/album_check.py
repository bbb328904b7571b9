"""Plays all six levels with the autoplay and checks what a child and a parent would see of
the studio's album and the map's progress: undo took one stroke back in every studio; from the
second level on the gallery reopened an earlier picture and shared it, each share coming only
after the grown-ups' gate was passed; the album holds the six pictures in the order they were
made; and back on the map after the sixth level all six houses carry their tick and the
celebration plays, with its voice line."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

from e2e_support import read_png

# Where each house's tick is drawn (scene units, y up): the house's place plus (62, 150).
HOUSES = {1: (455, 0), 2: (512, 250), 3: (180, 470), 4: (570, 560), 5: (275, 710), 6: (558, 835)}


def green_around(shot, x, y):
    width, height, rows, bpp = shot
    hits = 0
    for dy in range(-24, 25, 4):
        for dx in range(-24, 25, 4):
            px, py = int(x + dx), int(1024 - (y + dy))
            if 0 <= px < width and 0 <= py < height:
                r, g, b = rows[py][px * bpp:px * bpp + 3]
                hits += g > r + 40 and g > b + 10
    return hits


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--seed", type=int, default=3)
    args = ap.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        trace, writable = os.path.join(work, "trace.jsonl"), os.path.join(work, "writable")
        os.makedirs(writable)
        cmd = [args.exe, "--headless", "--autoplay", "all", "--trace", trace, "--writable", writable,
               "--seed", str(args.seed)]
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=400)
        if proc.returncode != 0:
            sys.exit(f"the autoplay of all six levels exited with {proc.returncode}\n{proc.stderr[-3000:]}")
        events = [json.loads(line) for line in open(trace, encoding="utf-8") if line.strip()]
        album = sorted((n for n in os.listdir(writable) if n.startswith("Album_")), key=lambda n: int(n[6:-4]))
        if album != [f"Album_{k}.png" for k in range(1, 7)]:
            failures.append(f"the album holds {album}, not the six pictures")

        marks = [e for e in events if e["ev"] == "milestone"]
        opened = [e["t"] for e in marks if e["what"] == "studio_open"]
        closed = [e["t"] for e in marks if e["what"] == "studio_closed"]
        undos = [e["t"] for e in marks if e["what"] == "studio_undo"]
        if len(opened) != 6 or len(closed) != 6:
            failures.append(f"{len(opened)} studios opened, {len(closed)} closed")
        elif [sum(o <= u <= c for u in undos) for o, c in zip(opened, closed)] != [1] * 6:
            failures.append(f"undo times {undos} do not fall one in each studio {list(zip(opened, closed))}")

        shown = [e for e in marks if e["what"] == "gallery_shown"]
        earlier = [e for e in shown if e.get("index") == 1]
        if not any(e["file"] == "Album_1.png" and e["scene"] != "Phase_1_legView" for e in earlier):
            failures.append(f"the gallery never reopened the first picture: {[(e['scene'], e['file']) for e in shown]}")

        # Every share: asked, then passed, and nothing reached the host in between or before.
        gate, shares = None, 0
        for e in events:
            text = e.get("text", "") if e["ev"] == "log" else ""
            if text.startswith("Parent gate: asked"):
                gate = "asked"
            elif text.startswith("Parent gate: passed"):
                gate = "passed" if gate == "asked" else "out of order"
            elif e["ev"] == "host" and e.get("call") == "SaveImageAndroidJNI":
                shares += 1
                if gate != "passed":
                    failures.append(f"a share at {e['t']} s came without the gate (gate {gate})")
                gate = None
        if shares != 5:
            failures.append(f"expected five gallery shares (levels 2 to 6), got {shares}")

        progress = sorted(e["key"] for e in events if e["ev"] == "kv" and e["key"].startswith("Progress_Level_"))
        if progress != [f"Progress_Level_{k}" for k in range(1, 7)]:
            failures.append(f"finished levels stored: {progress}")
        party = [e["t"] for e in marks if e["what"] == "celebration"]
        voices = [e["t"] for e in events if e["ev"] == "effect" and e.get("file") == "WE DID IT ALL SIX TREATMENTS ARE DONE .mp3"]
        if len(party) != 1 or len(voices) != 1:
            failures.append(f"celebrations {party}, its voice line {voices}")
        else:
            shot = os.path.join(work, "map.png")
            subprocess.run(cmd[:3] + ["all", "--writable", os.path.join(work, "again"), "--seed", str(args.seed),
                                      "--seconds", f"{party[0] + 0.3:.3f}", "--screenshot", f"{party[0] + 0.1:.3f}:{shot}"],
                           capture_output=True, text=True, timeout=400)
            if not os.path.isfile(shot):
                failures.append("no screenshot of the map")
            else:
                img = read_png(shot)
                for level, (x, y) in HOUSES.items():
                    if green_around(img, x + 62, y + 150) < 20:
                        failures.append(f"house {level} shows no tick on the map")
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"album: six pictures, {shares} shares behind the gate, six ticks and the celebration")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
