#!/usr/bin/env python3
"""Plays every level by autoplay on the x86-64 build and on the arm64 build (under qemu) with the
same seeds, and holds the arm64 run to the x86 one: the same trace, byte for byte, the same
pixels in screenshots taken across the run, and the same photos in the writable folder. A phone
must play exactly the game the desktop plays."""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from same_play import compare  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--x86", required=True)
    ap.add_argument("--arm64", required=True)
    ap.add_argument("--run", default=os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "run-arm64.sh"),
                    help="the script that runs an arm64 program under qemu")
    ap.add_argument("--assets", required=True)
    ap.add_argument("--level", default="all")
    ap.add_argument("--seeds", default="1,7,42")
    ap.add_argument("--frame", default="768x1024")
    args = ap.parse_args()
    failures = compare([args.x86], ["bash", args.run, args.arm64], args.assets, args.level,
                       [int(s) for s in args.seeds.split(",")], args.frame, names=("x86", "arm64"))
    if failures:
        sys.exit("\n".join(failures))
    print("arm64 plays exactly as x86-64")


if __name__ == "__main__":
    main()
