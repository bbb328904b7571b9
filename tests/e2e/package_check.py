#!/usr/bin/env python3
"""The Debian packages a user installs: cpack builds them from this build folder (the program,
glimmerdale, and its content, glimmerdale-data, for every architecture), lintian finds no error
or warning in them, dpkg -x unpacks both into an empty root, and the installed program starts
with no flags pointing back at the build: it says its version, finds its own content in Debian's
games layout and plays the leg treatment (studio included) headless without touching the home
folder. The menu entry, the icons at every size, the AppStream metainfo (appstreamcli), the
manual page, the copyright file and the changelog are where Debian and the desktops look."""
import argparse
import fnmatch
import glob
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "assetgen"))
from check_assets import png_size  # noqa: E402

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
DATA = "usr/share/games/glimmerdale"


def copyright_patterns(path):
    """The Files: patterns of a machine-readable copyright file, other than the catch-all."""
    patterns, in_files = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Files:"):
                in_files = True
                patterns += line[len("Files:"):].split()
            elif in_files and line.startswith(" "):
                patterns += line.split()
            else:
                in_files = False
    return [p for p in patterns if p != "*"]


def check_contents(root, version, failures):
    for path in ["usr/games/glimmerdale", "usr/share/applications/glimmerdale.desktop",
                 "usr/share/icons/hicolor/scalable/apps/glimmerdale.svg",
                 "usr/share/metainfo/com.glimmerdale.Glimmerdale.metainfo.xml",
                 "usr/share/man/man6/glimmerdale.6.gz", f"{DATA}/Portrait_background.png"] + \
            [f"usr/share/doc/{p}/{f}" for p in ("glimmerdale", "glimmerdale-data") for f in ("copyright", "changelog.gz")]:
        if not os.path.isfile(os.path.join(root, path)):
            failures.append(f"the packages lack /{path}")
    for size in ICON_SIZES:
        icon = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/glimmerdale.png")
        if not os.path.isfile(icon) or png_size(icon) != (size, size):
            failures.append(f"no {size}x{size} PNG icon: {icon}")
    changelog = os.path.join(root, "usr/share/doc/glimmerdale/changelog.gz")
    if os.path.isfile(changelog):
        first = gzip.open(changelog, "rt", encoding="utf-8").readline()
        if not first.startswith(f"glimmerdale ({version})"):
            failures.append(f"the changelog's last entry is not this version: {first!r}")
    # Every file the content takes from elsewhere is named in the copyright file.
    patterns = copyright_patterns(os.path.join(root, "usr/share/doc/glimmerdale-data/copyright"))
    content = os.path.join(root, DATA)
    for folder in ("fonts",):
        for name in sorted(os.listdir(os.path.join(content, folder))):
            rel = f"{folder}/{name}"
            if not any(fnmatch.fnmatchcase(rel, p) for p in patterns):
                failures.append(f"the copyright file does not name {rel}")


def check_tools(debs, root, sanitized, failures):
    if sanitized:
        print("lintian: not run on a sanitizer build")
    else:
        lint = subprocess.run(["lintian", "--fail-on", "error,warning", "--no-tag-display-limit", *debs],
                              capture_output=True, text=True, timeout=300)
        tags = [l for l in lint.stdout.splitlines() if l[:2] in ("E:", "W:")]
        if lint.returncode != 0 or tags:
            failures.append(f"lintian ({lint.returncode}): {tags or lint.stderr[-1500:]}")
    meta = os.path.join(root, "usr/share/metainfo/com.glimmerdale.Glimmerdale.metainfo.xml")
    if os.path.isfile(meta):
        v = subprocess.run(["appstreamcli", "validate", "--no-net", meta], capture_output=True, text=True)
        problems = [l for l in v.stdout.splitlines() if l[:2] in ("E:", "W:")]
        if v.returncode != 0 or problems:
            failures.append(f"appstreamcli validate ({v.returncode}): {problems or v.stdout[-1500:]}")
    entry = os.path.join(root, "usr/share/applications/glimmerdale.desktop")
    v = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if v.returncode != 0 or v.stdout.strip():
        failures.append(f"the menu entry is not valid: {v.stdout}{v.stderr}")
    with open(entry, encoding="utf-8") as f:
        text = f.read()
    for lang in ("es", "fr", "de", "pt_BR", "hi"):
        if f"Comment[{lang}]=" not in text:
            failures.append(f"the menu entry has no {lang} comment")


