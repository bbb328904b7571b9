"""Plays the face treatment and its painting studio with the autoplay on the headless game and
checks what a player would see: the studio opens over the finished face, the photo is written
as JPEG data under its .png name, the studio closes and the photo is shown, then Done leads back
to the level screen."""
import argparse
import json
import os
import subprocess
import sys
import tempfile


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
        cmd = [args.exe, "--headless", "--autoplay", "face", "--trace", trace, "--writable", writable,
               "--seed", str(args.seed)]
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
        leftovers = [n for n in os.listdir(writable) if n not in ("paint_Save.png",) and not n.startswith("settings")]
        if leftovers:
            failures.append(f"unexpected files in the writable folder: {leftovers}")

    marks = [(e["t"], e["what"], e.get("scene"), e.get("file")) for e in events if e["ev"] == "milestone"]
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
