#!/usr/bin/env bash
# Starts the show from the build folder, where the content is generated.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "quellbright: no display: the show renders offscreen; 'make video' writes it to $build/quellbright.mp4 instead" >&2
fi
cd "$build" && exec ./quellbright "${@:2}"
