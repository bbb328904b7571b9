#!/usr/bin/env bash
# Builds the web edition into build-web/web/: index.html, the page's script, the service
# worker, the web app manifest and icons, the engine twice (glimmerdale.js and .wasm on one
# thread; glimmerdale-threads.* with its workers' script, for cross-origin isolated pages, from
# the build in build-web/threads), and the content in packs (assets/, with
# assets/manifest.json listing every file).
# Installs what it needs (as setup-deps.sh does); the wasm libraries are built once from
# Debian's sources and reused. The content is the native build's (build/assets).
# Usage: bash scripts/build-web.sh   (WEB_BUILD_DIR, BUILD_DIR and JOBS may be set)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
WEB="${WEB_BUILD_DIR:-build-web}"
NATIVE="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The content generator runs natively.
if [ ! -f "$NATIVE/CMakeCache.txt" ]; then cmake -S . -B "$NATIVE" -G Ninja; fi
cmake --build "$NATIVE" -j "$JOBS" --target assets

JOBS="$JOBS" bash scripts/build-web-deps.sh "$WEB"

if [ ! -f "$WEB/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$WEB" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGD_WEB_DEPS="$(realpath "$WEB")/deps/prefix"
fi
cmake --build "$WEB" -j "$JOBS"
if [ ! -f "$WEB/threads/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$WEB/threads" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGD_WEB_THREADS=ON \
    -DGD_WEB_DEPS="$(realpath "$WEB")/deps/prefix"
fi
cmake --build "$WEB/threads" -j "$JOBS"

# The site: the page, the engine and the content in packs (one per screen group and language),
# every file but index.html, manifest.json and sw.js under a name that carries its hash, and
# compressed copies (.br, .gz) beside the files that shrink.
python3 host/web/pack_site.py --sources . --assets "$NATIVE/assets" --built "$WEB/site-parts" \
  --built-threads "$WEB/threads/site-parts" --out "$WEB/web"
echo "build-web: $WEB/web is ready (bash scripts/play-web.sh serves it)"
