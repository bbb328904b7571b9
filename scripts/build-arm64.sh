#!/usr/bin/env bash
# Cross-builds the game, the Android library and the test programs for 64-bit ARM into
# build-arm64/, with Debian's multiarch :arm64 libraries (installed by setup-deps.sh arm64).
# The content is the native build's: build-arm64/assets links to build/assets, which this
# builds first when it is missing. Run what it builds with scripts/run-arm64.sh.
# Usage: bash scripts/build-arm64.sh [CMAKE_ARGS...]   (BUILD_DIR, ARM64_BUILD_DIR, JOBS)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh arm64
NATIVE="${BUILD_DIR:-build}"
ARM="${ARM64_BUILD_DIR:-build-arm64}"
JOBS="${JOBS:-$(nproc)}"

if [ ! -f "$NATIVE/CMakeCache.txt" ]; then cmake -S . -B "$NATIVE" -G Ninja; fi
cmake --build "$NATIVE" -j "$JOBS" --target assets

cmake -S . -B "$ARM" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-arm64.cmake" \
  -DGD_BUILD_TESTS=ON -DGD_BUILD_JNI=ON -DGD_BUILD_BENCH=OFF "$@"
cmake --build "$ARM" -j "$JOBS"
ln -sfn "$(realpath "$NATIVE/assets")" "$ARM/assets"
