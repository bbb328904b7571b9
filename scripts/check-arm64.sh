#!/usr/bin/env bash
# The arm64 check (CI runs it after the test suite): cross-builds for arm64 (build-arm64.sh),
# runs the engine, game and frame test programs under qemu, then plays every level on both
# builds with the same seeds and holds arm64 to x86-64 (tests/arm64/arm64_check.py): the same
# trace, byte for byte, and the same pixels. Needs the native build (BUILD_DIR, default build).
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE="${BUILD_DIR:-build}"
ARM="${ARM64_BUILD_DIR:-build-arm64}"
JOBS="${JOBS:-$(nproc)}"
BUILD_DIR="$NATIVE" ARM64_BUILD_DIR="$ARM" JOBS="$JOBS" bash scripts/build-arm64.sh "$@"
cmake --build "$NATIVE" -j "$JOBS" --target glimmerdale

# Each test program is one qemu process; they run side by side, the longest (frames) first.
# Of the frame tests, two redraw checks run here (they draw, where ARM's own span code runs;
# each costs about a minute under qemu): one at the design size, one letterboxed. The others,
# and the voice-mix ones, which read only the trace, add no ARM code path that the programs
# and the autoplay comparison below do not already run. A filter that matches nothing fails.
FRAMES="*FrameDamage*/legs_768x1024_from_20:*FrameDamage*/legs_1000x1100_from_0"
printf '%s\n' "frames --gtest_filter=$FRAMES" treatments engine studio scenes app desktop |
  ARM="$ARM" xargs -P "$JOBS" -I{} bash -c \
    'set -f; set -- {}; program=$1; shift
     if out=$(bash scripts/run-arm64.sh "tests/${program}_tests" --gtest_brief=1 "$@" 2>&1) &&
        echo "$out" | grep -Eq "PASSED  \] [1-9]"; then
       echo "arm64 ${program}_tests: $(echo "$out" | grep -E "PASSED" | tail -1)"
     else echo "$out" | tail -40; echo "arm64 ${program}_tests FAILED"; exit 255; fi'

# At the design size for three seeds, and at a large tablet's size, where rounding shows most.
python3 tests/arm64/arm64_check.py --x86 "$NATIVE/host/desktop/glimmerdale" --arm64 "$ARM/host/desktop/glimmerdale" \
  --assets "$NATIVE/assets" --seeds 1,7,42
python3 tests/arm64/arm64_check.py --x86 "$NATIVE/host/desktop/glimmerdale" --arm64 "$ARM/host/desktop/glimmerdale" \
  --assets "$NATIVE/assets" --seeds 3 --frame 2048x2732
