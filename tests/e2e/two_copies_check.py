#!/usr/bin/env python3
"""Two copies of the game on one writable folder, and failures that say their true reason.

together: two copies started at the same moment on the same writable folder and gallery, many
times (GD_TWO_COPIES_TRIALS, default 8). Each plays a level through the painting studio. The
copy that holds the folder keeps its photo and settings there; the other says so and plays with
a private folder; both pictures reach the gallery whole; nothing hidden is left anywhere.

reasons: a dangling link as the writable folder, a locale the game does not speak, a pasted
--language value and a full disk under the gallery each get a message that names the reason.
"""
import argparse
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import time

TEMP_MARK = ".glimmerdale-"


def hidden_leftovers(folder):
    if not os.path.isdir(folder):
        return []
    return [n for n in os.listdir(folder)
            if n.startswith(".") and (TEMP_MARK in n or n.endswith(".tmp") or n.startswith(".Glimmerdale-"))]


def saves(trace):
    out = {}
    with open(trace) as f:
        for line in f:
            e = json.loads(line)
            if e.get("ev") == "save":
                out[e["file"]] = e["bytes"]
    return out


def whole_picture(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\xff\xd8":
        return data[-2:] == b"\xff\xd9"
    return data[:8] == b"\x89PNG\r\n\x1a\n" and data[-8:-4] == b"IEND"


def check_together(exe, assets, work):
    trials = int(os.environ.get("GD_TWO_COPIES_TRIALS", "8"))
    failures = []
    overlapped = 0
    # Both play the same level, so both save the same photo name; the second starts a little
    # later each time, so that its start-up falls anywhere in the first one's run, saves included.
    levels = {"a": ("legs", "paint_Save3.png"), "b": ("legs", "paint_Save3.png")}
    rng = random.Random(27)
    for trial in range(trials):
        root = os.path.join(work, f"trial{trial}")
        shutil.rmtree(root, ignore_errors=True)
        writable, gallery = os.path.join(root, "writable"), os.path.join(root, "gallery")
        os.makedirs(root)
        procs = {}
        for name, (level, _) in levels.items():
            if name == "b":
                time.sleep(rng.uniform(0, 0.3))
            procs[name] = subprocess.Popen(
                [exe, "--headless", "--autoplay", level, "--assets", assets, "--writable", writable,
                 "--gallery", gallery, "--trace", os.path.join(root, f"{name}.jsonl")],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        results = {name: (p.communicate(timeout=120)[1], p.returncode, p.pid) for name, p in procs.items()}
        tag = f"trial {trial}"
        private = {}
        for name, (err, code, pid) in results.items():
            if code != 0:
                failures.append(f"{tag}: copy {name} exited {code}: {err[-800:]!r}")
            for bad in ("database is locked", "unusable", "cannot write", "cannot keep", "No such file"):
                if bad in err:
                    failures.append(f"{tag}: copy {name} said {bad!r}: {err[-800:]!r}")
            private[name] = f"Another copy of the game is using {writable}/" in err
        if all(private.values()):
            failures.append(f"{tag}: both copies say the other holds the folder")
        if any(private.values()):
            overlapped += 1
        for name, (level, photo) in levels.items():
            other = "b" if name == "a" else "a"
            err, _, _ = results[name]
            saved = saves(os.path.join(root, f"{name}.jsonl"))
            if photo not in saved:
                failures.append(f"{tag}: copy {name} saved no photo")
                continue
            path = os.path.join(writable, photo)
            if private[name]:
                if f"(process {results[other][2]})" not in err:
                    failures.append(f"{tag}: copy {name} does not name the copy holding the folder: {err!r}")
                folder = err.split("keeps its settings and photos in ", 1)[-1].split(" only until", 1)[0]
                if not folder.startswith("/") or os.path.exists(folder):
                    failures.append(f"{tag}: copy {name}'s private folder {folder!r} is not gone after it ended")
            elif not os.path.isfile(path) or os.path.getsize(path) != saved[photo] or not whole_picture(path):
                failures.append(f"{tag}: copy {name}'s photo is missing or not whole in the writable folder")
        pictures = sorted(n for n in os.listdir(gallery) if n.endswith(".png")) if os.path.isdir(gallery) else []
        if len(pictures) != 2 or not all(whole_picture(os.path.join(gallery, n)) for n in pictures):
            failures.append(f"{tag}: the gallery holds {pictures}, not two whole pictures")
        for folder in (writable, gallery):
            if hidden_leftovers(folder):
                failures.append(f"{tag}: hidden files left in {folder}: {hidden_leftovers(folder)}")
        try:
            db = sqlite3.connect(os.path.join(writable, "settings.sqlite"))
            verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
            keys = {k for (k,) in db.execute("SELECT key FROM kv")}
            db.close()
            if verdict != "ok" or not {"Scale_Ratio", "SpineIndex", "Ad_Gravity_Bottom"} <= keys:
                failures.append(f"{tag}: the settings store says {verdict!r} and holds {sorted(keys)}")
        except sqlite3.Error as e:
            failures.append(f"{tag}: the settings store cannot be read: {e}")
        if len(failures) > 10:
            break
    print(f"{trials} trials, {overlapped} with both copies running at once")
    # Started together, the copies run side by side nearly every time; a run of trials where they
    # never did would not have tested the lock.
    if overlapped < max(1, trials // 2):
        failures.append(f"only {overlapped} of {trials} trials had both copies running at once")
    return failures


def run(exe, args, work, env=None):
    return subprocess.run([exe] + args, cwd=work, capture_output=True, text=True, timeout=120, env=env)


def check_reasons(exe, assets, work):
    failures = []
    os.makedirs(work, exist_ok=True)
    link = os.path.join(work, "unplugged")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.join(work, "drive-not-there"), link)
    r = run(exe, ["--headless", "--assets", assets, "--writable", link, "--seconds", "0.1"], work)
    if r.returncode != 2 or "is a link to " + os.path.join(work, "drive-not-there") + ", which does not exist" not in r.stderr:
        failures.append(f"dangling --writable link: exit {r.returncode}, stderr {r.stderr!r}")
    if os.path.exists(os.path.join(work, "drive-not-there")):
        failures.append("the dangling link's folder was made up")

    r = run(exe, ["--headless", "--assets", assets, "--language", "x" * 10000], work)
    if r.returncode != 2 or "(10000 characters)" not in r.stderr or len(r.stderr) > 300:
        failures.append(f"a pasted --language: exit {r.returncode}, {len(r.stderr)} characters of stderr")

    env = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="", LC_MESSAGES="", LANGUAGE="")
    r = run(exe, ["--headless", "--assets", assets, "--seconds", "0.1"], work, env)
    if r.returncode != 0 or "ja_JP.UTF-8 is not one the game speaks; it plays in English" not in r.stderr:
        failures.append(f"unknown locale: exit {r.returncode}, stderr {r.stderr!r}")

    # A full disk under the gallery: a tiny tmpfs in a mount namespace of its own.
    disk = os.path.join(work, "disk")
    os.makedirs(disk, exist_ok=True)
    script = ('mount -t tmpfs -o size=24k tmpfs "$1" || exit 77; shift; exec "$@"')
    unshare = shutil.which("unshare")
    if unshare:
        r = subprocess.run([unshare, "-r", "-m", "sh", "-c", script, "sh", disk, exe, "--headless", "--autoplay",
                            "legs", "--assets", assets, "--writable", os.path.join(work, "w"), "--gallery",
                            os.path.join(disk, "Glimmerdale")], capture_output=True, text=True, timeout=120)
        if r.returncode == 77 or "unshare failed" in r.stderr or "Operation not permitted" in r.stderr:
            print("full disk: skipped, no mount namespace here")
        elif "cannot keep the picture in the gallery" not in r.stderr or "no space left on the device" not in r.stderr:
            failures.append(f"full gallery disk: exit {r.returncode}, stderr {r.stderr[-1500:]!r}")
        elif hidden_leftovers(os.path.join(disk, "Glimmerdale")):
            failures.append("a full gallery disk kept a hidden file")
    return failures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("check", choices=["together", "reasons"])
    p.add_argument("--exe", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--work", required=True)
    a = p.parse_args()
    a.exe, a.assets, a.work = (os.path.abspath(x) for x in (a.exe, a.assets, a.work))
    os.makedirs(a.work, exist_ok=True)
    failures = check_together(a.exe, a.assets, a.work) if a.check == "together" else \
        check_reasons(a.exe, a.assets, a.work)
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
