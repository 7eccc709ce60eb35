#!/usr/bin/env bash
# The rasteriser's work on one frame of each chosen second, counted in instructions, which
# the machine's load does not change: callgrind on `quellbright -profile:T,1` (the frame drawn once) with llvmpipe
# rasterising on the calling thread (LP_NUM_THREADS=0), counting only the profiled draws,
# clears and Present completing (DrawProfile::Finish). One row a second, with the frame's
# fragments and its texture taps a fragment from the profile's table. Instrumenting starts
# with the profile (--instr-atstart=no), so the loading and the run forward go at the
# speed of plain valgrind.
#
#   bench/frame_instructions.sh BUILD_FOLDER [SECONDS...]   (default: one second a scene)
#
# The runs go side by side, a minute or so each on an idle machine.
set -euo pipefail

build=$(cd "$1" && pwd)
shift
seconds=("$@")
[ ${#seconds[@]} -gt 0 ] || seconds=(20 50 64 90 110 140 157 215 232)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for t in "${seconds[@]}"; do
  # A few at a time: each holds the whole show under valgrind (about a gigabyte).
  while [ "$(jobs -rp | wc -l)" -ge "${BENCH_JOBS:-4}" ]; do wait -n; done
  (cd "$build" && LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --toggle-collect='DrawProfile::Finish*' --callgrind-out-file="$work/$t.out" \
    ./quellbright -profile:"$t",1 -automation > "$work/$t.txt" 2> "$work/$t.log") &
done
wait

grouped() { sed ':more; s/\B[0-9]\{3\}\>/,&/; t more' <<< "$1"; }
echo "| second | rasteriser instructions | fragments | taps a fragment |"
echo "|---|---|---|---|"
for t in "${seconds[@]}"; do
  # A few at a time: each holds the whole show under valgrind (about a gigabyte).
  while [ "$(jobs -rp | wc -l)" -ge "${BENCH_JOBS:-4}" ]; do wait -n; done
  instructions=$(awk '/^summary:/ { print $2 }' "$work/$t.out" 2> /dev/null || true)
  # Sum the targets' rows of the profile's second table: fragments and taps.
  read -r fragments taps < <(awk -F'|' '
    /^\| render target/ { totals = 1; next }
    totals && /^\|[^-]/ { gsub(/[ ,]/, "", $4); split($4, f, "("); n += f[1]; t += f[1] * $5 }
    END { printf "%d %.2f\n", n, n ? t / n : 0 }' "$work/$t.txt")
  echo "| $t | $(grouped "${instructions:-0}") | $(grouped "$fragments") ($(awk -v f="$fragments" 'BEGIN { printf "%.2f", f / 786432 }') screens) | $taps |"
done
