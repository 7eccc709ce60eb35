#!/usr/bin/env bash
# make flash-report: the whole show judged by the three-flash rule, as made and under
# -calm, written to docs/flashes.md (the failing seconds, each with its scene and flash
# rate) and docs/flashes.png (the flash rate over the show, the limit drawn).
#
#   tools/flashes/flash_report.sh BUILD_FOLDER DOCS_FOLDER
#
# Each run captures the whole show offscreen at 60 frames a second, losslessly, at
# FLASH_SIZE (default 256x192: the analyser's cells are 2 x 2 pixels there, and a run takes
# minutes, not an hour); both run at once, each a single process, since -calm's limiter
# needs every frame before the one it limits. flash_analyser judges the frames; the scene
# of each second comes from show_bench playing the show's logic on the same step. A
# capture that fails keeps its whole log, and a core dump if it left one, in
# BUILD_FOLDER/flash-report/NAME/, and the last line names them.
set -euo pipefail
source "$(dirname "$0")/../run_evidence.sh"

build=$(cd "$1" && pwd)
docs=$(realpath -m "$2")
size=${FLASH_SIZE:-256x192}
width=${size%x*}
height=${size#*x}
readonly kFps=60

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kept=$build/flash-report
rm -rf "$kept"

# One whole-show capture and its analysis: $1 names it, the rest are extra switches.
judge() {
  local name=$1
  shift
  local status=0
  LP_NUM_THREADS=2 run_kept "$kept/$name" "$build/quellbright" -width:"$width" -height:"$height" \
    -capture:"$work/$name.mkv" -lossless -noaudio -automation "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the $name capture failed ($(evidence "$kept/$name" "$status"))" >"$work/$name.failed"
    echo "flash-report: $(cat "$work/$name.failed"): $(tail -n 1 "$kept/$name/run.log")" >&2
    return 1
  fi
  ffmpeg -v error -i "$work/$name.mkv" -map 0:v -f rawvideo -pix_fmt rgb24 - 2>"$work/$name.ffmpeg" |
    "$build/flash_analyser" "$width" "$height" "$kFps" >"$work/$name.tsv" 2>"$work/$name.summary" || status=$?
  if [ "$status" -gt 1 ] || [ -s "$work/$name.ffmpeg" ]; then
    cat "$work/$name.ffmpeg" "$work/$name.summary" >>"$kept/$name/run.log"
    echo "judging the $name capture failed (the log: $kept/$name/run.log)" >"$work/$name.failed"
    echo "flash-report: $(cat "$work/$name.failed"): $(tail -n 1 "$kept/$name/run.log")" >&2
    return 1
  fi
  echo "flash-report: $name: $(sed 's/^flash_analyser: //' "$work/$name.summary")"
}

echo "flash-report: capturing the show at ${width}x$height, as made and with -calm (a few minutes)"
judge made & made_pid=$!
judge calm -calm & calm_pid=$!
status=0
wait "$made_pid" || status=1
wait "$calm_pid" || status=1
if [ "$status" -ne 0 ]; then
  failed=$(cat "$work"/*.failed 2>/dev/null || true)
  echo "flash-report: nothing is written: ${failed//$'\n'/, and }" >&2
  exit 1
fi
rm -rf "$kept"
(cd "$build" && SDL_VIDEODRIVER=offscreen ./show_bench scenes 0.016666666666666666 >"$work/scenes.tsv")

# Each second's scenes, in order of appearance: "13", or "0, 13" at a change.
awk -F'\t' '{ s = int($1 + 1e-6); if (!((s, $2) in seen)) { seen[s, $2] = 1; was = (s in list); list[s] = was ? list[s] ", " $2 : $2 } }
  END { for (s in list) print s "\t" list[s] }' "$work/scenes.tsv" | sort -n >"$work/second-scenes.tsv"

mkdir -p "$docs"
gnuplot -e "made='$work/made.tsv'; calm='$work/calm.tsv'; chart='$docs/flashes.png'" \
  "$(dirname "$0")/flash_chart.gp"

# The failing seconds as made, each beside its scene and its rate under -calm.
failing=$(awk -F'\t' '
  FILENAME == ARGV[1] { scene[$1] = $2; next }
  FILENAME == ARGV[2] { if (FNR > 1) { calmGeneral[$1] = $2; calmRed[$1] = $3 } next }
  FNR > 1 && $6 == "fails" {
    printf "| %d | %s | %.1f | %.1f | %.0f %% | %.1f / %.1f |\n", $1, scene[$1], $2, $3, 100 * ($4 > $5 ? $4 : $5),
      calmGeneral[$1], calmRed[$1]
  }' "$work/second-scenes.tsv" "$work/calm.tsv" "$work/made.tsv")
count() { awk -F'\t' 'FNR > 1 && $6 == "fails"' "$1" | wc -l; }
worst() { awk -F'\t' -v c="$2" 'FNR > 1 && $c > w { w = $c } END { printf "%.1f", w }' "$1"; }
made_failing=$(count "$work/made.tsv")
calm_failing=$(count "$work/calm.tsv")
commit=$(git -C "$(dirname "$0")" rev-parse --short HEAD 2>/dev/null || echo unknown)

cat >"$docs/flashes.md" <<DOC
# Flashes: the show against the three-flash rule

Written by \`make flash-report\` (\`tools/flashes/flash_report.sh\`) at commit $commit.
Photosensitive epilepsy guidance (ITU-R BT.1702, Ofcom's broadcasting rule, WCAG 2.3.1)
allows no more than three general flashes and no more than three red flashes in any one
second over a quarter of the screen. A general flash is a pair of opposing changes in
relative luminance of 10 % or more of the maximum where the darker state is below 0.8; a
red flash a pair of opposing changes of 20 or more in saturated red's measure,
(R - G - B) x 320 where R / (R + G + B) >= 0.8, in linear light.

How it was measured: the whole show captured offscreen at $kFps frames a second, losslessly,
at ${width}x$height (\`-capture -lossless\`), once as made and once with \`-calm\`, then
judged by \`build/flash_analyser\`: the picture is cut into 128 x 96 cells, each cell's mean
linear colour is followed frame by frame, and a change counts once it has moved 10 % (20 in
red's measure) from its last extreme against its last direction. A second fails when, in a
one-second window ending in it, a quarter of the cells or more each count more than six
changes (three flashes). The rate below is the number of flashes a second that a quarter of
the screen reaches, the worst window ending in that second.

**As made: $made_failing of the show's 271 seconds fail**, at most $(worst "$work/made.tsv" 2) general
and $(worst "$work/made.tsv" 3) red flashes a second. **With \`-calm\`: $calm_failing seconds fail**, at most
$(worst "$work/calm.tsv" 2) general and $(worst "$work/calm.tsv" 3) red flashes a second.

![Flashes a second over the show, as made and with -calm](flashes.png)

## The failing seconds, as made

| second | scene | general flashes a second | red flashes a second | screen over the limit | with -calm (general / red) |
|---|---|---|---|---|---|
$failing

\`-calm\` limits each cell of the picture before it is shown: a cell that has made four
changes in the last second holds near its level until the second is over (the cells around
it follow it part of the way), so no cell flashes more than twice a second; a frame in which
no cell is held is shown exactly as drawn. Its cost a frame is in [perf.md](perf.md).
DOC
echo "flash-report: $docs/flashes.md and $docs/flashes.png written"
