#!/usr/bin/env bash
# Builds the browser version of the show into WEB_BUILD: index.html, quellbright.js,
# quellbright.wasm and quellbright.data (the content NATIVE_BUILD generated).
# Use: bash scripts/build-web.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
native=$(realpath "$1")
web=$2

# Debian's emscripten needs Debian's node modules (acorn) on node's path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
prefix=$(bash scripts/web-deps.sh)

# The toolchain searches only its own sysroot; the libraries built above live outside it.
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DQB_WEB_CONTENT="$native" >/dev/null
bash scripts/quiet-build.sh "$web" "$(nproc)"
