#!/usr/bin/env bash
# A stretch of the show as one video, rendered by several processes at once.
#
#   scripts/video.sh PROGRAM OUTPUT [FROM [TO]] [-- SWITCHES...]
#
# splits FROM..TO (seconds of the show; default the whole show, 0 to 271) into pieces of
# PIECE_SECONDS, renders them with GNU parallel, JOBS at a time, each an exact
# `PROGRAM -start:A -end:B -capture:...` with LP_NUM_THREADS=THREADS (llvmpipe's
# rasteriser threads), joins the pieces without re-encoding and muxes the music once,
# from the soundtrack file, over the whole stretch. Switches after `--` go to every piece
# (-videosize:1920x1080, -lossless, -width:W -height:H).
#
# Environment:
#   JOBS           processes at once (default: half the machine's threads, and no more
#                  than its free memory holds at about 600 MB a process)
#   THREADS        rasteriser threads a process (default: threads / JOBS, at least 1)
#   PIECE_SECONDS  length of a piece (default: a third of each process's share, at least
#                  2 s): several pieces a process keep every one busy to the end, as scenes
#                  differ in cost; each piece pays the start-up (loading, compiling shaders)
#   SSHLOGIN       GNU parallel's --sshlogin list, to spread the pieces over machines
#                  ("8/render1,8/render2,:" — ":" is this machine). Each machine needs the
#                  program built, with its content, at the same path; pieces come back
#                  with --return. Without it everything runs here.
#
# Ctrl+C or SIGTERM stops every piece; each keeps what it rendered, and OUTPUT gets the
# unbroken run of frames from FROM, with one line saying which seconds it holds. Later
# pieces that were rendered stay beside it, named on stderr. Exit status: 0 done, 4
# stopped early, 1 failed, 2 a bad argument.
set -uo pipefail

say() { echo "quellbright: $*" >&2; }
usage() {
  say "usage: scripts/video.sh PROGRAM OUTPUT [FROM [TO]] [-- SWITCHES...]"
  exit 2
}

[ $# -ge 2 ] || usage
program=$(realpath -- "$1") output=$2
shift 2
from=0 to=271
[ $# -gt 0 ] && [ "$1" != "--" ] && { from=$1; shift; }
[ $# -gt 0 ] && [ "$1" != "--" ] && { to=$1; shift; }
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
switches=("$@")

[ -x "$program" ] || { say "$program: not an executable program"; exit 2; }
command -v parallel >/dev/null || { say "parallel: not found (install GNU parallel: scripts/install-deps.sh)"; exit 1; }
# The program refuses bad seconds, folders and switches itself, with one line.
"$program" -start:"$from" -end:"$to" -capture:"$output" "${switches[@]}" -help >/dev/null || exit 2

# Pieces are Matroska (WebM for a .webm): one cut short still plays.
case "$output" in
  *.webm) extension=webm audio=(-c:a libopus -b:a 160k) ;;
  *.mkv) extension=mkv audio=(-c:a aac -b:a 192k) ;;
  *) extension=mkv audio=(-c:a aac -b:a 192k -movflags +faststart) ;;
esac

threads=$(nproc)
# Half as many processes as threads drew the show fastest (docs/perf.md). A process holds
# about 600 MB; more than memory holds would evict the very code it runs.
memory_jobs=$(awk '/^MemAvailable:/ { print int($2 / (600 * 1024)) }' /proc/meminfo)
default_jobs=$((threads / 2 < memory_jobs ? threads / 2 : memory_jobs))
jobs=${JOBS:-$((default_jobs > 0 ? default_jobs : 1))}
per_process=${THREADS:-$(((threads + jobs - 1) / jobs))}
piece=${PIECE_SECONDS:-$(awk -v a="$from" -v b="$to" -v j="$jobs" 'BEGIN { p = (b - a) / (3 * j); print p < 2 ? 2 : p }')}
fps=60  # the capture's constant frame rate

pieces=$(realpath "$(mktemp -d "${output%.*}.pieces-XXXXXX")")
# Piece i covers [A, B) of the show; neighbours share a boundary, so together they hold
# exactly the frames one capture of FROM..TO holds.
awk -v from="$from" -v to="$to" -v piece="$piece" 'BEGIN {
  for (a = from; a < to - 1e-9; a += piece) { b = a + piece; if (b > to - 1e-9) b = to; printf "%.6f %.6f\n", a, b }
}' >"$pieces/list"
count=$(wc -l <"$pieces/list")

