#!/usr/bin/env bash
# Builds the C libraries the game links (pixman, zlib, libpng, libjpeg-turbo, FreeType, HarfBuzz,
# SQLite, pugixml) for WebAssembly from Debian's source packages, into build-web/deps/prefix.
# Each library is built once: a stamp names the source it was built from (and the recipe, where
# it changed), and a rebuild with the same source skips it. No build folder is named in what
# is compiled, so the wasm is the same from any folder. nlohmann-json is header-only and
# copied from the system package. Every library is compiled with -pthread (atomic instructions,
# thread-local storage): the threaded engine needs that of all it links, and the one-thread
# engine links the same libraries.
# Usage: bash scripts/build-web-deps.sh [WEB_BUILD_DIR]   (default build-web)
set -euo pipefail
# A step that fails inside $(...) stops the script too.
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
WEB="$(realpath -m "${1:-build-web}")"
DEPS="$WEB/deps"
SRC="$DEPS/src"
WORK="$DEPS/work"
PREFIX="$DEPS/prefix"
JOBS="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$SRC" "$WORK" "$PREFIX/include" "$PREFIX/lib"

# Source package -> the library it holds (in build order: libpng needs zlib).
PACKAGES=(zlib libpng1.6 libjpeg-turbo freetype harfbuzz pixman sqlite3 pugixml)

# Runs a command as root: as it is for root, else through sudo (see setup-deps.sh).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; return; fi
  if ! command -v sudo >/dev/null 2>&1; then
    echo "build-web-deps: adding Debian's source packages needs root: run this as root once" >&2
    exit 1
  fi
  sudo "$@"
}

# Debian's source index for the release this machine runs (its name from /etc/os-release).
enable_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  local codename suites
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  if [ -z "$codename" ]; then
    echo "build-web-deps: /etc/os-release names no Debian release; add a deb-src source by hand" >&2
    exit 1
  fi
  suites="$codename"
  if grep -rqs -- "$codename-updates" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    suites="$suites $codename-updates"
  fi
  echo "build-web-deps: enabling Debian source packages ($suites)" >&2
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$suites" /usr/share/keyrings/debian-archive-keyring.gpg |
    as_root tee /etc/apt/sources.list.d/glimmerdale-deb-src.sources >/dev/null
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq >&2
}

# Downloads only the upstream tarball of a source package with apt's own downloader (checked
# against the index's hash): the Debian diffs are not needed, and some are not on the mirror.
download_orig() {
  local pkg="$1" uri name hash
  read -r uri name _ hash < <(apt-get source --print-uris "$pkg" 2>/dev/null | grep "^'.*\.orig\.tar\.[a-z0-9]*' " | head -1) || return 0
  uri="${uri//\'/}"
  local sandbox=()
  # The build folder is ours, not apt's download user's: root downloads as root, quietly.
  if [ "$(id -u)" -eq 0 ]; then sandbox=(-o APT::Sandbox::User=root); fi
  /usr/lib/apt/apt-helper -qq "${sandbox[@]}" download-file "$uri" "$SRC/$name" "$hash" >/dev/null
}

# The upstream tarball of a source package, downloaded once. Only the original tarball is
# used: some packages' Debian diffs are not on the mirror, and none is needed here.
orig_tarball() {
  local pkg="$1" found
  found="$(ls "$SRC/${pkg}"_*.orig.tar.* 2>/dev/null | grep -v -- '-[a-z0-9]*\.tar\.\|\.asc$' | head -1 || true)"
  if [ -z "$found" ]; then
    enable_deb_src
    download_orig "$pkg" >&2 || true
    found="$(ls "$SRC/${pkg}"_*.orig.tar.* 2>/dev/null | grep -v -- '-[a-z0-9]*\.tar\.\|\.asc$' | head -1 || true)"
  fi
  if [ -z "$found" ]; then
    echo "build-web-deps: cannot download the source of $pkg" >&2
    exit 1
  fi
  echo "$found"
}

# Unpacks a tarball into a fresh work folder and prints the folder.
unpack() {
  local pkg="$1" tarball="$2"
  rm -rf "${WORK:?}/$pkg"
  mkdir -p "$WORK/$pkg"
  tar -xf "$tarball" -C "$WORK/$pkg" --strip-components=1
  echo "$WORK/$pkg"
}

WASM_CFLAGS="-O2 -pthread"
CMAKE_COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
              -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
              -DCMAKE_C_FLAGS="$WASM_CFLAGS" -DCMAKE_CXX_FLAGS="$WASM_CFLAGS")

build_zlib() {
  (cd "$1" && CFLAGS="$WASM_CFLAGS" emconfigure ./configure --static --prefix="$PREFIX" &&
   emmake make -j "$JOBS" libz.a && emmake make install)
}

build_libpng1_6() {
  emcmake cmake -S "$1" -B "$1/out" "${CMAKE_COMMON[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$PREFIX" \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DSKIP_INSTALL_EXECUTABLES=ON \
    -DSKIP_INSTALL_PROGRAMS=ON
  cmake --build "$1/out" -j "$JOBS" --target png_static
  cp "$1/out/libpng16.a" "$PREFIX/lib/libpng16.a"
  ln -sf libpng16.a "$PREFIX/lib/libpng.a"
  cp "$1/png.h" "$1/pngconf.h" "$1/out/pnglibconf.h" "$PREFIX/include/"
}

build_libjpeg_turbo() {
  emcmake cmake -S "$1" -B "$1/out" "${CMAKE_COMMON[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DSIZE_T=4
  cmake --build "$1/out" -j "$JOBS" --target jpeg-static
  cp "$1/out/libjpeg.a" "$PREFIX/lib/"
  cp "$1/jpeglib.h" "$1/jmorecfg.h" "$1/jerror.h" "$1/out/jconfig.h" "$PREFIX/include/"
}

