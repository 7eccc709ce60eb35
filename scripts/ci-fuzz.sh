#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own folder and runs each, all at once,
# for SECONDS (default 20) from its seed corpus in tests/fuzz/corpus/. A crash, a leak, a
# timeout or running out of memory fails the run; the input that did it is left in the
# build folder as crash-*, leak-*, timeout-* or oom-* for adding to the corpus once fixed.
# Usage: scripts/ci-fuzz.sh [SECONDS] [BUILD_FOLDER] (default 20, build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build-fuzz}
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_FUZZ=ON \
  -DQB_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzzers
cd "$build"
status=0
ctest -L fuzz -j "$jobs" --output-on-failure || status=$?
# libFuzzer ends each run with "Done N runs in S second(s)": the figures, target by target.
awk '/^[0-9]+\/[0-9]+ Testing: /{name=$3} /^Done [0-9]+ runs/{print "fuzz: " name ": " $2 " executions in " $5 " s"}' \
  Testing/Temporary/LastTest.log >&2
exit "$status"
