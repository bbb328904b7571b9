# Sourced by check-format.sh and check-tidy.sh: find_clang_tool NAME MAJOR [required] sets TOOL
# to clang tool NAME of major version MAJOR. Another version says so and exits 77 (skipped, as
# another version formats and checks differently); a missing tool exits 77 too, or 1 when it is
# required.
find_clang_tool() {
  local name=$1 want=$2 candidate major me=${0##*/}
  TOOL=""
  for candidate in "$name-$want" "$name"; do
    if command -v "$candidate" >/dev/null 2>&1; then TOOL=$candidate; break; fi
  done
  if [ -z "$TOOL" ]; then
    if [ "${3:-}" = required ]; then
      echo "$me: $name is not installed (scripts/setup-deps.sh installs it)" >&2
      exit 1
    fi
    echo "$me: $name is not installed (scripts/setup-deps.sh installs it): skipped" >&2
    exit 77
  fi
  major=$("$TOOL" --version | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -1)
  if [ "$major" != "$want" ]; then
    echo "$me: $TOOL is version $major; the house keeps it at $want: skipped" >&2
    exit 77
  fi
}
