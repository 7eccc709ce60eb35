#!/usr/bin/env bash
# make bench: every benchmark of the show in one run, printed as one Markdown table, and
# the frame-time chart. Benchmarks measure: a missed target is a row marked missed, never
# a failure; the script stops only when a benchmark cannot run at all.
#
#   bench/run_bench.sh BUILD_FOLDER CHART.png
#
# Wall-clock figures need the machine to themselves: the load average is read before and
# after every timed run, with the cores other processes kept busy during it, and a run
# during which those were above half the hardware threads is named in a warning row. The show runs alternate between the two rasteriser thread counts
# and repeat, and each scene's figure is the median over the repeats; within a run every
# frame alternates with its fill-limit baseline. Instruction counts and peak memory, which
# the load does not change, come last. About ten minutes on an idle 15-thread machine.
# BENCH_* variables below change the runs (a quick check of the script:
# BENCH_REPEATS=1 BENCH_MANY_STEP=10 BENCH_FEW_STEP=10 BENCH_CAPTURE_SECONDS=1
# BENCH_FRAME_SECONDS=20 BENCH_INSTRUCTION_STEP=5 BENCH_MEMORY_STEP=1).
set -euo pipefail

build=$(cd "$1" && pwd)
chart=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
results=$build/bench-results
mkdir -p "$results"
cd "$build"
exec > >(tee "$results/table.md")  # the table on stdout and beside the results

readonly kThreads=$(nproc)
readonly kManyThreads=${BENCH_MANY_THREADS:-15}  # the two rasteriser thread counts compared
readonly kFewThreads=${BENCH_FEW_THREADS:-2}
readonly kRepeats=${BENCH_REPEATS:-3}              # show runs at each thread count
readonly kManyStep=${BENCH_MANY_STEP:-0.5}         # seconds of the show between measured frames
readonly kFewStep=${BENCH_FEW_STEP:-1.0}           # (fewer frames where each costs more)
readonly kInstructionStep=${BENCH_INSTRUCTION_STEP:-0.25}
readonly kCaptureFrom=150                          # the captured window: scenes 17, 15 or 16, and 18
readonly kCaptureSeconds=${BENCH_CAPTURE_SECONDS:-10}
# The seconds whose frame the rasteriser's instructions are counted for: one a scene.
read -r -a kFrameSeconds <<< "${BENCH_FRAME_SECONDS:-20 50 64 90 110 140 157 215 232}"
readonly kCaptureFramesPerSecond=60  # the capture's own rate, so real time is 60 frames a second
readonly kBusyLoad=$(awk -v n="$kThreads" 'BEGIN { printf "%.1f", n / 2 }')

row() { printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4"; }
grouped() { sed ':more; s/\B[0-9]\{3\}\>/,&/; t more' <<< "$1"; }  # 1234567 -> 1,234,567
met() { if awk "BEGIN { exit !($1) }"; then echo met; else echo '**missed**'; fi; }
load() { cut -d' ' -f1 /proc/loadavg; }

# The CPU the whole machine has spent so far, in seconds (every core's user, nice, system,
# interrupt and steal time).
machine_cpu() { awk -v hz="$(getconf CLK_TCK)" '/^cpu / { print ($2 + $3 + $4 + $7 + $8 + $9) / hz }' /proc/stat; }

# How many cores the machine keeps busy over five seconds in which nothing of ours runs.
# Right after our own runs the load average still counts them for a minute or more.
busy_cores() {
  local before
  before=$(machine_cpu)
  sleep 5
  awk -v a="$before" -v b="$(machine_cpu)" 'BEGIN { printf "%.1f", (b - a) / 5 }'
}

# timed NAME COMMAND...: runs a timed benchmark, keeps its wall time in `wall`, and notes
# the load average before and after it and how many cores other processes kept busy
# meanwhile: the machine's CPU time less the benchmark's own, over the run's wall time.
# The load average alone cannot tell, as it counts the benchmark's own rasteriser threads.
busy=()
loads=()
timed() {
  local name=$1 before after cpu_before cpu_after user system own others
  shift
  before=$(load)
  cpu_before=$(machine_cpu)
  /usr/bin/time -f '%e %U %S' -o "$results/time.txt" "$@"
  cpu_after=$(machine_cpu)
  after=$(load)
  read -r wall user system < "$results/time.txt"
  own=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
  others=$(awk -v a="$cpu_before" -v b="$cpu_after" -v own="$own" -v wall="$wall" \
    'BEGIN { o = (b - a - own) / wall; printf "%.1f", o < 0 ? 0 : o }')
  loads+=("$name $before/$after, others $others cores")
  if awk -v o="$others" -v l="$kBusyLoad" 'BEGIN { exit !(o > l) }'; then
    busy+=("$name (other processes kept $others cores busy)")
  fi
}

echo "| measure | measured | target | |"
echo "|---|---|---|---|"
start_busy=$(busy_cores)
row machine "$kThreads hardware threads, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start, $start_busy cores busy over 5 s" \
  "under $kBusyLoad cores busy" "$(met "$start_busy <= $kBusyLoad")"

# Frame time per scene against the fill limit, at both thread counts, alternating.
many=() few=()
for run in $(seq "$kRepeats"); do
  timed "show run $run at $kManyThreads threads" env LP_NUM_THREADS="$kManyThreads" \
    ./show_bench times "$results/frames-$kManyThreads-$run.tsv" "$kManyStep" > "$results/rasteriser.txt"
  many+=("$results/frames-$kManyThreads-$run.tsv")
  timed "show run $run at $kFewThreads threads" env LP_NUM_THREADS="$kFewThreads" \
    ./show_bench times "$results/frames-$kFewThreads-$run.tsv" "$kFewStep" > /dev/null
  few+=("$results/frames-$kFewThreads-$run.tsv")
done
cat "$results/rasteriser.txt"
./show_bench table "$kManyThreads:$(IFS=,; echo "${many[*]}")" "$kFewThreads:$(IFS=,; echo "${few[*]}")"
gnuplot -e "frames='${many[0]}'; chart='$chart'" "$here/frame_chart.gp"
export LP_NUM_THREADS=$kManyThreads

# The device's own cost on the simplest picture: full-screen quads against plain GL.
timed "fill rate" sh -c "./fillrate_bench > '$results/fillrate.txt'"
sed -n 's/^N = *\([0-9]*\): device *\([0-9.]*\) ms, plain GL *\([0-9.]*\) ms, ratio \([0-9.]*\).*/| fill rate, \1 full-screen quads: device against plain GL | \4 (\2 ms against \3 ms) | | |/p' \
  "$results/fillrate.txt"

# What -calm's limiter adds to a frame, nothing held and every cell held, at both counts.
: > "$results/calm.txt"
for threads in "$kManyThreads" "$kFewThreads"; do
  timed "-calm's limiter at $threads threads" sh -c "LP_NUM_THREADS=$threads ./calm_bench >> '$results/calm.txt'"
done
cat "$results/calm.txt"

# The loading phase against only reading its files and decoding its pictures.
timed loading sh -c "./loading_bench > '$results/loading.txt'"
load_ms=$(awk '/^loading phase/ { print $(NF - 1) }' "$results/loading.txt")
decode=$(awk '/^read / { print $(NF - 1) }' "$results/loading.txt")
ratio=$(awk -v a="$load_ms" -v b="$decode" 'BEGIN { printf "%.2f", a / b }')
row "loading phase against plain decoding" "$ratio ($load_ms ms against $decode ms)" "1.2 or less" "$(met "$ratio <= 1.2")"

# Capture of a stretch of the show by one process, which reports its frames a second at
# the end; then the same stretch as `make video` renders it, several processes at once.
capture_to=$((kCaptureFrom + kCaptureSeconds))
capture_frames=$((kCaptureSeconds * kCaptureFramesPerSecond))
timed capture sh -c "./quellbright -automation -capture:'$results/capture.mp4' -start:$kCaptureFrom \
  -end:$capture_to 2> '$results/capture.log' || true"
fps=$(tr '\r' '\n' < "$results/capture.log" | sed -n 's/.*capture: .*%, \([0-9.]*\) fps.*/\1/p' | tail -n 1)
speed=$(awk -v f="${fps:-0}" -v r=$kCaptureFramesPerSecond 'BEGIN { printf "%.2f", f / r }')
row "capture by one process, ${kCaptureFrom} to $capture_to s at $kCaptureFramesPerSecond frames a second" \
  "${fps:-none} fps, ${speed} times real time" "1.5 times real time or more" "$(met "$speed >= 1.5")"
timed "segmented capture" "$here/../scripts/video.sh" ./quellbright "$results/segmented.mp4" "$kCaptureFrom" \
  "$capture_to" 2> "$results/segmented.log"
speed=$(awk -v n="$capture_frames" -v w="$wall" -v r=$kCaptureFramesPerSecond 'BEGIN { printf "%.2f", n / w / r }')
row "capture as make video renders it (scripts/video.sh), the same stretch" \
  "$(awk -v n="$capture_frames" -v w="$wall" 'BEGIN { printf "%.1f", n / w }') fps in all, ${speed} times real time, ${wall} s" \
  "1.5 times real time or more" "$(met "$speed >= 1.5")"

end_busy=$(busy_cores)
row "after the timed runs" "load average $(cut -d' ' -f1-3 /proc/loadavg), $end_busy cores busy over 5 s" \
  "under $kBusyLoad cores busy" "$(met "$end_busy <= $kBusyLoad")"
row "load average before/after each timed run, and the cores other processes kept busy" "$(IFS=';'; echo "${loads[*]}" | sed 's/;/; /g')" "" ""
if [ ${#busy[@]} -gt 0 ]; then
  row "**warning: the machine was busy**" "other processes above $kBusyLoad cores during: $(IFS=';'; echo "${busy[*]}" | sed 's/;/; /g')" \
    "no timed run on a busy machine" "**busy**: wall-clock figures above are no evidence"
fi

# The rasteriser's work on one frame a scene, counted in instructions (load-independent).
"$here/frame_instructions.sh" "$build" "${kFrameSeconds[@]}" > "$results/frame_instructions.md"
awk -F' *[|] *' 'NR > 2 { printf "| rasteriser instructions, the frame at %s s (callgrind, LP_NUM_THREADS=0) | %s instructions; %s fragments; %s taps a fragment | | |\n", $2, $3, $4, $5 }' \
  "$results/frame_instructions.md"

# Our own code's instructions a frame: every frame of the show on the device with drawing
# suppressed, counting only ShowPlayer::PlayFrame, and of that only what runs in the
# program's own object (the show and the platform layer, not Mesa, libc or the decoders).
valgrind --tool=callgrind --callgrind-out-file="$results/callgrind.out" --toggle-collect='ShowPlayer::PlayFrame()' \
  ./show_bench instructions "$kInstructionStep" > "$results/instructions.txt" 2> "$results/callgrind.log"
frames=$(awk '/^frames/ { print $2 }' "$results/instructions.txt")
read -r ours all < <("$here/callgrind_objects.sh" "$results/callgrind.out" show_bench)
perframe=$((ours / frames))
row "our own code a frame (callgrind, drawing suppressed, $frames frames)" \
  "$(grouped $perframe) instructions ($(grouped $((all / frames))) with the libraries)" \
  "under 1,000,000" "$(met "$perframe < 1000000")"

# Peak memory of the whole show as the program runs it.
/usr/bin/time -f %M -o "$results/memory.txt" ./quellbright -constantframetime:"${BENCH_MEMORY_STEP:-0.5}" -automation 2> /dev/null
megabytes=$(awk '{ printf "%.0f", $1 / 1024 }' "$results/memory.txt")
row "peak memory, the whole show" "$megabytes MB" "under 512 MB" "$(met "$megabytes < 512")"
