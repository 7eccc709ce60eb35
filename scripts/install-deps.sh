#!/usr/bin/env bash
# Installs the Debian packages the build, the content generators, the packaging and the
# tests need (and `make video`'s spreading over machines: rsync, ssh).
# Only packages that are missing are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ccache
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libmpg123-dev libmp3lame-dev libfftw3-dev libasound2-dev libpulse-dev libebur128-dev
  libmeshoptimizer-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libstb-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg sox parallel rsync openssh-server openssh-client
  xvfb xdotool
  pulseaudio pulseaudio-utils stress-ng
  glslang-tools glslang-dev libspirv-cross-c-shared-dev apitrace
  valgrind time gnuplot-nox
  file lintian desktop-file-utils appstream man-db
  clang-14 libclang-rt-14-dev llvm-14
)
# `install-deps.sh web` adds what the browser build and its tests need.
if [ "${1:-}" = web ]; then
  packages=(emscripten dpkg-dev chromium brotli)  # node and npm come with the machine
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
# openssh-server is here for the tests, which start sshds of their own on the loopback; the
# system's own, which Debian starts on installing it, listening on every address, is not
# wanted, so one installed here is stopped and left off.
if [[ " ${missing[*]} " == *" openssh-server "* ]] && [ -d /run/systemd/system ]; then
  $sudo systemctl disable --now ssh.service >/dev/null 2>&1 || true
fi
