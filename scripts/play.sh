#!/usr/bin/env bash
# Set-up, build and play: a window where there is a display, else a headless autoplay with screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD" -G Ninja -DGD_BUILD_TESTS=OFF -DGD_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target glimmerdale
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/host/desktop/glimmerdale" "$@"
fi
OUT="${OUT_DIR:-screenshots}"
mkdir -p "$OUT"
echo "No display found: playing headless, screenshots go to $OUT/"
shots=()
for t in 2 6 12 $(seq 30 30 540); do shots+=(--screenshot "$t:$OUT/play_${t}s.png"); done
exec "$BUILD/host/desktop/glimmerdale" --headless --autoplay all --seconds 600 "${shots[@]}" --trace "$OUT/trace.jsonl" "$@"
