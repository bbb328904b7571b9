#!/usr/bin/env python3
"""The generator makes each language's voice lines and text pictures under the English names,
leaves out what has no text, redoes nothing unchanged, and refuses text that would show boxes.

Usage: test_languages.py ASSETGEN_BINARY
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_incremental import run as run_manifest  # noqa: E402

MANIFEST = [
    "hint.png\tpng\t300\t300\t-\thint|text=Dry the feet|tool=towel|sq=0.8\ta hint board",
    "plain.png\tpng\t64\t64\t-\tstar|color=#ffd166\ta star, no text",
    "DRY THE FEET .mp3\tvoice\t0\t0\t2\tsay\ta voice line",
    "UNTRANSLATED .mp3\tvoice\t0\t0\t2\tsay\ta voice line nobody translated",
]
TABLE = [
    "english\tes\thi",
    "Dry the feet\tSeca los pies\tपैर सुखाओ",
]


def run(binary, manifest, table, out):
    return run_manifest(binary, manifest, out, "--translations", table)


HERE = os.path.dirname(os.path.abspath(__file__))
# Sentences the princess once said wrongly; the file names keep them, the voice must not.
NOT_SPOKEN = ["i am look", "i feeling", "feet looks", "legs looks", "for sometime", "time for pedicure", "boils"]


def spoken(name, recipe):
    for part in recipe.split("|")[1:]:
        if part.startswith("text="):
            return part[5:].lower()
    return name[:-4].rstrip().lower() if name.endswith(".mp3") else name.lower()


def check_real_words(expect):
    """The game's own table: every language names its reviewer, every voice line is translated,
    French puts a narrow no-break space before ! and ?, and no mended sentence is spoken again."""
    with open(os.path.join(HERE, "translations.tsv"), encoding="utf-8") as f:
        rows = [l.rstrip("\n").split("\t") for l in f if l.strip() and not l.startswith("#")]
    header, body = rows[0], rows[1:]
    reviewed = [r for r in body if r[0] == "reviewed by"]
    expect(len(reviewed) == 1 and len(reviewed[0]) == len(header) and all(c.strip() for c in reviewed[0][1:]),
           f"the table's 'reviewed by' row should name a reviewer for each of {header[1:]}")
    table = {r[0].lower(): r[1:] for r in body if r[0] != "reviewed by"}
    fr = header.index("fr") - 1
    for english, cells in table.items():
        expect(" !" not in cells[fr] and " ?" not in cells[fr], f"French '{cells[fr]}': a plain space before ! or ?")
    with open(os.path.join(HERE, "manifest.tsv"), encoding="utf-8") as f:
        voices = [l.split("\t") for l in f if "\tvoice\t" in l]
    for v in voices:
        said = spoken(v[0], v[5])
        expect(not any(bad in said for bad in NOT_SPOKEN), f"'{v[0]}' is spoken as '{said}'")
        expect(said in table and all(table[said]), f"'{said}' ({v[0]}) lacks a translation")


def main():
    binary = sys.argv[1]
    failures = []

    def expect(cond, what):
        if not cond:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        manifest, table, out = (os.path.join(tmp, n) for n in ("manifest.tsv", "translations.tsv", "assets"))
        with open(manifest, "w") as f:
            f.write("\n".join(MANIFEST) + "\n")
        with open(table, "w", encoding="utf-8") as f:
            f.write("\n".join(TABLE) + "\n")
        rc, made, log = run(binary, manifest, table, out)
        expect(rc == 0 and made == 4 + 2 * 2, f"English plus two languages of two texts each: {log}")
        for lang in ("es", "hi"):
            listed = sorted(os.listdir(os.path.join(out, lang)))
            expect(listed == ["DRY THE FEET .mp3", "hint.png", "texts.tsv"], f"{lang} folder holds {listed}")
            english, own = (open(os.path.join(d, "hint.png"), "rb").read() for d in (out, os.path.join(out, lang)))
            expect(english != own, f"the {lang} hint board looks like the English one")
        texts = open(os.path.join(out, "hi", "texts.tsv"), encoding="utf-8").read()
        expect(texts == "dry the feet\tपैर सुखाओ\n", f"hi texts file: {texts!r}")

        rc, made, log = run(binary, manifest, table, out)
        expect(rc == 0 and made == 0, f"an unchanged rerun should make nothing: {log}")

        with open(table, "w", encoding="utf-8") as f:
            f.write("\n".join([TABLE[0], TABLE[1].replace("Seca los pies", "Sécate los pies")]) + "\n")
        rc, made, log = run(binary, manifest, table, out)
        expect(rc == 0 and made == 2, f"a changed Spanish row remakes its two Spanish files only: {log}")

        with open(table, "w", encoding="utf-8") as f:
            f.write("\n".join([TABLE[0], TABLE[1].replace("Seca los pies", "\ue000\ue001")]) + "\n")
        rc, made, log = run(binary, manifest, table, out)
        expect(rc != 0 and "no installed font" in log, f"text that would draw boxes must fail: {log}")

        with open(table, "w", encoding="utf-8") as f:
            f.write("english\tes\nDry the feet\n")
        rc, made, log = run(binary, manifest, table, out)
        expect(rc != 0 and "expected 2 tab-separated cells" in log, f"a short row should be refused: {log}")

    check_real_words(expect)

    for f in failures:
        print("FAIL:", f)
    print("ok" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
