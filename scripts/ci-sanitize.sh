#!/usr/bin/env bash
# The sanitizer pass: builds the program and the tests with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer in their own folder, runs there every test
# that drives our code along a path of its own, then the whole show headless on a constant
# frame time of 0.1 s with the GL error guard on (QUELLBRIGHT_GL_DEBUG=1). Any sanitizer
# report or GL error fails the pass. The tests labelled not_sanitized or ssh are left out: CMake
# scripts, and checks whose verdict is on what other tests' runs of the same code produce
# (drivers compared, a trace replayed, GLSL judged by glslang, video.sh spreading a capture,
# the generator run again, the whole show at a coarser step); their CMakeLists say which.
# Usage: scripts/ci-sanitize.sh [BUILD_FOLDER] (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
jobs=${JOBS:-$(nproc)}
here=$(pwd)

# Reports stop the program; leaks of the third-party libraries alone are suppressed.
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/tests/sanitize/lsan.supp:print_suppressions=0"
export SDL_VIDEODRIVER=offscreen

# SDL loads the GL stack (libEGL, Mesa's EGL vendor, the llvmpipe driver) at run time and
# unloads it at exit; what those libraries still held then looks leaked from an unknown
# module. Preloaded, they stay loaded and their memory stays reachable. The sanitizer's
# runtime is linked into our programs, not preloaded, so the tools the tests start (bash,
# valgrind, ffmpeg) run as they are; verify_asan_link_order=0 lets our programs start
# with the GL stack ahead of it.
libs=/usr/lib/x86_64-linux-gnu
gl_stack="$libs/libEGL.so.1 $libs/libEGL_mesa.so.0 $libs/dri/swrast_dri.so"

bash scripts/install-deps.sh
# A report needs functions, files and lines: line tables (-g1) give them, and compile and
# link a fifth faster than the full debugging information.
flags="-O2 -g1 -DNDEBUG"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DQB_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
status=0
unsanitized='^(not_sanitized|ssh)$'
left_out=$(cd "$build" && ctest -N -L "$unsanitized" | sed -n 's/^Total Tests: //p')
echo "sanitize: $left_out tests labelled not_sanitized or ssh are left out" >&2
(cd "$build" && LD_PRELOAD="$gl_stack" ctest --output-on-failure -j "$jobs" -LE "$unsanitized" \
  --output-junit Testing/results.xml) || status=$?
bash scripts/skipped-tests.sh "$build"
[ "$status" -eq 0 ] || exit "$status"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "sanitize: the whole show at -constantframetime:0.1" >&2
(cd "$build" && QUELLBRIGHT_GL_DEBUG=1 LD_PRELOAD="$gl_stack" ./quellbright -constantframetime:0.1 -automation) \
  2>"$log" || status=$?
if [ "$status" -ne 0 ] || grep -Eq "Sanitizer|runtime error:|^quellbright: OpenGL:" "$log"; then
  cat "$log" >&2
  echo "sanitize: the show ended with exit code $status, a sanitizer report or a GL error" >&2
  exit 1
fi
echo "sanitize: no reports, no GL errors" >&2
