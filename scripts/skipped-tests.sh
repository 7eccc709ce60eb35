#!/usr/bin/env bash
# After a ctest run in BUILD_FOLDER: every test it skipped, with the reason the test gave,
# one line each ("skipped: NAME: REASON"). ctest itself only says "Skipped".
# Usage: scripts/skipped-tests.sh [BUILD_FOLDER] (default build)
set -euo pipefail
log=${1:-build}/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
# GoogleTest writes "FILE:LINE: Skipped", then the reason (if any), then "[  SKIPPED ]".
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name) }
  /: Skipped$/ {
    reason = ""
    while ((getline line) > 0 && line !~ /^\[  SKIPPED \]/) reason = reason (reason == "" ? "" : " ") line
    print "skipped: " name ": " (reason == "" ? "(no reason given)" : reason)
  }
' "$log" >&2
