#!/usr/bin/env bash
# How many processes at once draw a video fastest: the single-process capture against
# scripts/video.sh with JOBS processes of THREADS/JOBS rasteriser threads each, on the
# same stretch, in alternating rounds; prints each run (with the load average at its
# start) and the median frames a second per setting. Wall times: an idle machine only.
#
#   bench/video_jobs.sh BUILD [FROM TO [ROUNDS [JOBS...]]]
set -euo pipefail
build=$(realpath "$1")
from=${2:-150} to=${3:-166} rounds=${4:-3}
shift $(($# < 4 ? $# : 4))
settings=("$@")
[ $# -gt 0 ] || settings=(3 5 15)
threads=$(nproc)
frames=$(awk -v a="$from" -v b="$to" 'BEGIN { printf "%d", (b - a) * 60 }')
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {  # setting: "single" or a number of jobs; prints the seconds it took
  local start end
  start=$(date +%s.%N)
  if [ "$1" = single ]; then
    SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=$threads "$build/quellbright" -start:"$from" -end:"$to" \
      -capture:"$out/single.mp4" -automation 2>/dev/null
  else
    JOBS=$1 PIECE_SECONDS=$(awk -v a="$from" -v b="$to" -v j="$1" 'BEGIN { print (b - a) / j }') \
      bash "$(dirname "$0")/../scripts/video.sh" "$build/quellbright" "$out/jobs.mp4" "$from" "$to" 2>/dev/null
  fi
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }'
}

declare -A times
for ((round = 1; round <= rounds; round++)); do
  for setting in single "${settings[@]}"; do
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    seconds=$(run "$setting")
    times[$setting]+="$seconds "
    echo "round $round, $setting: $seconds s ($(awk -v f="$frames" -v s="$seconds" 'BEGIN { printf "%.1f", f / s }') fps), load $load"
  done
done
for setting in single "${settings[@]}"; do
  median=$(tr ' ' '\n' <<<"${times[$setting]}" | grep . | sort -n | awk '{ a[NR] = $1 } END { print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
  echo "$setting: median $median s, $(awk -v f="$frames" -v s="$median" 'BEGIN { printf "%.1f", f / s }') fps ($frames frames, $from to $to s)"
done
