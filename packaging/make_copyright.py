#!/usr/bin/env python3
"""Writes the Debian copyright file of the packages: packaging/copyright.in with @EMOJI_FILES@
replaced by every picture the content manifest draws with emoji (the `emoji` recipe, or an `e=`
or `row=` of emoji in another recipe), so the list follows the manifest.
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
            if recipe[0] == "emoji" or any(p.startswith(("e=", "row=")) for p in recipe[1:]):
                names.append(fields[0])
    return names


def main():
    template, manifest, out = sys.argv[1:4]
    lines = []
    for name in emoji_pictures(manifest):
        pattern = name.replace(" ", "?")  # copyright-format patterns are split at spaces
        lines += [f" {pattern}", f" */{pattern}"]
    text = open(template, encoding="utf-8").read().replace("@EMOJI_FILES@", "\n".join(lines))
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