interrupted=0
trap 'interrupted=1' INT TERM
login=()
[ -n "${SSHLOGIN:-}" ] &&
  login=(--sshlogin "$SSHLOGIN" --return "$pieces/piece-{#}.$extension" --return "$pieces/piece-{#}.log" --cleanup)
quoted_switches=
[ ${#switches[@]} -eq 0 ] || quoted_switches=$(printf '%q ' "${switches[@]}")
bar=()
[ -t 2 ] && bar=(--bar)
# Each piece draws offscreen (no window per process) and keeps its lines in its log, shown
# only when it did not finish. A stopped piece needs a moment to finish its file: asked
# with SIGINT, it gets a minute before it is told again and then killed.
parallel --jobs "$jobs" "${login[@]}" "${bar[@]}" --colsep ' ' --joblog "$pieces/joblog" \
  --termseq INT,60000,TERM,10000,KILL,25 --halt never \
  "mkdir -p $(printf %q "$pieces") && SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=$per_process" \
  "$(printf %q "$program") -start:{1} -end:{2} -capture:$(printf %q "$pieces")/piece-{#}.$extension -noaudio -automation" \
  "$quoted_switches 2>$(printf %q "$pieces")/piece-{#}.log" <"$pieces/list"
[ $interrupted -eq 0 ] || say "stopping: every piece keeps what it has rendered"

# The unbroken run of pieces from the first: complete ones, then at most one cut short.
joined=()
stopped=0
for ((i = 1; i <= count; i++)); do
  status=$(awk -v seq="$i" 'NR > 1 && $1 == seq { print $7 }' "$pieces/joblog")
  file="$pieces/piece-$i.$extension"
  [ "$status" = 0 ] || grep -v "^quellbright: capture: " "$pieces/piece-$i.log" >&2
  [ -s "$file" ] || break
  joined+=("$file")
  [ "$status" = 0 ] || { stopped=1; break; }
done
if [ ${#joined[@]} -eq 0 ]; then
  [ $interrupted -eq 1 ] || { say "$output: not written: the first piece did not render (its line is above)"; exit 1; }
  say "$output: not written: stopped before the first piece had a frame; rendered pieces stay in $pieces"
  exit 4
fi

frames=0
: >"$pieces/concat"
for file in "${joined[@]}"; do
  n=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$file")
  frames=$((frames + n))
  printf "file '%s'\nduration %s\n" "$file" "$(awk -v n="$n" -v fps="$fps" 'BEGIN { printf "%.6f", n / fps }')" \
    >>"$pieces/concat"
done

# The music from where the first frame shows: the capture's first frame is the first at or
# after FROM, and its picture accompanies the step of sound before it.
first=$(awk -v from="$from" -v fps="$fps" 'BEGIN { k = int(from * fps - 1e-6); if (k < from * fps - 1e-6) k++; if (k < 1) k = 1; print k }')
offset=$(awk -v k="$first" -v fps="$fps" 'BEGIN { printf "%.6f", (k - 1) / fps }')
music=$(dirname "$program")/Data/music.mp3
sound=()
[ -f "$music" ] && sound=(-ss "$offset" -i "$music" -map 0:v -map 1:a -af apad -shortest -fflags +shortest
  -max_interleave_delta 100M "${audio[@]}")
[ -f "$music" ] || say "$music: not found; the video has no sound"
if ! ffmpeg -hide_banner -loglevel error -nostdin -y -f concat -safe 0 -i "$pieces/concat" "${sound[@]}" -c:v copy \
  "$output"; then
  say "ffmpeg: could not join the pieces; they are kept in $pieces"
  exit 1
fi

stretch=$(awk -v o="$offset" -v n="$frames" -v fps="$fps" 'BEGIN { printf "%.1f to %.1f s", o, o + n / fps }')
kept=()
for ((i = ${#joined[@]} + 1; i <= count; i++)); do
  [ -s "$pieces/piece-$i.$extension" ] && kept+=("$pieces/piece-$i.$extension")
done
if [ $stopped -eq 0 ] && [ ${#joined[@]} -eq "$count" ]; then
  rm -rf "$pieces"
  say "$output: $stretch"
  exit 0
fi
rm -f "${joined[@]}"
[ ${#kept[@]} -gt 0 ] && say "later pieces, rendered before the stop, are kept: ${kept[*]}"
[ ${#kept[@]} -gt 0 ] || rm -rf "$pieces"
if [ $interrupted -eq 1 ]; then
  say "$output: $stretch, stopped early"
  exit 4
fi
say "$output: $stretch only: piece ${#joined[@]} of $count did not finish (its line is above)"
exit 1
