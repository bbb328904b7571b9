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

# The content beside the page, packed for download: one pack per language folder and one for
# everything else, so a page fetches a few files, not thousands. assets/manifest.json lists
# every file with its pack and place in it.
rm -rf "$WEB/web/assets"
mkdir -p "$WEB/web/assets"
python3 - "$NATIVE/assets" "$WEB/web/assets" <<'PY'
import json, os, sys
source, target = sys.argv[1], sys.argv[2]

def is_language(top):
    folder = os.path.join(source, top)
    return os.path.isdir(folder) and any(n.endswith(".mp3") for n in os.listdir(folder))

packs, files = {}, []
for folder, _, names in sorted(os.walk(source)):
    for name in sorted(names):
        rel = os.path.relpath(os.path.join(folder, name), source).replace(os.sep, "/")
        top = rel.split("/")[0]
        pack = top if "/" in rel and is_language(top) else "common"
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        out = packs.setdefault(pack, bytearray())
        files.append({"name": rel, "pack": pack + ".pack", "offset": len(out), "bytes": len(data)})
        out += data

def write(name, data):
    tmp = os.path.join(target, name + ".tmp")
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, os.path.join(target, name))

for pack, data in packs.items():
    write(pack + ".pack", data)
manifest = {
    "packs": [{"name": p + ".pack", "language": None if p == "common" else p, "bytes": len(packs[p])} for p in sorted(packs)],
    "files": files,
}
write("manifest.json", json.dumps(manifest, separators=(",", ":")).encode())
PY
echo "build-web: $WEB/web is ready (bash scripts/play-web.sh serves it)"
