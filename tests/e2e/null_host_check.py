#!/usr/bin/env python3
"""Plays a level with the null host and checks it reached the end: the treatment complete, the
studio opened and closed, a photo saved, the exit code 0. Then plays it headless with the
desktop program on the same seed: the two traces must be the same, event for event, but for the
log lines of the desktop's own bridge (the null host has none: the game's calls to its host are
only traced), so the null host plays the very game the desktop plays."""
import argparse
import json
import os
import subprocess
import sys
import tempfile


def trace_of(cmd, workdir):
    os.makedirs(os.path.join(workdir, "writable"), exist_ok=True)
    path = os.path.join(workdir, "trace.jsonl")
    proc = subprocess.run([*cmd, "--trace", path, "--writable", os.path.join(workdir, "writable")],
                          capture_output=True, text=True, timeout=600)
    if proc.returncode != 0:
        sys.exit(f"{cmd[0]} exited with {proc.returncode}\n{proc.stderr[-2000:]}")
    with open(path) as f:
        return [json.loads(line) for line in f]


def comparable(events):
    """The events every host writes alike: all but the log lines of a host's own bridge."""
    return [e for e in events if not (e["ev"] == "log" and e["text"].startswith("Host: "))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--null", required=True)
    ap.add_argument("--desktop", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--level", default="legs")
    ap.add_argument("--seed", default="5")
    args = ap.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        run = os.path.join(tmp, "run")
        null = trace_of([args.null, "--assets", args.assets, "--autoplay", args.level, "--seed", args.seed], run)
        photos = sorted(n for n in os.listdir(os.path.join(run, "writable")) if n.endswith(".png"))
        os.rename(run, os.path.join(tmp, "null"))
        milestones = [e["what"] for e in null if e["ev"] == "milestone"]
        for what in ("complete", "studio_open", "studio_closed"):
            if what not in milestones:
                failures.append(f"the null host's run has no '{what}' milestone")
        if not photos:
            failures.append("the null host's run saved no photo")
        # The same folder for both runs: the trace names the writable folder.
        desktop = trace_of([args.desktop, "--headless", "--assets", args.assets, "--autoplay", args.level,
                            "--seed", args.seed, "--frame", "768x1024"], run)
        a, b = comparable(null), comparable(desktop)
        if len(a) != len(null):
            failures.append("the null host has no bridge, yet its trace has a bridge's log lines")
        if a != b:
            n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            failures.append(f"the null host and the desktop part at event {n + 1} of {len(a)} / {len(b)}:\n"
                            f"  null:    {a[n] if n < len(a) else 'none'}\n  desktop: {b[n] if n < len(b) else 'none'}")
        print(f"null host: {len(null)} events, milestones {milestones}, {len(photos)} photos; "
              f"{len(a)} events compared with the desktop's")
    if failures:
        sys.exit("\n".join(failures))
    print("the null host plays the level to its end, as the desktop does")


if __name__ == "__main__":
    main()
