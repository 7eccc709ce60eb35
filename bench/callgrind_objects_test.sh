#!/usr/bin/env bash
# callgrind_objects.sh on a small profile: self costs are summed by object, the program's
# name first appears on a "cob=" line, and the inclusive cost after each "calls=" is left
# to the callee. Expected: the program's own 100 + 20 + 5 of a total of 200 (libGL's 75).
set -euo pipefail
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
cat > "$profile" <<'PROFILE'
version: 1
positions: line
events: Ir
summary: 200
ob=(2) /usr/lib/libGL.so
fn=(9) glFlush
0 75
cob=(1) /build/show_bench
cfn=(1) PlayFrame
calls=1 0
0 125
ob=(1)
fl=(1) frame.cpp
fn=(1) PlayFrame
10 100
cob=(2)
cfn=(9)
calls=1 0
11 75
+1 20
fn=(3) Other
-5 5
PROFILE
result=$(bash "$(dirname "$0")/callgrind_objects.sh" "$profile" show_bench)
if [ "$result" != "125 200" ]; then
  echo "callgrind_objects.sh gave '$result', expected '125 200'" >&2
  exit 1
fi
