#!/usr/bin/env python3
"""Writes the Debian copyright file of the packages from packaging/copyright.in. Every picture
is drawn by the build, so only the fonts come from elsewhere; a picture that asked for emoji
(the old `emoji` recipe or an `e=` parameter) would need the emoji font's credit, which the
packages no longer carry, so such a manifest is refused.
Usage: make_copyright.py TEMPLATE MANIFEST OUT"""
import os
import sys


def emoji_pictures(manifest):
    names = []
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 6 or not fields[0].endswith(".png"):
                continue
            recipe = fields[5].split("|")
            if recipe[0] == "emoji" or any(p.startswith("e=") for p in recipe[1:]):
                names.append(fields[0])
    return names


def main():
    template, manifest, out = sys.argv[1:4]
    drawn_with_emoji = emoji_pictures(manifest)
    if drawn_with_emoji:
        sys.exit(f"make_copyright.py: pictures ask for emoji, whose font the packages do not credit: {drawn_with_emoji}")
    text = open(template, encoding="utf-8").read()
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
