#!/usr/bin/env bash
# make flash-report and make contact-sheet on a build whose program aborts: each keeps the
# run's whole log and its core dump in the build folder, names both in its last line,
# exits 1 and writes nothing else.
#   evidence_test.sh SOURCE_FOLDER
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The program that aborts, after a line that only its log can hold.
mkdir -p "$work/build" "$work/docs"
printf '#!/bin/sh\necho "quellbright: the last words before the abort" >&2\nkill -ABRT $$\n' >"$work/build/quellbright"
chmod +x "$work/build/quellbright"
cores_here=false
[[ $(cat /proc/sys/kernel/core_pattern) == core* ]] && [ "$(ulimit -Hc)" != 0 ] && cores_here=true

# A script's run, its status and last line: its folder of kept runs, and the file it must not write.
check() {
  local name=$1 kept=$2 output=$3
  shift 3
  local status=0
  "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  local last
  last=$(tail -n 1 "$work/$name.err")
  [ "$status" -eq 1 ] || fail "$name: status $status, not 1"
  [ ! -e "$output" ] || fail "$name: wrote $output"
  local log
  log=$(sed -n 's/.*the log: \([^;]*\);.*/\1/p' <<<"$last")
  [ -n "$log" ] || fail "$name: the last line names no log: $last"
  [[ $log == "$kept"/* ]] || fail "$name: the log $log is not kept under $kept"
  grep -q "the last words before the abort" "$log" 2>/dev/null || fail "$name: the log $log lacks the run's output"
  [[ $last == *"exit status 134 (SIGABRT)"* ]] || fail "$name: the last line does not say the run aborted: $last"
  if $cores_here; then
    local core
    core=$(sed -n 's/.*a core dump: \([^);]*\).*/\1/p' <<<"$last")
    [ -s "$core" ] || fail "$name: the last line names no core dump that exists: $last"
  fi
}

check flash-report "$work/build/flash-report" "$work/docs/flashes.md" \
  bash "$source/tools/flashes/flash_report.sh" "$work/build" "$work/docs"
JOBS=2 check contact-sheet "$work/build/contact-sheet" "$work/docs/sheet.png" \
  bash "$source/tools/contact_sheet.sh" "$work/build" "$work/docs/sheet.png"

[ "$failures" -eq 0 ] || exit 1
echo "both scripts kept the log and the core dump and named them"
