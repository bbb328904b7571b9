#!/usr/bin/env bash
# Runs one program of the arm64 build under qemu, for example
#   bash scripts/run-arm64.sh host/desktop/glimmerdale --headless --autoplay legs
#   bash scripts/run-arm64.sh tests/engine_tests
# PROGRAM is a path inside build-arm64/ (ARM64_BUILD_DIR) or any path to an arm64 program.
set -euo pipefail
ARM="${ARM64_BUILD_DIR:-${ARM:-$(dirname "$0")/../build-arm64}}"
if [ $# -eq 0 ]; then echo "usage: run-arm64.sh PROGRAM [ARGS...]" >&2; exit 2; fi
name="$1"
shift
program="$name"
if [ ! -f "$program" ] && [ -f "$ARM/$program" ]; then program="$ARM/$program"; fi
if [ ! -f "$program" ]; then echo "run-arm64: no program $name (build it with scripts/build-arm64.sh)" >&2; exit 2; fi
QEMU="$(command -v qemu-aarch64-static || command -v qemu-aarch64 || true)"
if [ -z "$QEMU" ]; then echo "run-arm64: qemu-aarch64 is missing (bash scripts/setup-deps.sh arm64)" >&2; exit 2; fi
# -L /: the arm64 loader and libraries that multiarch installs under /lib and /usr/lib.
exec "$QEMU" -L / "$program" "$@"
