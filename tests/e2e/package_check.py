#!/usr/bin/env python3
"""The .deb a user installs: cpack builds it from this build folder, dpkg -x unpacks it into an
empty root, and the installed program starts with no flags pointing back at the build: it says
its version, finds its own assets and plays the leg treatment (studio included) headless. The
menu entry and the icon are where desktops look for them, and the entry is valid."""
import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--version", required=True)
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.build, "assets", "Portrait_background.png")):
        print("SKIP: the assets are not generated in", args.build)
        sys.exit(77)
    for tool in ("cpack", "dpkg", "dpkg-shlibdeps"):
        if not shutil.which(tool):
            print("SKIP: no", tool)
            sys.exit(77)

    failures = []
    with tempfile.TemporaryDirectory() as work:
        pack = subprocess.run(["cpack", "-G", "DEB", "-B", os.path.join(work, "pkg"),
                               "--config", os.path.join(args.build, "CPackConfig.cmake")],
                              capture_output=True, text=True, timeout=600)
        debs = glob.glob(os.path.join(work, "pkg", "*.deb"))
        if pack.returncode != 0 or len(debs) != 1:
            sys.exit(f"cpack failed ({pack.returncode}): {pack.stdout[-2000:]}{pack.stderr[-2000:]}")
        fields = subprocess.run(["dpkg-deb", "-f", debs[0], "Package", "Version", "Depends"],
                                capture_output=True, text=True).stdout
        if "Package: glimmerdale" not in fields or f"Version: {args.version}" not in fields or "libsdl2" not in fields:
            failures.append(f"package fields: {fields!r}")

        root = os.path.join(work, "root")
        subprocess.run(["dpkg", "-x", debs[0], root], check=True)
        exe = os.path.join(root, "usr", "bin", "glimmerdale")
        for path in ("usr/share/applications/glimmerdale.desktop",
                     "usr/share/icons/hicolor/scalable/apps/glimmerdale.svg",
                     "usr/share/glimmerdale/Portrait_background.png"):
            if not os.path.isfile(os.path.join(root, path)):
                failures.append(f"the package lacks /{path}")
        if shutil.which("desktop-file-validate"):
            v = subprocess.run(["desktop-file-validate", os.path.join(root, "usr/share/applications/glimmerdale.desktop")],
                               capture_output=True, text=True)
            if v.returncode != 0 or v.stdout.strip():
                failures.append(f"the menu entry is not valid: {v.stdout}{v.stderr}")

        home = os.path.join(work, "home")
        tmp = os.path.join(work, "tmp")
        os.makedirs(home)
        os.makedirs(tmp)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "TMPDIR": tmp}
        version = subprocess.run([exe, "--version"], capture_output=True, text=True, env=env, timeout=30)
        if version.stdout.strip() != f"glimmerdale {args.version}":
            failures.append(f"--version says {version.stdout!r}")
        usage = subprocess.run([exe, "--help"], capture_output=True, text=True, env=env, timeout=30).stdout
        if os.path.join(root, "usr", "share", "glimmerdale") not in usage:
            failures.append(f"the installed program does not read its own assets: {usage[-300:]!r}")

        trace = os.path.join(work, "trace.jsonl")
        play = subprocess.run([exe, "--headless", "--autoplay", "legs", "--trace", trace], capture_output=True,
                              text=True, env=env, timeout=300)
        if play.returncode != 0:
            failures.append(f"the installed program failed ({play.returncode}): {play.stderr[-2000:]}")
        events = []
        if os.path.isfile(trace):
            with open(trace, encoding="utf-8") as f:
                events = [json.loads(l) for l in f if l.strip()]
        missing = sorted({e["file"] for e in events if e["ev"] == "missing"})
        if missing:
            failures.append(f"missing content: {missing[:10]}")
        if not any(e["ev"] == "milestone" and e.get("what") == "complete" for e in events):
            failures.append("the leg treatment was not completed")
        # The studio's photo was kept for the run, in a folder of the run's own: the player's
        # data folder is not touched, and nothing is left behind.
        if not any(e["ev"] == "save" and e.get("file") == "paint_Save3.png" for e in events):
            failures.append("the studio's photo was not saved")
        if os.path.exists(os.path.join(home, ".local")):
            failures.append("a headless run wrote into ~/.local")
        if os.listdir(tmp):
            failures.append(f"a headless run left {os.listdir(tmp)} in the temporary folder")
        if os.path.exists(os.path.join(home, "Pictures")):
            failures.append("a headless run without --gallery made a gallery")

    for f in failures:
        print("FAIL:", f)
    if not failures:
        print(f"package: {os.path.basename(debs[0])} installs and plays the legs level")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
