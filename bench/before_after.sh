#!/usr/bin/env bash
# The before/after figures of a change to the show's content (effect programs, picture
# sizes, meshes), reproduced: this build's program run on the content of a build from
# before the change and on its own, so only the content differs.
#
#   bench/before_after.sh BEFORE_BUILD AFTER_BUILD
#
# Prints two tables: the rasteriser's instructions for one frame of each scene (callgrind,
# LP_NUM_THREADS=0: repeatable under any load), then each scene's median frame time, the
# two contents' show runs alternating (BENCH_REPEATS of each, default 3, at LP_NUM_THREADS
# default 15), with the load average around every run. Wall-clock figures need an idle
# machine (load under half the hardware threads); the instruction counts do not.
set -euo pipefail

before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
repeats=${BENCH_REPEATS:-3}
threads=${LP_NUM_THREADS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A folder with AFTER's programs and BUILD's content, which the programs find beside them.
stage() {
  local folder=$work/$1 build=$2 entry
  mkdir -p "$folder"
  cp "$after/quellbright" "$after/show_bench" "$folder/"
  for entry in Data Textures UI; do ln -s "$build/$entry" "$folder/$entry"; done
}
stage before "$before"
stage after "$after"

echo "Rasteriser instructions a frame (callgrind, LP_NUM_THREADS=0), before and after:"
echo
"$here/frame_instructions.sh" "$work/before" > "$work/before.md" &
"$here/frame_instructions.sh" "$work/after" > "$work/after.md" &
wait
paste -d'\n' "$work/before.md" "$work/after.md" | awk -F'|' '
  NR <= 4 { if (NR == 1) print "| second | before | after | after / before |"; if (NR == 3) print "|---|---|---|---|"; next }
  NR % 2 == 1 { second = $2; b = $3; next }
  { x = b; y = $3; gsub(/[ ,]/, "", x); gsub(/[ ,]/, "", y);
    printf "|%s|%s|%s| %.2f |\n", second, b, $3, x > 0 ? y / x : 0 }'

echo
echo "Median frame per scene at LP_NUM_THREADS=$threads, $repeats alternating runs of each:"
echo
befores=() afters=()
for run in $(seq "$repeats"); do
  for side in before after; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    (cd "$work/$side" && LP_NUM_THREADS=$threads ./show_bench times "$work/$side-$run.tsv" 0.5 > /dev/null)
    echo "$side run $run: load average $load before, $(cut -d' ' -f1 /proc/loadavg) after"
  done
  befores+=("$work/before-$run.tsv")
  afters+=("$work/after-$run.tsv")
done
echo
echo "before (first column) and after (second column):"
"$after/show_bench" table "before:$(IFS=,; echo "${befores[*]}")" "after:$(IFS=,; echo "${afters[*]}")" |
  grep 'median frame' | sed 's/LP_NUM_THREADS=before and after/before and after (same threads)/'
