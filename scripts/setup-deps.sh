#!/usr/bin/env bash
# Installs what Glimmerdale needs on Debian. Safe to run again: apt-get skips what is there.
#   setup-deps.sh        everything: the build, the content generator, the tests, the benchmarks,
#                        the JNI library's JDK, packaging, the virtual display and window manager
#                        of the window tests, and the web edition (emscripten; Chromium and npm
#                        for its browser checks)
#   setup-deps.sh play   only what building and playing the desktop game needs
set -euo pipefail
PLAY=(
  build-essential cmake ninja-build pkg-config
  libpixman-1-dev libsdl2-dev libsdl2-mixer-dev libpng-dev libjpeg-dev libfreetype-dev
  libharfbuzz-dev libfontconfig-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
  libcairo2-dev libpango1.0-dev espeak-ng sox libsox-fmt-mp3 lame
  fonts-noto-color-emoji fonts-noto-core fonts-comic-neue fontconfig xdg-user-dirs
)
DEVELOP=(
  git libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless
  python3 xvfb xauth xdotool x11-apps x11-utils openbox dpkg-dev desktop-file-utils
  emscripten tcl chromium
)
case "${1:-all}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  all) PACKAGES=("${PLAY[@]}" "${DEVELOP[@]}") ;;
  *) echo "usage: setup-deps.sh [play|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser checks' client comes from npm (Debian's nodejs and npm where none is installed).
if [ "${1:-all}" = all ] && ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi
if ((${#missing[@]})); then
  echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
