#!/usr/bin/env bash
# make bench: every benchmark of the show in one run, printed as one Markdown table, and
# the frame-time chart. Benchmarks measure: a missed target is a row marked missed, never
# a failure; the script stops only when a benchmark cannot run at all.
#
#   bench/run_bench.sh BUILD_FOLDER CHART.png
#
# The timed runs go one after another so that none slows another; the instruction count
# and the peak memory, which the machine's load does not change, come last.
set -euo pipefail

build=$(cd "$1" && pwd)
chart=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
results=$build/bench-results
mkdir -p "$results"
cd "$build"
export LP_NUM_THREADS=${LP_NUM_THREADS:-$(nproc)}
exec > >(tee "$results/table.md")  # the table on stdout and beside the results

readonly kStep=0.25               # seconds of the show between the measured frames
readonly kCaptureFrom=150         # the captured window: scenes 17, 15 or 16, and 18
readonly kCaptureSeconds=20
readonly kCaptureFramesPerSecond=60  # the capture's own rate, so real time is 60 frames a second

row() { printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4"; }
grouped() { sed ':more; s/\B[0-9]\{3\}\>/,&/; t more' <<< "$1"; }  # 1234567 -> 1,234,567
met() { if awk "BEGIN { exit !($1) }"; then echo met; else echo '**missed**'; fi; }

echo "| measure | measured | target | |"
echo "|---|---|---|---|"
row machine "$(nproc) hardware threads, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start" "" ""

# Frame time per scene against the fill limit; the chart from the same frames.
./show_bench times "$results/frames.tsv" "$kStep"
gnuplot -e "frames='$results/frames.tsv'; chart='$chart'" "$here/frame_chart.gp"

# The device's own cost on the simplest picture: full-screen quads against plain GL.
./fillrate_bench > "$results/fillrate.txt"
sed -n 's/^N = *\([0-9]*\): device *\([0-9.]*\) ms, plain GL *\([0-9.]*\) ms, ratio \([0-9.]*\).*/| fill rate, \1 full-screen quads: device against plain GL | \4 (\2 ms against \3 ms) | | |/p' \
  "$results/fillrate.txt"

# The loading phase against only reading its files and decoding its pictures.
./loading_bench > "$results/loading.txt"
load=$(awk '/^loading phase/ { print $(NF - 1) }' "$results/loading.txt")
decode=$(awk '/^read / { print $(NF - 1) }' "$results/loading.txt")
ratio=$(awk -v a="$load" -v b="$decode" 'BEGIN { printf "%.2f", a / b }')
row "loading phase against plain decoding" "$ratio ($load ms against $decode ms)" "1.2 or less" "$(met "$ratio <= 1.2")"

# Capture of a window of the show; the program reports its frames a second at the end.
# Stopping before the show's end leaves no file and a failed exit, as it should.
last=$((45 + (kCaptureFrom + kCaptureSeconds) * kCaptureFramesPerSecond))
./quellbright -automation -capture:"$results/capture.mp4" -start:$kCaptureFrom -quitafterframe:$last \
  2> "$results/capture.log" || true
fps=$(tr '\r' '\n' < "$results/capture.log" | sed -n 's/.*capture: .*%, \([0-9.]*\) fps.*/\1/p' | tail -n 1)
speed=$(awk -v f="${fps:-0}" -v r=$kCaptureFramesPerSecond 'BEGIN { printf "%.2f", f / r }')
row "capture, ${kCaptureFrom} to $((kCaptureFrom + kCaptureSeconds)) s at $kCaptureFramesPerSecond frames a second" \
  "${fps:-none} fps, ${speed} times real time" "1.5 times real time or more" "$(met "$speed >= 1.5")"

# Our own code's instructions a frame: every frame of the show on the device with drawing
# suppressed, counting only ShowPlayer::PlayFrame, and of that only what runs in the
# program's own object (the show and the platform layer, not Mesa, libc or the decoders).
valgrind --tool=callgrind --callgrind-out-file="$results/callgrind.out" --toggle-collect='ShowPlayer::PlayFrame()' \
  ./show_bench instructions "$kStep" > "$results/instructions.txt" 2> "$results/callgrind.log"
frames=$(awk '/^frames/ { print $2 }' "$results/instructions.txt")
read -r ours all < <("$here/callgrind_objects.sh" "$results/callgrind.out" show_bench)
perframe=$((ours / frames))
row "our own code a frame (callgrind, drawing suppressed, $frames frames)" \
  "$(grouped $perframe) instructions ($(grouped $((all / frames))) with the libraries)" \
  "under 1,000,000" "$(met "$perframe < 1000000")"

# Peak memory of the whole show as the program runs it.
/usr/bin/time -f %M -o "$results/memory.txt" ./quellbright -constantframetime:$kStep -automation 2> /dev/null
megabytes=$(awk '{ printf "%.0f", $1 / 1024 }' "$results/memory.txt")
row "peak memory, the whole show" "$megabytes MB" "under 512 MB" "$(met "$megabytes < 512")"
