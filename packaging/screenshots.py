#!/usr/bin/env python3
"""The AppStream screenshots (map.png, face.png, studio.png at 768x1024), taken by the game
itself: one headless autoplay of the face treatment finds when the level map, the treatment and
the studio show (from its trace), a second run of the same autoplay photographs them. Publish
the folder at GD_HOMEPAGE/screenshots/, where the metainfo says they are.
Usage: screenshots.py GAME OUT_DIR"""
import json
import os
import subprocess
import sys
import tempfile


def main():
    game, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        subprocess.run([game, "--headless", "--autoplay=face", "--seed=1", f"--trace={trace}"], check=True)
        events = [json.loads(l) for l in open(trace, encoding="utf-8") if l.strip()]
    first = lambda pred: next(e["t"] for e in events if pred(e))
    times = {
        "map": first(lambda e: e["ev"] == "scene" and e["name"] == "Level_Screen") + 0.3,
        "face": first(lambda e: e["ev"] == "milestone" and e["what"] == "tool_available" and e.get("tool") == 4) + 2.0,
        "studio": first(lambda e: e["ev"] == "milestone" and e["what"] == "studio_closed") - 6.0,
    }
    shots = [f"--screenshot={t:.2f}:{os.path.join(out, name + '.png')}" for name, t in times.items()]
    subprocess.run([game, "--headless", "--autoplay=face", "--seed=1", *shots], check=True)
    for name in times:
        print(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
