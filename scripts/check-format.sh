#!/usr/bin/env bash
# Checks (or with --fix, applies) the house C++ style of .clang-format on every C++ file of the
# project. The style is kept with clang-format 14 (Debian 12's); another major version breaks
# lines differently, so under it the check says so and is skipped (exit 77) rather than fail.
#   scripts/check-format.sh          list the files that differ; exit 1 if any
#   scripts/check-format.sh --fix    rewrite them in place
set -euo pipefail
cd "$(dirname "$0")/.."
. ./scripts/clang-tool.sh
find_clang_tool clang-format 14 required
FORMAT=$TOOL
# The files git knows, or every C++ file where the tree is not a git checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
else
  mapfile -t files < <(find app bench engine game host scenes studio tests tools treatments autoplay \
                         -name '*.cpp' -o -name '*.h' -o -name '*.c' 2>/dev/null | sort)
fi
if [ "${1:-}" = --fix ]; then
  "$FORMAT" -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! "$FORMAT" --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if ((${#bad[@]})); then
  printf 'check-format: not in the house style (scripts/check-format.sh --fix rewrites them):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files in the house style"
