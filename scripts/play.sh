#!/usr/bin/env bash
# Set-up, build and play: a window where there is a display, else a headless autoplay with
# screenshots. Installs only what playing needs and prints a few lines; `--verbose` shows the
# whole build and the game's log. Other arguments go to the game (see `glimmerdale --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
VERBOSE=0
args=()
for a in "$@"; do
  if [ "$a" = "--verbose" ]; then VERBOSE=1; fi
  args+=("$a")
done
BUILD="${BUILD_DIR:-build}"
mkdir -p "$BUILD"
LOG="$BUILD/play-build.log"
# Runs a set-up step: all of its output with --verbose, else into the log, shown only on failure.
step() {
  if ((VERBOSE)); then "$@"; return; fi
  if ! "$@" >>"$LOG" 2>&1; then
    tail -n 40 "$LOG" >&2
    echo "play.sh: a set-up step failed; the full log is in $LOG" >&2
    exit 1
  fi
}
: >"$LOG"
echo "Checking the Debian packages the game needs..."
step bash scripts/setup-deps.sh play
echo "Building Glimmerdale (the first build draws and records every asset: a few minutes)..."
step cmake -S . -B "$BUILD" -G Ninja -DGD_BUILD_TESTS=OFF -DGD_BUILD_BENCH=OFF -DGD_BUILD_JNI=OFF
step cmake --build "$BUILD" -j "$(nproc)" --target glimmerdale
GAME="$BUILD/host/desktop/glimmerdale"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the game (F11: fullscreen; Escape twice on the title screen: leave)."
  exec "$GAME" ${args[@]+"${args[@]}"}
fi
OUT="${OUT_DIR:-screenshots}"
mkdir -p "$OUT"
echo "No display found: playing all six levels headless; screenshots and a trace go to $OUT/"
shots=()
for t in 2 6 12 $(seq 30 30 540); do shots+=(--screenshot "$t:$OUT/play_${t}s.png"); done
"$GAME" --headless --autoplay all --seconds 600 "${shots[@]}" --trace "$OUT/trace.jsonl" ${args[@]+"${args[@]}"}
echo "Done: $(ls "$OUT"/play_*.png | wc -l) screenshots in $OUT/"