def check_font_links(root, data_deb, failures):
    """The content's fonts are links into Debian's font packages, which the content depends on."""
    depends = subprocess.run(["dpkg-deb", "-f", data_deb, "Depends"], capture_output=True, text=True).stdout
    # The links point at /usr/share/fonts as installed; here that is the machine's own.
    os.symlink("/usr/share/fonts", os.path.join(root, "usr/share/fonts"))
    fonts = os.path.join(root, DATA, "fonts")
    for name in sorted(os.listdir(fonts)):
        path = os.path.join(fonts, name)
        if not name.endswith(".ttf"):
            continue
        if not os.path.islink(path):
            failures.append(f"fonts/{name} is a copy, not a link to Debian's font")
            continue
        if os.path.isabs(os.readlink(path)) or not os.path.isfile(path):
            failures.append(f"fonts/{name} -> {os.readlink(path)} is absolute or broken")
            continue
        target = os.path.realpath(path)
        owner = subprocess.run(["dpkg", "-S", target], capture_output=True, text=True).stdout.split(":")[0]
        if not owner or owner not in depends:
            failures.append(f"fonts/{name} -> {target} (package {owner!r}) is not in Depends: {depends!r}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--sanitized", action="store_true",
                    help="a sanitizer build: no distribution ships it, so lintian does not judge it")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.build, "assets", "Portrait_background.png")):
        print("SKIP: the assets are not generated in", args.build)
        sys.exit(77)
    for tool in ("cpack", "dpkg", "dpkg-shlibdeps"):
        if not shutil.which(tool):
            print("SKIP: no", tool)
            sys.exit(77)
    missing = [t for t in ("lintian", "appstreamcli", "desktop-file-validate") if not shutil.which(t)]
    if missing:
        sys.exit(f"FAIL: {', '.join(missing)} not installed (scripts/setup-deps.sh installs them)")

    failures = []
    with tempfile.TemporaryDirectory() as work:
        pack = subprocess.run(["cpack", "-G", "DEB", "-B", os.path.join(work, "pkg"),
                               "--config", os.path.join(args.build, "CPackConfig.cmake")],
                              capture_output=True, text=True, timeout=600)
        debs = sorted(glob.glob(os.path.join(work, "pkg", "*.deb")))
        names = [os.path.basename(d) for d in debs]
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        if pack.returncode != 0 or names != [f"glimmerdale-data_{args.version}_all.deb",
                                             f"glimmerdale_{args.version}_{arch}.deb"]:
            sys.exit(f"cpack failed ({pack.returncode}, {names}): {pack.stdout[-2000:]}{pack.stderr[-2000:]}")
        data_deb, program_deb = debs
        fields = subprocess.run(["dpkg-deb", "-f", program_deb, "Package", "Version", "Depends"],
                                capture_output=True, text=True).stdout
        if f"Version: {args.version}" not in fields or "libsdl2" not in fields or \
                f"glimmerdale-data (= {args.version})" not in fields:
            failures.append(f"package fields: {fields!r}")

        root = os.path.join(work, "root")
        for deb in debs:
            subprocess.run(["dpkg", "-x", deb, root], check=True)
        check_contents(root, args.version, failures)
        check_tools(debs, root, args.sanitized, failures)
        check_font_links(root, data_deb, failures)

        exe = os.path.join(root, "usr", "games", "glimmerdale")
        home = os.path.join(work, "home")
        tmp = os.path.join(work, "tmp")
        os.makedirs(home)
        os.makedirs(tmp)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "TMPDIR": tmp}
        version = subprocess.run([exe, "--version"], capture_output=True, text=True, env=env, timeout=30)
        if version.stdout.strip() != f"glimmerdale {args.version}":
            failures.append(f"--version says {version.stdout!r}")
        usage = subprocess.run([exe, "--help"], capture_output=True, text=True, env=env, timeout=30).stdout
        if os.path.join(root, DATA) not in usage:
            failures.append(f"the installed program does not read its own assets: {usage[-300:]!r}")

        trace = os.path.join(work, "trace.jsonl")
        play = subprocess.run([exe, "--headless", "--autoplay", "legs", "--trace", trace], capture_output=True,
                              text=True, env=env, timeout=300)
        if play.returncode != 0 or play.stderr.strip():
            failures.append(f"the installed program failed ({play.returncode}) or warned: {play.stderr[-2000:]}")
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
        print(f"package: {', '.join(names)}: lintian-clean, install and play the legs level")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
