#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, FreeType, meshoptimizer, mpg123 with
# syn123, FFTW, glslang, SPIRV-Cross) for WebAssembly, from Debian's source packages of the
# versions this machine has installed, and prints the prefix they were installed into.
#
# The sources come through a private apt configuration whose deb-src entries are derived
# from the machine's own apt sources, so the system's apt state is left alone. Each build is
# cached outside the clone under a folder named by the library's source version, so a
# second run (or a second clone) reuses it.
#
# Use: prefix=$(bash scripts/web-deps.sh)   [WEB_DEPS_CACHE=DIR to choose the cache]
set -euo pipefail

cache=${WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quellbright-web}
jobs=$(nproc)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

log() { echo "web-deps: $*" >&2; }

# The same mirror and suites as the installed binary packages, as source entries.
apt_options=()
prepare_apt() {
  local dir=$cache/apt
  mkdir -p "$dir/lists/partial" "$dir/sources" "$dir/cache/archives/partial"
  : >"$dir/sources/derived.sources"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >>"$dir/sources/derived.sources"
    echo >>"$dir/sources/derived.sources"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >"$dir/sources/derived.list" || true
  fi
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$dir/sources"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache")
  apt-get "${apt_options[@]}" update -qq >&2
}

# The source version that built the installed binary package BINARY.
source_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}

# Fetches and unpacks SOURCE at VERSION into DIR (a 3.0 source's patches applied; a 1.0
# source, such as glslang's, stays upstream's).
unpack_source() {
  local source=$1 version=$2 dir=$3
  local downloads=$cache/downloads
  mkdir -p "$downloads"
  (cd "$downloads" && apt-get "${apt_options[@]}" source --download-only \
    "$source=$version" >&2) || true # a missing .asc signature fails the fetch, not the tarball
  local dsc
  dsc=$(ls "$downloads/${source}_${version#*:}.dsc")
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  dpkg-source --no-check -x "$dsc" "$dir" >&2
}

prefix=$cache/prefix
mkdir -p "$prefix"
apt_ready=0

# build NAME BINARY-PACKAGE SOURCE-PACKAGE BUILD-FUNCTION
build() {
  local name=$1 binary=$2 source=$3 recipe=$4
  local version
  version=$(source_version "$binary")
  local stamp=$prefix/.built-$name-$version
  [ -f "$stamp" ] && return
  [ $apt_ready -eq 1 ] || { prepare_apt; apt_ready=1; }
  log "building $name $version for wasm"
  local dir=$cache/src/$name-$version
  unpack_source "$source" "$version" "$dir"
  (cd "$dir" && "$recipe") >"$cache/$name.log" 2>&1 || {
    log "$name failed to build; see $cache/$name.log"
    exit 1
  }
  rm -f "$prefix"/.built-"$name"-*
  touch "$stamp"
}

recipe_sdl2() {
  emcmake cmake -S . -B wasm -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  cmake --build wasm -j "$jobs"
  cmake --install wasm
}

recipe_freetype() {
  emcmake cmake -S . -B wasm -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build wasm -j "$jobs"
  cmake --install wasm
}

recipe_meshoptimizer() {
  emcmake cmake -S . -B wasm -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF
  cmake --build wasm -j "$jobs"
  cmake --install wasm
}

recipe_mpg123() {
  emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --with-cpu=generic_fpu \
    --enable-modules=no --with-audio=dummy --disable-shared --enable-static \
    --disable-components --enable-libmpg123 --enable-libsyn123
  emmake make -j "$jobs"
  emmake make install
}

recipe_fftw() {
  emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --enable-float \
    --disable-fortran --disable-threads --disable-shared --enable-static --disable-doc
  emmake make -j "$jobs"
  emmake make install
}

