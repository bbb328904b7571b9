#!/usr/bin/env python3
"""Listens to the generated sounds the way the desktop hears them (libmpg123, the decoder
SDL_mixer plays mp3 with, gapless as it is by default):

1. no effect or voice line, in any language, ends loud: the peak of its last 5 ms is below
   -40 dBFS (a sound that stops on a loud sample clicks);
2. each music loop decodes to exactly its length (no padding the decoder would play as a gap),
   and played twice end to end it has no silence and no jump at the seam: the step from its last
   sample to its first is no larger than the largest step inside the loop.

Usage: check_sound.py --manifest manifest.tsv --assets DIR
"""
import argparse
import ctypes
import ctypes.util
import math
import os
import struct
import sys

RATE = 44100
QUIET_DBFS = -40.0


class Mpg123:
    def __init__(self):
        name = ctypes.util.find_library("mpg123") or "libmpg123.so.0"
        self.lib = ctypes.CDLL(name)
        self.lib.mpg123_new.restype = ctypes.c_void_p
        self.lib.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
        for f in ("mpg123_open", "mpg123_read", "mpg123_getformat", "mpg123_close", "mpg123_format_none",
                  "mpg123_format"):
            getattr(self.lib, f).restype = ctypes.c_int
        self.lib.mpg123_init()

    def decode(self, path):
        """Mono 16-bit samples at 44.1 kHz as a list of floats in [-1, 1]."""
        err = ctypes.c_int()
        h = ctypes.c_void_p(self.lib.mpg123_new(None, ctypes.byref(err)))
        if not h:
            raise RuntimeError("mpg123_new failed")
        try:
            self.lib.mpg123_format_none(h)
            self.lib.mpg123_format(h, ctypes.c_long(RATE), ctypes.c_int(1), ctypes.c_int(0xD0))  # mono, signed 16
            if self.lib.mpg123_open(h, path.encode()) != 0:
                raise RuntimeError(f"cannot open {path}")
            buf = ctypes.create_string_buffer(1 << 16)
            done = ctypes.c_size_t()
            out = bytearray()
            while True:
                r = self.lib.mpg123_read(h, buf, ctypes.c_size_t(len(buf)), ctypes.byref(done))
                out += buf.raw[:done.value]
                if r == -11:  # MPG123_NEW_FORMAT: the stream's format is known, read on
                    continue
                if r != 0:  # MPG123_DONE, or an error
                    break
            self.lib.mpg123_close(h)
        finally:
            self.lib.mpg123_delete(h)
        n = len(out) // 2
        return [s / 32768.0 for s in struct.unpack(f"<{n}h", bytes(out[:2 * n]))]


def dbfs(peak):
    return 20 * math.log10(peak) if peak > 0 else -200.0


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 7 and not fields[0].startswith("#"):
                yield fields[0], fields[1], fields[4]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--assets", required=True)
    args = ap.parse_args()
    dec = Mpg123()
    failures = []
    folders = [args.assets] + sorted(os.path.join(args.assets, d) for d in os.listdir(args.assets)
                                     if os.path.isdir(os.path.join(args.assets, d)) and not d.startswith("."))
    checked = 0
    worst = (-200.0, "")
    for name, kind, secs in read_manifest(args.manifest):
        if kind in ("sfx", "voice"):
            for folder in folders:
                path = os.path.join(folder, name)
                if not os.path.exists(path):
                    continue
                s = dec.decode(path)
                tail = s[-int(0.005 * RATE):]
                level = dbfs(max((abs(v) for v in tail), default=0.0))
                worst = max(worst, (level, path))
                checked += 1
                if level > QUIET_DBFS:
                    failures.append(f"{path} ends at {level:.1f} dBFS (its last 5 ms)")
        elif kind == "music":
            path = os.path.join(args.assets, name)
            s = dec.decode(path)
            want = round(float(secs) * RATE)
            if len(s) != want:
                failures.append(f"{name}: decodes to {len(s)} samples, the loop is {want}: a gap at every seam")
                continue
            twice = s + s
            seam = len(s)
            around = twice[seam - int(0.05 * RATE):seam + int(0.05 * RATE)]
            run = longest = 0
            for v in around:
                run = run + 1 if abs(v) < 1e-3 else 0
                longest = max(longest, run)
            if longest > int(0.002 * RATE):
                failures.append(f"{name}: {longest / RATE * 1000:.1f} ms of silence at the seam")
            inside = max(abs(s[i + 1] - s[i]) for i in range(len(s) - 1))
            step = abs(twice[seam] - twice[seam - 1])
            if step > inside:
                failures.append(f"{name}: the seam jumps by {step:.3f}, more than any step inside the loop ({inside:.3f})")
            checked += 1
    if checked == 0:
        failures.append("no sound was checked")
    for f in failures:
        print("FAIL:", f)
    print(f"{checked} sounds checked; the loudest ending is {worst[0]:.1f} dBFS ({os.path.basename(worst[1])})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
