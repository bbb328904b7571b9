#!/usr/bin/env bash
# Builds the web edition into build-web/web/: index.html, the page's script, glimmerdale.js
# and .wasm, and the content (assets/, with assets/manifest.json listing every file).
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

# The content beside the page, and the list the page downloads it by.
mkdir -p "$WEB/web/assets"
cp -ru "$NATIVE/assets/." "$WEB/web/assets/"
python3 - "$WEB/web/assets" <<'PY'
import json, os, sys
root = sys.argv[1]
files = []
for folder, _, names in os.walk(root):
    for name in names:
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, root)
        if rel == "manifest.json":
            continue
        files.append({"name": rel, "bytes": os.path.getsize(path)})
files.sort(key=lambda f: f["name"])
tmp = os.path.join(root, "manifest.json.tmp")
with open(tmp, "w") as out:
    json.dump({"files": files}, out, indent=0)
os.replace(tmp, os.path.join(root, "manifest.json"))
PY
echo "build-web: $WEB/web is ready (bash scripts/play-web.sh serves it)"
