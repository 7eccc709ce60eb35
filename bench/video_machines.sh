#!/usr/bin/env bash
# The segmented capture spread over two "machines" on this host: this one and an sshd of
# our own on the loopback whose output folder is a disk of its own (a tmpfs in its mount
# namespace, tests/support/loopback_sshd.sh), so every piece rendered there travels back
# through ssh and rsync as from another machine. One run of FROM..TO (default the whole
# show) with SSHLOGIN (default 4/remote,3/:, the 7 processes `make video` runs here
# alone); prints the wall time and, machine by machine, the pieces, the seconds of show
# they hold and the time they took, with the load average before and after. Needs root
# (the namespace). Wall times: an idle machine only.
#
#   bench/video_machines.sh BUILD [FROM TO [SSHLOGIN]]
set -euo pipefail
build=$(realpath "$1")
from=${2:-0} to=${3:-271} sshlogin=${4:-4/remote,3/:}
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/support/deadline.sh"
work=$(mktemp -d)
mkdir "$work/machines" "$work/out"
helper=
trap '[ -z "$helper" ] || { kill "$helper"; wait "$helper"; }; rm -rf "$work"' EXIT

bash "$here/tests/support/loopback_sshd.sh" "$work/machines" remote "mount -t tmpfs tmpfs '$work/out'" \
  >"$work/ready" &
helper=$!
ready_or_gone() { grep -q ready "$work/ready" || ! kill -0 "$helper" 2>/dev/null; }
wait_for "the loopback machine to be ready" 30 ready_or_gone && grep -q ready "$work/ready" ||
  { echo "video_machines: the loopback machine did not start" >&2; exit 1; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date +%s.%N)
KEEP_LOG=1 SSHLOGIN=$sshlogin PARALLEL_SSH="ssh -F $work/machines/ssh_config" \
  bash "$here/scripts/video.sh" "$build/quellbright" "$work/out/show.mp4" "$from" "$to"
end=$(date +%s.%N)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

awk -v s="$start" -v e="$end" -v a="$from" -v b="$to" -v l="$sshlogin" \
  'BEGIN { printf "%s to %s s over %s: %.1f s wall, %.2f times real time\n", a, b, l, e - s, (b - a) / (e - s) }'
echo "load average: $load_before before, $load_after after"
# A joblog row: Seq Host Starttime JobRuntime Send Receive Exitval Signal Command, the
# command holding -start:A -end:B.
awk -F'\t' 'NR > 1 {
    match($9, /-start:[0-9.]+/); a = substr($9, RSTART + 7, RLENGTH - 7)
    match($9, /-end:[0-9.]+/); b = substr($9, RSTART + 5, RLENGTH - 5)
    pieces[$2]++; show[$2] += b - a; took[$2] += $4; bytes[$2] += $6
  }
  END {
    printf "%-8s %6s %12s %14s %16s %10s\n", "machine", "pieces", "show (s)", "piece time (s)", "per show second", "came back"
    for (m in pieces)
      printf "%-8s %6d %12.1f %14.1f %16.2f %8.0f MB\n", m, pieces[m], show[m], took[m], took[m] / show[m], bytes[m] / 1e6
  }' "$work/out/show.joblog"
