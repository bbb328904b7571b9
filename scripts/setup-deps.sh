#!/usr/bin/env bash
# Installs what Glimmerdale needs on Debian. Safe to run again: apt-get skips what is there.
#   setup-deps.sh        everything: the build, the content generator, the tests, the benchmarks,
#                        the JNI library's JDK, packaging, the virtual display and window manager
#                        of the window tests, and the web edition (emscripten; Chromium and npm
#                        for its browser checks)
#   setup-deps.sh play   only what building and playing the desktop game needs
#   setup-deps.sh arm64  the arm64 cross build (scripts/build-arm64.sh): the cross compilers,
#                        Debian's multiarch :arm64 libraries and qemu to run what it builds
# Installing needs root and Debian's package registry: run it as root, or as a user who may use
# sudo (the environment apt-get needs goes through sudo with it). Works on Debian 12 and 13: no
# release name or versioned package is written in.
set -euo pipefail
PLAY=(
  build-essential cmake ninja-build pkg-config
  libpixman-1-dev libsdl2-dev libsdl2-mixer-dev libpng-dev libjpeg-dev libfreetype-dev
  libharfbuzz-dev libfontconfig-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
  libcairo2-dev libpango1.0-dev espeak-ng sox libsox-fmt-mp3 lame librsvg2-bin
  fonts-noto-core fonts-comic-neue fontconfig xdg-user-dirs
)
DEVELOP=(
  git libgtest-dev libgmock-dev libbenchmark-dev default-jdk-headless
  clang-format clang-tidy python3 xvfb xauth xdotool x11-apps x11-utils openbox dpkg-dev desktop-file-utils lintian appstream
  man-db
  emscripten tcl chromium
)
# The arm64 libraries carry the same versions as the build machine's, beside them.
ARM64=(
  crossbuild-essential-arm64 qemu-user-static
  libpixman-1-dev:arm64 libpng-dev:arm64 libjpeg-dev:arm64 libfreetype-dev:arm64
  libharfbuzz-dev:arm64 libfontconfig-dev:arm64 libpugixml-dev:arm64 libsqlite3-dev:arm64
  libcurl4-openssl-dev:arm64 libsdl2-dev:arm64 libsdl2-mixer-dev:arm64 libjack-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 zlib1g-dev:arm64
)
case "${1:-all}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  all) PACKAGES=("${PLAY[@]}" "${DEVELOP[@]}") ;;
  arm64) PACKAGES=("${ARM64[@]}") ;;
  *) echo "usage: setup-deps.sh [play|all|arm64]" >&2; exit 2 ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser checks' client comes from npm (Debian's nodejs and npm where none is installed).
if [ "${1:-all}" = all ] && ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi
if ((${#missing[@]})); then
  echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
  # As root apt-get runs as it is; otherwise through sudo, with the environment passed by env
  # (sudo drops a variable set before it).
  AS_ROOT=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup-deps.sh: installing packages needs root: run this as root (su -c 'bash scripts/setup-deps.sh')," >&2
      echo "setup-deps.sh: or install them yourself: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    AS_ROOT=(sudo env DEBIAN_FRONTEND=noninteractive)
  fi
  # The :arm64 packages come from the same registry once dpkg knows the architecture.
  if [ "${1:-all}" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${AS_ROOT[@]}" dpkg --add-architecture arm64
  fi
  "${AS_ROOT[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${AS_ROOT[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
