#!/usr/bin/env python3
"""Plays every level in one language and checks what a child of that language would meet:
the game says it plays in that language, no content is missing, every voice line it plays
exists in the language's own folder, and the language's hint board carries its own text in the
English board's layout. With --language locale: the language follows the desktop's locale
variables and --language."""
import argparse
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import play_level, read_png  # noqa: E402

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


# (environment, flags, the language the game should say it plays in (None: English, silent),
# the host's stored language index or None)
LOCALE_CASES = [
    ({"LANG": "hi_IN.UTF-8"}, [], "hi", None),
    ({"LANG": "hi_IN.UTF-8", "LC_MESSAGES": "de_DE.UTF-8"}, [], "de", None),
    ({"LANG": "hi_IN", "LC_MESSAGES": "de_DE", "LC_ALL": "pt_PT.UTF-8"}, [], "pt-br", None),
    ({"LANG": "fr_CA.UTF-8"}, ["--language", "es"], "es", None),
    ({"LANG": "es_ES.UTF-8"}, ["--language", "en"], None, None),
    ({"LANG": "C.UTF-8"}, [], None, None),
    ({"LANG": "ja_JP.UTF-8"}, [], None, None),
    # the host's stored English (13) wins over the device, --language over it
    ({"LANG": "fr_FR.UTF-8"}, [], None, 13),
    ({"LANG": "fr_FR.UTF-8"}, ["--language", "es"], "es", 13),
]


def store_host_language(folder, index):
    """The settings store as the host application leaves it after a language choice."""
    db = sqlite3.connect(os.path.join(folder, "settings.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value)")
    db.executemany("INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)",
                   [("IsLocalAppLanguage", 1), ("MyMultiLanguageID", index)])
    db.commit()
    db.close()


def check_locales(exe, assets):
    """The language follows the desktop's locale variables, and --language overrides them."""
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for n, (env, flags, expected, stored) in enumerate(LOCALE_CASES):
            writable = os.path.join(work, str(n))
            os.makedirs(writable)
            if stored is not None:
                store_host_language(writable, stored)
            trace = os.path.join(writable, "trace.jsonl")
            clean = {k: v for k, v in os.environ.items() if k not in ("LANG", "LC_ALL", "LC_MESSAGES")}
            cmd = [exe, "--headless", "--seconds", "0.5", "--assets", assets, "--writable", writable, "--trace", trace]
            proc = subprocess.run(cmd + flags, env={**clean, **env}, capture_output=True, text=True, timeout=60)
            with open(trace, encoding="utf-8") as f:
                said = [json.loads(l)["text"] for l in f if '"Language ' in l]
            want = [f"Language {expected}: pictures and voice lines from its own folder first"] if expected else []
            if proc.returncode != 0 or said != want:
                failures.append(f"{env} {flags} stored {stored}: exit {proc.returncode}, said {said}, expected {want}")
        proc = subprocess.run([exe, "--headless", "--language", "xx", "--assets", assets],
                              capture_output=True, text=True, timeout=60)
        if proc.returncode != 2 or "en, es, fr, de, pt-br, hi" not in proc.stderr:
            failures.append(f"--language xx: exit {proc.returncode}, stderr {proc.stderr!r}")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--language", required=True, help="a language code, or 'locale' for the locale cases")
    a = ap.parse_args()
    if a.language == "locale":
        failures = check_locales(a.exe, a.assets)
        for f in failures:
            print("FAIL:", f)
        print("ok" if not failures else f"{len(failures)} failure(s)")
        return 1 if failures else 0
    with tempfile.TemporaryDirectory() as work:
        events = play_level(a.exe, work, "all", 7, ["--language", a.language, "--assets", a.assets])
    failures = check_trace(events, a.language, a.assets, voice_lines(a.manifest)) + check_board(a.language, a.assets)
    for f in failures:
        print("FAIL:", f)
    print("ok" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
