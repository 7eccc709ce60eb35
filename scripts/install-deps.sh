#!/usr/bin/env bash
# Installs the Debian packages the build, the content generators, the packaging and the
# tests need.
# Only packages that are missing are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libmpg123-dev libmp3lame-dev libfftw3-dev libasound2-dev libebur128-dev
  libmeshoptimizer-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg sox parallel
  xvfb xdotool pulseaudio pulseaudio-utils
  valgrind time gnuplot-nox
  file lintian desktop-file-utils appstream man-db
  clang-14 libclang-rt-14-dev llvm-14
)
# `install-deps.sh web` adds what the browser build and its tests need.
if [ "${1:-}" = web ]; then
  packages=(emscripten dpkg-dev chromium)  # node and npm come with the machine
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
