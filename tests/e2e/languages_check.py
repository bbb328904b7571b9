#!/usr/bin/env python3
"""Plays every level in one language and checks what a child of that language would meet:
the game says it plays in that language, no content is missing, every voice line it plays
exists in the language's own folder, and the language's hint board carries its own text in the
English board's layout."""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from face_check import play_level, read_png  # noqa: E402

BOARD = "ph1_hint_1.png"  # "Rub the soap on the leg": the tool above, the sentence below


def voice_lines(manifest):
    with open(manifest, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    return {r[0] for r in rows if len(r) > 1 and r[1] == "voice"}


def check_trace(events, lang, assets, voices):
    failures = []
    missing = sorted({e["file"] for e in events if e["ev"] == "missing"})
    if missing:
        failures.append(f"missing content: {missing}")
    said = [e["text"] for e in events if e["ev"] == "log" and e["text"].startswith("Language ")]
    if said != [f"Language {lang}: pictures and voice lines from its own folder first"]:
        failures.append(f"the game did not say it plays in {lang}: {said}")
    played = sorted({e["file"] for e in events if e["ev"] == "effect" and e.get("file") in voices})
    if len(played) < 40:
        failures.append(f"only {len(played)} voice lines played; did every level run?")
    english_only = [f for f in played if not os.path.isfile(os.path.join(assets, lang, f))]
    if english_only:
        failures.append(f"voice lines with no {lang} file: {english_only}")
    done = [e for e in events if e["ev"] == "milestone" and e.get("what") == "complete"]
    if len(done) != 6:
        failures.append(f"{len(done)} treatments completed, expected 6")
    return failures


def check_board(lang, assets):
    """Same board, same tool picture; the sentence band differs from the English and has ink."""
    ew, eh, erows, bpp = read_png(os.path.join(assets, BOARD))
    w, h, rows, _ = read_png(os.path.join(assets, lang, BOARD))
    if (w, h) != (ew, eh):
        return [f"{lang} {BOARD} is {w}x{h}, the English one {ew}x{eh}"]
    band = int(h * 0.62)  # the sentence sits below this row
    differ_above = sum(erows[y] != rows[y] for y in range(band))
    differ_band = sum(
        1 for y in range(band, h) for x in range(w) if erows[y][x * bpp:x * bpp + 4] != rows[y][x * bpp:x * bpp + 4])
    failures = []
    if differ_above:
        failures.append(f"{lang} {BOARD}: {differ_above} rows above the sentence differ from the English board")
    if differ_band < 300:
        failures.append(f"{lang} {BOARD}: the sentence looks like the English one ({differ_band} pixels differ)")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--language", required=True)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        events = play_level(a.exe, work, "all", 7, ["--language", a.language, "--assets", a.assets])
    failures = check_trace(events, a.language, a.assets, voice_lines(a.manifest)) + check_board(a.language, a.assets)
    for f in failures:
        print("FAIL:", f)
    print("ok" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
