#!/usr/bin/env bash
# Checks the game's, the engine's and the hosts' own C++ files with clang-tidy and the checks of
# .clang-tidy (functions of at most 80 lines, and a few patterns of faults the compiler does not
# warn of), reading how each file is compiled from a configured build's compile_commands.json.
# The checks are kept with clang-tidy 14 (Debian 12's); where it is missing, or another major
# version stands in for it, the check says so and is skipped (exit 77).
#   scripts/check-tidy.sh              every file (BUILD_DIR, default build; JOBS files at once)
#   scripts/check-tidy.sh FILE...      only those
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
JOBS="${JOBS:-2}"
. ./scripts/clang-tool.sh
find_clang_tool clang-tidy 14
TIDY=$TOOL
if [ ! -f "$BUILD/compile_commands.json" ]; then
  echo "check-tidy: no $BUILD/compile_commands.json: configure the build first (scripts/test.sh)" >&2
  exit 1
fi
if (($#)); then
  files=("$@")
else
  # The project's own sources the build compiles (tests and tools are checked by their tests).
  mapfile -t files < <(python3 - "$BUILD/compile_commands.json" "$PWD" <<'PY'
import json, os, sys
root = os.path.realpath(sys.argv[2]) + "/"
own = ("app/", "autoplay/", "engine/", "game/", "host/", "scenes/", "studio/", "treatments/")
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry.get("directory", ""), entry["file"]))
    if path.startswith(root) and path[len(root):].startswith(own):
        seen.add(path[len(root):])
print("\n".join(sorted(seen)))
PY
  )
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
printf '%s\n' "${files[@]}" | xargs -P "$JOBS" -n 4 "$TIDY" -p "$BUILD" --quiet >"$out" 2>/dev/null || status=$?
if ((status)) || grep -q ': \(warning\|error\): ' "$out"; then
  grep -E ': (warning|error): ' "$out" | sed "s|^$PWD/||" | sort -u >&2 || true
  echo "check-tidy: findings in the files above (or clang-tidy failed: exit $status)" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} files clean"
