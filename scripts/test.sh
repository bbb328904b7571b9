#!/usr/bin/env bash
# Set-up, configure, build and run the whole suite. Extra arguments go to cmake's configure step.
# The tests and the JNI library are switched on whatever the build folder held before (play.sh
# switches them off), and a run in which no test ran fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD" -G Ninja "$@" -DGD_BUILD_TESTS=ON -DGD_BUILD_JNI=ON
cmake --build "$BUILD" -j "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure --no-tests=error -j "$JOBS"
