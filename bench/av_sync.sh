#!/usr/bin/env bash
# Picture and music through a real sound server (PulseAudio in user mode, a null sink whose
# monitor is recorded): every second's A/V offset (the presented frames' show times less the
# music played with them), the median and worst over the run, and the underruns; once on
# the machine as it is, once with every core busy (stress-ng). The load average is printed
# beside each run: a figure from a busy machine is no evidence of the program's own.
#
#   bench/av_sync.sh BUILD_FOLDER [SECONDS [START]]     (default: 60 s from -start:60)
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-60}
start=${3:-60}
cmake --build "$build" --target av_sync_bench >/dev/null

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "## idle: $seconds s from $start s (load before: $(load))"
"$build/av_sync_bench" "$seconds" "-start:$start"
echo "(load after: $(load))"

echo
echo "## every core busy (stress-ng --cpu $(nproc)) (load before: $(load))"
stress-ng --cpu "$(nproc)" --timeout "$((seconds + 60))s" --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true' EXIT
sleep 2
"$build/av_sync_bench" "$seconds" "-start:$start"
echo "(load after: $(load))"
kill "$stress" 2>/dev/null || true
wait "$stress" 2>/dev/null || true
