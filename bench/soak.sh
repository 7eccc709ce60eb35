#!/usr/bin/env bash
# Hours on a loop, as an exhibition screen runs the show: does anything pile up from one
# pass to the next?
#
#   bench/soak.sh BUILD_FOLDER [PASSES] [STEP] [WxH]   (default: 20 passes at 0.1 s a frame, 320x240)
#
# Two runs, each reporting after every pass (-passreport) what the process holds: resident
# memory, open files, threads and the GL objects the graphics layer holds.
#  1. The show under -loop on the fixed step STEP (-constantframetime), drawn at WxH,
#     PASSES whole passes. On the fixed step the music follows the pictures on the
#     audio's virtual clock, so no audio device is open.
#  2. The audio device: a sound server of the script's own (PulseAudio in user mode with
#     a null sink, stopped at the end), the show on the real clock with its music, started
#     over by Home every few frames, PASSES times. Every start over closes the audio
#     device and opens it again, as each pass of -loop on the real clock does.
# One table per run, then a verdict. Exit status 1 when something grows after the first
# pass (open files, threads or GL objects at all; resident memory from the second pass to
# the last by more than 2 MB or SOAK_MEMORY_NOISE percent, default 2, as allocators settle
# during the first) or when a run cannot be made (no pulseaudio, say), with the reason.
set -euo pipefail
source "$(dirname "$0")/../tests/support/deadline.sh"

build=$(cd "$1" && pwd)
passes=${2:-20}
step=${3:-0.1}
size=${4:-320x240}
program=$build/quellbright
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true  # it writes into its folder until it is gone
  fi
  rm -rf "$work" || true
}
trap cleanup EXIT
[ -x "$program" ] || { echo "soak: $program: no such program" >&2; exit 1; }
[ "$passes" -ge 2 ] || { echo "soak: PASSES must be 2 or more to compare passes" >&2; exit 1; }

status=0

# Prints the pass lines of LOG as a table and judges them; NAME heads the table.
judge() {
  local name=$1 log=$2
  echo
  echo "$name"
  echo
  echo "| pass | resident kB | open files | threads | GL objects |"
  echo "|---|---|---|---|---|"
  awk '/^pass [0-9]+:/ {
    gsub(/,/, "", $3); printf "| %s | %s | %s | %s | %s |\n", substr($2, 1, length($2) - 1), $3, $6, $9, $11 }' "$log"
  local verdict
  verdict=$(awk -v passes="$passes" -v noise="${SOAK_MEMORY_NOISE:-2}" '/^pass [0-9]+:/ {
      n++; gsub(/,/, "", $3); rss[n] = $3; files[n] = $6; threads[n] = $9; gl[n] = $11 }
    END {
      if (n < passes) { print "only " n " of " passes " passes reported"; exit }
      base = n >= 3 ? 2 : 1; growth = rss[n] - rss[base]; allowed = rss[base] * noise / 100
      if (allowed < 2048) allowed = 2048
      bad = ""
      if (files[n] != files[1]) bad = bad sprintf("; open files %d -> %d", files[1], files[n])
      if (threads[n] != threads[1]) bad = bad sprintf("; threads %d -> %d", threads[1], threads[n])
      if (gl[n] != gl[1]) bad = bad sprintf("; GL objects %d -> %d", gl[1], gl[n])
      if (growth > allowed) bad = bad sprintf("; resident memory +%d kB from pass %d (%d allowed)", growth, base, allowed)
      if (bad != "") print "grows" bad
      else printf "steady: resident memory %+d kB from pass %d to %d (%.1f kB a pass)\n", growth, base, n, growth / (n - base)
    }' "$log")
  echo
  echo "$name: $verdict"
  [[ $verdict == steady:* ]] || status=1
}

# 1. Whole passes on the fixed step.
start=$(date +%s.%N)
if ! "$program" -loop -passreport:"$passes" -constantframetime:"$step" -width:"${size%x*}" -height:"${size#*x}" -automation \
  >"$work/fixed.log" 2>"$work/fixed.err"; then
  echo "soak: the fixed-step run failed: $(tail -n 3 "$work/fixed.err")" >&2
  exit 1
fi
fixed_seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
judge "Fixed step: $passes passes of the whole show at $step s a frame ($fixed_seconds s)" "$work/fixed.log"

# 2. The audio device, closed and opened again at every start over.
command -v pulseaudio >/dev/null || { echo "soak: pulseaudio is not installed (scripts/install-deps.sh)" >&2; exit 1; }
mkdir -p "$work/pulse"
HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm=yes \
  --load="module-null-sink sink_name=soak" --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  --log-level=error >"$work/pulse.log" 2>&1 &
server_pid=$!
server_answers() { PULSE_SERVER=unix:$work/pulse/native pactl info >/dev/null 2>&1; }
wait_for "the sound server to answer pactl" 10 server_answers ||
  { echo "soak: the sound server did not start: $(cat "$work/pulse.log")" >&2; exit 1; }
# Home every 12 frames once the loading's 42 frames are done: each pass plays the show's
# first frames with their music.
presses=$(seq -s, 60 12 $((60 + 12 * passes)) | sed 's/[0-9]\+/home&/g')
start=$(date +%s.%N)
if ! PULSE_SERVER=unix:$work/pulse/native SDL_AUDIODRIVER=pulseaudio "$program" -passreport:"$passes" \
  -inject:"$presses" -width:160 -height:120 -automation >"$work/audio.log" 2>"$work/audio.err"; then
  echo "soak: the run with sound failed: $(tail -n 3 "$work/audio.err")" >&2
  exit 1
fi
if grep -q "audio:" "$work/audio.err"; then
  echo "soak: the run with sound had no audio device: $(grep "audio:" "$work/audio.err")" >&2
  exit 1
fi
audio_seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
judge "Sound on a real device: $passes starts over on the real clock, each closing and opening the device ($audio_seconds s)" \
  "$work/audio.log"
exit $status
