#!/usr/bin/env python3
"""Every picture is drawn by the generator: none may show a colour emoji.

1. The generator refuses a picture whose text would be set in an emoji font (fontconfig picks
   one for a letter the game's font lacks, or the letter has no font at all), and one that asks
   for a drawing it does not have; the same picture with plain text is made.
2. No recipe of the real manifest asks for emoji: no `e=` parameter, no characters from the
   emoji blocks (stickers, icons and labels name their drawings with words: `art=star`).

Usage: test_no_emoji.py ASSETGEN_BINARY MANIFEST
"""
import os
import re
import subprocess
import sys
import tempfile

EMOJI = re.compile("[\u2600-\u27bf\u2b00-\u2bff\U0001f000-\U0001faff\ufe0f]")

FIXTURE = [
    ("plain.png", "button|label=PLAY", True),
    ("unicorn.png", "button|label=PLAY \U0001f984", False),
    ("rainbow.png", "round|label=\U0001f308|color=#ffd166", False),
    ("unknown.png", "art|art=no_such_drawing", False),
    ("star.png", "art|art=star|outline=1", True),
]


def check_generator(binary, failures):
    with tempfile.TemporaryDirectory() as tmp:
        manifest, out = os.path.join(tmp, "manifest.tsv"), os.path.join(tmp, "out")
        with open(manifest, "w", encoding="utf-8") as f:
            for name, recipe, _ in FIXTURE:
                f.write(f"{name}\tpng\t120\t80\t-\t{recipe}\tfixture\n")
        run = subprocess.run([binary, "--manifest", manifest, "--out", out, "--jobs", "2"], capture_output=True,
                             text=True, timeout=120)
        if run.returncode == 0:
            failures.append("the generator reported success for pictures it must refuse")
        for name, recipe, made in FIXTURE:
            exists = os.path.isfile(os.path.join(out, name))
            said = [l for l in run.stderr.splitlines() if l.startswith(f"assetgen: {name}:")]
            if made and not exists:
                failures.append(f"{name} ({recipe}) was not made: {said}")
            if not made and exists:
                failures.append(f"{name} ({recipe}) was made, though it would show an emoji or nothing")
            if not made and not said:
                failures.append(f"{name} ({recipe}) was refused without a word: {run.stderr.strip()}")
            if not made and said and not re.search(r"emoji font|no installed font|no drawing", said[0]):
                failures.append(f"{name}: an unexpected reason: {said[0]}")


def check_manifest(path, failures):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or len(fields) < 6 or fields[1] != "png":
                continue
            recipe = fields[5].split("|")
            if recipe[0] == "emoji" or any(p.startswith("e=") for p in recipe[1:]):
                failures.append(f"{path}:{n}: {fields[0]} asks for an emoji ({fields[5]})")
            elif EMOJI.search(fields[5]):
                failures.append(f"{path}:{n}: {fields[0]} has emoji characters in its recipe ({fields[5]})")


def main():
    binary, manifest = sys.argv[1], sys.argv[2]
    failures = []
    check_generator(binary, failures)
    check_manifest(manifest, failures)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(FIXTURE)} fixture pictures and the manifest checked: "
          + ("no emoji" if not failures else f"{len(failures)} failure(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