# glslang's HLSL front end, without SPIRV-Tools (its optimizer is not needed to make SPIR-V
# for SPIRV-Cross). Upstream builds the default resource limits library, which Debian's
# glslang-dev has, only beside its command-line tools, so those are built too; their link
# asks for --no-undefined, which this emscripten's wasm-ld does not know (undefined
# symbols are errors there anyway), so that one link option is left out.
recipe_glslang() {
  cat >wasm-link-options.cmake <<'CMAKE'
macro(add_link_options)
  if(NOT "${ARGV}" STREQUAL "-Wl,--no-undefined")
    _add_link_options(${ARGV})
  endif()
endmacro()
CMAKE
  emcmake cmake -S . -B wasm -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PROJECT_glslang_INCLUDE="$PWD/wasm-link-options.cmake" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTERNAL=OFF -DENABLE_HLSL=ON -DENABLE_OPT=OFF \
    -DENABLE_GLSLANG_BINARIES=ON -DENABLE_SPVREMAPPER=OFF -DENABLE_CTEST=OFF -DENABLE_PCH=OFF
  cmake --build wasm -j "$jobs"
  cmake --install wasm
}

# SPIRV-Cross's C API with only its GLSL back end. Its errors are C++ exceptions that the C
# API catches, so it is compiled with them. Upstream writes a pkg-config file only for its
# shared library; the static one gets its own here, whose headers are found as
# <spirv_cross_c.h> and, as in /usr/include natively, as <spirv_cross/spirv_cross_c.h>.
recipe_spirv_cross() {
  emcmake cmake -S . -B wasm -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CXX_FLAGS=-fexceptions -DSPIRV_CROSS_STATIC=ON -DSPIRV_CROSS_SHARED=OFF \
    -DSPIRV_CROSS_CLI=OFF -DSPIRV_CROSS_ENABLE_TESTS=OFF -DSPIRV_CROSS_ENABLE_C_API=ON \
    -DSPIRV_CROSS_ENABLE_GLSL=ON -DSPIRV_CROSS_ENABLE_HLSL=OFF -DSPIRV_CROSS_ENABLE_MSL=OFF \
    -DSPIRV_CROSS_ENABLE_CPP=OFF -DSPIRV_CROSS_ENABLE_REFLECT=OFF -DSPIRV_CROSS_ENABLE_UTIL=OFF
  cmake --build wasm -j "$jobs"
  cmake --install wasm
  local abi
  abi=$(sed -n 's/^set(spirv-cross-abi-[a-z]* \([0-9]*\))$/\1/p' CMakeLists.txt | paste -sd.)
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/spirv-cross-c.pc" <<PC
Name: spirv-cross-c
Description: SPIRV-Cross's C API with its GLSL back end, static, for WebAssembly
Version: $abi
Libs: -L$prefix/lib -lspirv-cross-c -lspirv-cross-glsl -lspirv-cross-core
Cflags: -I$prefix/include/spirv_cross -I$prefix/include
PC
}

# stb is header-only but for the PNG writer, which Debian ships compiled in libstb; the
# browser build compiles that one part from the same headers.
build_stb() {
  local version
  version=$(source_version libstb-dev)
  local stamp=$prefix/.built-stb-$version
  [ -f "$stamp" ] && return
  log "building stb's PNG writer $version for wasm"
  local dir=$cache/src/stb-$version
  mkdir -p "$dir" "$prefix/lib/pkgconfig"
  printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$dir/stb_image_write.c"
  emcc -O2 -I/usr/include/stb -c "$dir/stb_image_write.c" -o "$dir/stb_image_write.o"
  emar rcs "$prefix/lib/libstb.a" "$dir/stb_image_write.o"
  cat >"$prefix/lib/pkgconfig/stb.pc" <<PC
Name: stb
Description: stb's headers, with the PNG writer compiled for WebAssembly
Version: 0.0
Libs: -L$prefix/lib -lstb
Cflags: -I/usr/include/stb
PC
  rm -f "$prefix"/.built-stb-*
  touch "$stamp"
}

build sdl2 libsdl2-dev libsdl2 recipe_sdl2
build freetype libfreetype-dev freetype recipe_freetype
build meshoptimizer libmeshoptimizer-dev meshoptimizer recipe_meshoptimizer
build mpg123 libmpg123-dev mpg123 recipe_mpg123
build fftw libfftw3-dev fftw3 recipe_fftw
build glslang glslang-dev glslang recipe_glslang
build spirv-cross libspirv-cross-c-shared-dev spirv-cross recipe_spirv_cross
build_stb

echo "$prefix"
