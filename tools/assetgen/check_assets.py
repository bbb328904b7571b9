#!/usr/bin/env python3
"""Checks that the asset folder holds everything the game asks for.

1. Every string literal in the game's sources that names a picture, sound, particle file or
   skeleton file (".png", ".mp3", ".plist", ".json", ".atlas") is listed in the manifest;
   a name with a %d format needs at least one expansion in the manifest.
2. Every manifest entry that the generator makes exists in the asset folder, pictures have
   the size the manifest gives (hit areas depend on it), sounds are no longer than the step
   the game gives them, and particle and skeleton files point at pictures that exist.
3. With a translation table: every voice line's sentence and every text drawn in a picture
   has a row, and each language folder holds only manifest names, at the English sizes and
   within the same steps.
"""
import argparse
import os
import re
import struct
import subprocess
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*?\.(?:png|mp3|plist|json|atlas))"')
ANY_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
FRAGMENT = re.compile(r"^[._\- (]")  # a literal that can only be the tail of a name
WILD = "\x00"  # stands for text the game fills in at run time (a number, a variant)
FORMAT = re.compile(r'%0?\d*d')
GAME_DIRS = ("app", "scenes", "treatments", "studio")
WRITTEN_BY_GAME = "runtime"


def read_manifest(path):
    entries = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 7:
                sys.exit(f"{path}:{n}: expected 7 fields, got {len(fields)}")
            name, kind, w, h, secs = fields[:5]
            if name in entries:
                sys.exit(f"{path}:{n}: '{name}' is listed twice")
            entries[name] = dict(kind=kind, w=int(w), h=int(h), secs=None if secs == "-" else float(secs),
                                 params=dict(p.split("=", 1) for p in fields[5].split("|")[1:] if "=" in p))
    return entries


def literals_of_file(path):
    """The picture, sound, particle and skeleton names one source file asks for, with line numbers."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            literals = list(ANY_LITERAL.finditer(line))
            for m in literals:
                if not LITERAL.fullmatch(m.group(0)):
                    continue
                name = m.group(1)
                before = line[:m.start()].rstrip()
                prev = [p for p in literals if p.end() <= m.start()]
                prev = prev[-1].group(1) if prev else None
                glued = before.endswith("+") or (before.endswith(",") and FRAGMENT.match(name))
                if glued and prev is not None and not LITERAL.fullmatch('"' + prev + '"'):
                    # the tail of a name built at run time: "Setting_" + n + "_1.png",
                    # numbered("story_Character_0", n, ".png")
                    name = prev + WILD + name
                elif FRAGMENT.match(name):
                    continue  # a bare tail whose head is not in sight: nothing to check
                found.append((name, n))
    return found


def game_literals(root):
    found = {}
    for d in GAME_DIRS:
        for base, _, files in os.walk(os.path.join(root, d)):
            for fn in files:
                if not fn.endswith((".cpp", ".h", ".hpp", ".cc")):
                    continue
                path = os.path.join(base, fn)
                for name, n in literals_of_file(path):
                    found.setdefault(name, f"{os.path.relpath(path, root)}:{n}")
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def mp3_seconds(path):
    try:
        out = subprocess.run(["soxi", "-D", path], capture_output=True, text=True, timeout=20)
        return float(out.stdout.strip()) if out.returncode == 0 else None
    except (OSError, ValueError, subprocess.TimeoutExpired):
        return None


def check_sources(entries, root):
    problems = []
    literals = game_literals(root)
    for lit, where in sorted(literals.items()):
        name = lit.encode().decode("unicode_escape") if "\\" in lit else lit
        if "%" in name or WILD in name:
            if re.search(r"%(?!0?\d*d)", name):
                continue  # built from other text at run time (e.g. "%s"): nothing to check statically
            rx = re.escape(name).replace(r"\%", "%").replace(re.escape(WILD), ".*")
            rx = re.compile("^" + FORMAT.sub("[0-9]+", rx) + "$")
            if not any(rx.match(e) for e in entries):
                shown = name.replace(WILD, "...")
                problems.append(f"{where}: no asset in the manifest matches '{shown}'")
        elif name not in entries:
            problems.append(f"{where}: '{name}' is not in the manifest")
    return problems, len(literals)


def read_translations(path):
    """The language codes and the lower-cased English sentences of the translation table."""
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    return rows[0][1:], {r[0].lower() for r in rows[1:]}


def texts_of(name, e):
    """What an asset says or shows in words, in English."""
    if e["kind"] == "voice":
        said = e["params"].get("text") or name[:-4].rstrip() if name.endswith(".mp3") else name
        return [said]
    if e["kind"] == "png":
        return [e["params"][k] for k in ("text", "label") if e["params"].get(k)]
    return []


def check_translations(entries, sentences):
    return [f"'{name}': no translation row for '{t}'"
            for name, e in sorted(entries.items()) for t in texts_of(name, e) if t.lower() not in sentences]


def check_language_folders(entries, assets, languages, check_sound):
    problems = []
    for lang in languages:
        folder = os.path.join(assets, lang)
        if not os.path.isdir(folder):
            problems.append(f"the {lang} folder was not generated")
            continue
        names = sorted(os.path.relpath(os.path.join(b, f), folder) for b, _, fs in os.walk(folder) for f in fs)
        strays = [n for n in names if n != "texts.tsv" and n not in entries]
        problems += [f"'{lang}/{n}' is not a manifest name" for n in strays]
        own = {n: entries[n] for n in names if n in entries}
        problems += [f"{lang}: {p}" for p in check_output(own, folder, check_sound, assets)]
    return problems


def check_output(entries, assets, check_sound, english=None):
    problems = []
    for name, e in sorted(entries.items()):
        if e["kind"] == WRITTEN_BY_GAME:
            continue
        path = os.path.join(assets, name)
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            problems.append(f"'{name}' was not generated")
            continue
        if e["kind"] == "png":
            size = png_size(path)
            if size != (e["w"], e["h"]):
                problems.append(f"'{name}' is {size}, the manifest says {e['w']}x{e['h']}")
        elif e["kind"] in ("voice", "sfx") and check_sound and e["secs"]:
            secs = mp3_seconds(path)
            if secs is None:
                problems.append(f"'{name}' is not a readable sound")
            elif secs > e["secs"] + 0.03:
                problems.append(f"'{name}' plays {secs:.2f} s, longer than its step of {e['secs']} s")
        elif e["kind"] == "plist":
            with open(path, encoding="utf-8") as f:
                m = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", f.read())
            if not m or not os.path.isfile(os.path.join(english or assets, m.group(1))):
                problems.append(f"'{name}' names a texture that is not in the folder")
        elif e["kind"] == "atlas":
            with open(path, encoding="utf-8") as f:
                page = f.readline().strip()
            if not os.path.isfile(os.path.join(english or assets, page)):
                problems.append(f"'{name}' names the page '{page}', which is not in the folder")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--sources", required=True)
    ap.add_argument("--assets")
    ap.add_argument("--translations")
    ap.add_argument("--no-sound", action="store_true", help="skip measuring sound lengths")
    a = ap.parse_args()
    entries = read_manifest(a.manifest)
    problems, count = check_sources(entries, a.sources)
    languages, sentences = read_translations(a.translations) if a.translations else ([], set())
    if a.translations:
        problems += check_translations(entries, sentences)
    if a.assets:
        problems += check_output(entries, a.assets, not a.no_sound)
        problems += check_language_folders(entries, a.assets, languages, not a.no_sound)
    for p in problems:
        print(p)
    print(f"checked {count} asset names in the game's sources and {len(entries)} manifest entries: "
          f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
