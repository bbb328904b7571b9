#!/usr/bin/env bash
# Set-up, configure, build and run the whole suite. Extra arguments go to cmake's configure step.
# The tests and the JNI library are switched on whatever the build folder held before (play.sh
# switches them off), and a run in which no test ran fails. The web edition is built too
# (scripts/build-web.sh) and checked in headless Chromium; GD_WEB=OFF leaves it out (CI's
# sanitizer pass, which would only repeat it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
WEB_ARGS=()
if [ "${GD_WEB:-ON}" != "OFF" ]; then
  WEB_DIR="${WEB_BUILD_DIR:-build-web}"
  WEB_ARGS=(-DGD_WEB_DIR="$(realpath -m "$WEB_DIR/web")")
fi
cmake -S . -B "$BUILD" -G Ninja "$@" -DGD_BUILD_TESTS=ON -DGD_BUILD_JNI=ON "${WEB_ARGS[@]}"
cmake --build "$BUILD" -j "$JOBS"
if [ "${GD_WEB:-ON}" != "OFF" ]; then
  BUILD_DIR="$BUILD" WEB_BUILD_DIR="$WEB_DIR" JOBS="$JOBS" bash scripts/build-web.sh
  # The browser checks' DevTools client, pinned by tests/web/package-lock.json.
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
ctest --test-dir "$BUILD" --output-on-failure --no-tests=error -j "$JOBS"
