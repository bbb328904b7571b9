#!/usr/bin/env bash
# Installs everything the build, the content generator and the tests need on Debian.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libpixman-1-dev libsdl2-dev libsdl2-mixer-dev libpng-dev libjpeg-dev libfreetype-dev
  libharfbuzz-dev libfontconfig-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless
  libcairo2-dev libpango1.0-dev espeak-ng sox libsox-fmt-mp3 lame
  fonts-noto-color-emoji fonts-noto-core fonts-comic-neue fontconfig
  python3 xvfb xauth xdotool x11-apps
  emscripten tcl chromium
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser tests' client comes from npm (Debian's nodejs and npm where none is installed).
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
