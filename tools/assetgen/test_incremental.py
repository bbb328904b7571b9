#!/usr/bin/env python3
"""The generator redoes a file only when its recipe changes, and pictures come out byte-identical.

Usage: test_incremental.py ASSETGEN_BINARY
"""
import os
import re
import subprocess
import sys
import tempfile

LINES = [
    "star_a.png\tpng\t64\t64\t-\tstar|color=#ffd166\ta star",
    "badge.png\tpng\t120\t150\t-\ticon|tool=soap|sq=0.8\ta soap icon",
    "burst.plist\tplist\t0\t0\t-\ttex=fx_sparkle.png|maxParticles=10\ta burst",
]


def run(binary, manifest, out, *extra):
    p = subprocess.run([binary, "--manifest", manifest, "--out", out, "--jobs", "2", *extra],
                       capture_output=True, text=True, timeout=120)
    m = re.search(r"(\d+) of (\d+) assets produced", p.stdout)
    return p.returncode, (int(m.group(1)) if m else -1), p.stdout + p.stderr


def main():
    binary = sys.argv[1]
    failures = []

    def expect(cond, what):
        if not cond:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        manifest, out = os.path.join(tmp, "manifest.tsv"), os.path.join(tmp, "assets")
        with open(manifest, "w") as f:
            f.write("\n".join(LINES) + "\n")
        rc, made, log = run(binary, manifest, out)
        expect(rc == 0 and made == 3, f"fresh run should make 3 files: {log}")
        stamp = {n: os.stat(os.path.join(out, n)).st_mtime_ns for n in ("star_a.png", "badge.png", "burst.plist")}
        data = {n: open(os.path.join(out, n), "rb").read() for n in stamp}

        rc, made, log = run(binary, manifest, out)
        expect(rc == 0 and made == 0, f"an unchanged rerun should make nothing: {log}")
        expect(all(os.stat(os.path.join(out, n)).st_mtime_ns == t for n, t in stamp.items()), "files were rewritten")

        with open(manifest, "w") as f:
            f.write("\n".join([LINES[0].replace("#ffd166", "#ff7bac")] + LINES[1:]) + "\n")
        rc, made, log = run(binary, manifest, out)
        expect(rc == 0 and made == 1, f"one changed recipe should remake one file: {log}")
        expect(open(os.path.join(out, "star_a.png"), "rb").read() != data["star_a.png"], "the changed star looks the same")

        os.remove(os.path.join(out, "badge.png"))
        rc, made, log = run(binary, manifest, out)
        expect(rc == 0 and made == 1, f"a deleted file should be made again: {log}")
        expect(open(os.path.join(out, "badge.png"), "rb").read() == data["badge.png"], "pictures are not byte-identical on repeat")

        with open(manifest, "a") as f:
            f.write("broken line without tabs\n")
        rc, made, log = run(binary, manifest, out)
        expect(rc != 0 and "expected 7 tab-separated fields" in log, f"a malformed manifest should be refused: {log}")

        bad = os.path.join(tmp, "bad.tsv")
        with open(bad, "w") as f:
            f.write("../escape.png\tpng\t10\t10\t-\tstar\tout of the folder\n")
        rc, made, log = run(binary, bad, out)
        expect(rc != 0 and not os.path.exists(os.path.join(tmp, "escape.png")), f"a name leaving the folder should be refused: {log}")

    for f in failures:
        print("FAIL:", f)
    print("ok" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
