#!/usr/bin/env bash
# After `ctest --output-junit Testing/results.xml` in BUILD_FOLDER: every test it skipped,
# with the reason the test gave, one line each ("skipped: NAME: REASON"). ctest itself
# only says "Skipped".
# Usage: scripts/skipped-tests.sh [BUILD_FOLDER] (default build)
set -euo pipefail
results=${1:-build}/Testing/results.xml
[ -f "$results" ] || exit 0
# GoogleTest writes "FILE:LINE: Skipped", then the reason (if any), then "[  SKIPPED ]".
awk '
  function text(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "'\''", s)
    gsub(/&amp;/, "\\&", s)
    return s
  }
  /<testcase / { name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); skipped = /status="notrun"/ }
  skipped && /: Skipped$/ {
    reason = ""
    while ((getline line) > 0 && line !~ /^\[  SKIPPED \]/) reason = reason (reason == "" ? "" : " ") line
    print "skipped: " text(name) ": " (reason == "" ? "(no reason given)" : text(reason))
    skipped = 0
  }
' "$results" >&2