build_freetype() {
  emcmake cmake -S "$1" -B "$1/out" "${CMAKE_COMMON[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$PREFIX/include"
  cmake --build "$1/out" -j "$JOBS"
  cmake --install "$1/out"
}

build_harfbuzz() {
  # Its single-file build, with the FreeType glue the labels shape through; its assertions name
  # their files relative to its own folder.
  em++ $WASM_CFLAGS -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT -I"$PREFIX/include/freetype2" \
    -ffile-prefix-map="$1"=harfbuzz -c "$1/src/harfbuzz.cc" -o "$1/harfbuzz.o"
  emar rcs "$PREFIX/lib/libharfbuzz.a" "$1/harfbuzz.o"
  mkdir -p "$PREFIX/include/harfbuzz"
  cp "$1"/src/hb.h "$1"/src/hb-*.h "$PREFIX/include/harfbuzz/"
}

# pixman asks the processor (cpuid) which of its x86 paths it may take. wasm has no cpuid, and
# its 128-bit SIMD runs every SSE2 intrinsic (emscripten's headers map them), so on wasm the
# answer is SSE2. Its configure tries SSE2 with the MMX header too, which wasm has not.
pixman_sse2_on_wasm() {
  python3 - "$1" <<'EOF'
import os
import sys

def patch(path, old, new):
    src = open(path, encoding="utf-8").read()
    if src.count(old) != 1:
        sys.exit(path + ": not the pixman this recipe knows (the SSE2 check differs)")
    open(path, "w", encoding="utf-8").write(src.replace(old, new))

patch(os.path.join(sys.argv[1], "pixman", "pixman-x86.c"), "#ifdef HAVE_GETISAX\n",
      "#if defined(__EMSCRIPTEN__)\n\nstatic cpu_features_t\ndetect_cpu_features (void)\n{\n"
      "    return X86_MMX | X86_MMX_EXTENSIONS | X86_SSE | X86_SSE2;\n}\n\n#elif defined(HAVE_GETISAX)\n")
patch(os.path.join(sys.argv[1], "configure"),
      "#include <mmintrin.h>\n#include <xmmintrin.h>\n#include <emmintrin.h>\nint param;",
      "#include <xmmintrin.h>\n#include <emmintrin.h>\nint param;")
EOF
}

build_pixman() {
  # The SSE2 fast paths on wasm SIMD (the MMX, SSSE3 and ARM ones do not apply); configure fails
  # if they cannot be built.
  pixman_sse2_on_wasm "$1"
  (cd "$1" && CFLAGS="$WASM_CFLAGS -msimd128" SSE2_CFLAGS="-msimd128 -msse2" emconfigure ./configure \
     --host=wasm32-unknown-emscripten --prefix="$PREFIX" \
     --disable-shared --enable-static --disable-openmp --disable-mmx --enable-sse2 --disable-ssse3 \
     --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-a64-neon --disable-arm-iwmmxt \
     --disable-mips-dspr2 --disable-loongson-mmi --disable-gtk --disable-libpng &&
   emmake make -C pixman -j "$JOBS" install)
}

build_sqlite3() {
  # The single-file amalgamation is made with the host's compiler and tclsh, then compiled
  # for wasm: one thread, no extensions loaded.
  (cd "$1" && mkdir -p native && cd native && ../configure --disable-tcl && make sqlite3.c)
  emcc $WASM_CFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$1/native/sqlite3.c" -o "$1/native/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$1/native/sqlite3.o"
  cp "$1/native/sqlite3.h" "$PREFIX/include/"
}

build_pugixml() {
  emcmake cmake -S "$1" -B "$1/out" "${CMAKE_COMMON[@]}" -DPUGIXML_BUILD_TESTS=OFF
  cmake --build "$1/out" -j "$JOBS"
  cp "$1/out/libpugixml.a" "$PREFIX/lib/"
  cp "$1/src/pugixml.hpp" "$1/src/pugiconfig.hpp" "$PREFIX/include/"
}

# Recipes changed since a library was first built here: its stamp then asks for a rebuild.
declare -A RECIPE=([harfbuzz]="no build paths, threads" [pixman]="threads, wasm simd")
for pkg in "${PACKAGES[@]}"; do RECIPE[$pkg]="${RECIPE[$pkg]:-threads}"; done
for pkg in "${PACKAGES[@]}"; do
  tarball="$(orig_tarball "$pkg")"
  stamp="$DEPS/stamps/$pkg"
  built_from="$(basename "$tarball")${RECIPE[$pkg]:+ (${RECIPE[$pkg]})}"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$built_from" ]; then continue; fi
  echo "build-web-deps: building $(basename "$tarball") for wasm" >&2
  start=$SECONDS
  dir="$(unpack "$pkg" "$tarball")"
  log="$DEPS/logs/$pkg.log"
  mkdir -p "$DEPS/logs"
  if ! "build_${pkg//[.-]/_}" "$dir" >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "build-web-deps: building $pkg failed; the whole log is $log" >&2
    exit 1
  fi
  rm -rf "${WORK:?}/$pkg"
  mkdir -p "$DEPS/stamps"
  echo "$built_from" >"$stamp"
  echo "build-web-deps: $pkg done in $((SECONDS - start)) s" >&2
done

# Header-only.
if [ ! -d "$PREFIX/include/nlohmann" ]; then cp -r /usr/include/nlohmann "$PREFIX/include/"; fi
