#!/usr/bin/env bash
# The build a distribution makes: Release (-O3), warnings as errors, and Debian's compiler and
# linker flags with every hardening feature (dpkg-buildflags, hardening=+all: format-security,
# fortify, stack protector, relro, now). Builds the desktop program only (no content, no tests:
# cheap on two cores) into build-release/ (or BUILD_DIR) and checks that the program it made is
# hardened. CI runs it; extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build-release}"
JOBS="${JOBS:-$(nproc)}"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS (where the fortify level is).
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGD_WERROR=ON -DGD_BUILD_TESTS=OFF \
  -DGD_BUILD_BENCH=OFF -DGD_BUILD_JNI=OFF -DGD_BUILD_ASSETS=OFF "$@" >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target glimmerdale
EXE="$BUILD/host/desktop/glimmerdale"
failed=0
check() { if ! "$@" >/dev/null; then echo "release-build: $EXE: ${WHAT}" >&2; failed=1; fi; }
WHAT="no BIND_NOW (-z now)" check bash -c "readelf -d '$EXE' | grep -q 'BIND_NOW'"
WHAT="not position-independent" check bash -c "readelf -d '$EXE' | grep -q 'FLAGS_1.*PIE'"
WHAT="no read-only relocations (-z relro)" check bash -c "readelf -lW '$EXE' | grep -q GNU_RELRO"
WHAT="no stack protector" check bash -c "readelf -sW --dyn-syms '$EXE' | grep -q __stack_chk_fail"
WHAT="no fortified libc calls" check bash -c "readelf -sW --dyn-syms '$EXE' | grep -q '__[a-z]*_chk@'"
if ((failed)); then exit 1; fi
echo "release-build: $EXE is a Release build with Debian's hardening flags"
