#!/usr/bin/env python3
"""Two builds of the same recipes give byte-identical files, even when two generators write one
folder at the same moment (a build and a test, say) or run a second apart (anything seeded from
the clock would differ).

Regenerates only a few entries of the real manifest: the voice lines that once came out
different from build to build, an effect and a picture.

Usage: test_reproducible.py ASSETGEN_BINARY MANIFEST
"""
import filecmp
import os
import subprocess
import sys
import tempfile
import time

NAMES = ["APPLY SOAP .mp3", "APPLY SOME MASK .mp3", "USE THE SOAP .mp3", "Shower.mp3", "Chalk_Brush.png"]


def generate(binary, manifest, out):
    return subprocess.Popen([binary, "--manifest", manifest, "--out", out, "--jobs", "3"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def main():
    binary, manifest = sys.argv[1], sys.argv[2]
    with open(manifest, encoding="utf-8") as f:
        lines = [l for l in f.read().splitlines() if l.split("\t")[0] in NAMES]
    failures = []
    if len(lines) != len(NAMES):
        failures.append(f"the manifest lacks some of {NAMES}")
    with tempfile.TemporaryDirectory() as tmp:
        small = os.path.join(tmp, "manifest.tsv")
        with open(small, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        together, alone = os.path.join(tmp, "together"), os.path.join(tmp, "alone")
        runs = [generate(binary, small, together), generate(binary, small, together)]
        outputs = [r.communicate(timeout=120)[0] for r in runs]
        time.sleep(1.1)
        solo = generate(binary, small, alone)
        outputs.append(solo.communicate(timeout=120)[0])
        for run, out in zip(runs + [solo], outputs):
            if run.returncode != 0:
                failures.append(f"a generator failed: {out.strip()}")
        for name in NAMES:
            a, b = os.path.join(together, name), os.path.join(alone, name)
            if not (os.path.isfile(a) and os.path.isfile(b)):
                failures.append(f"{name} was not made")
            elif not filecmp.cmp(a, b, shallow=False):
                failures.append(f"{name} differs between two generations")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(NAMES)} files generated three times: " + ("identical" if not failures else f"{len(failures)} failure(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
