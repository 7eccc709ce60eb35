#!/usr/bin/env bash
# flash_analyser as make flash-report runs it: a 5 Hz black and white strobe fails with
# status 1 and a "fails" row for each second, a still passes with status 0, and a stream
# that ends within a frame or a bad argument gets one line and status 2.
#   flash_analyser_test.sh FLASH_ANALYSER
set -uo pipefail
analyser=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

readonly kFrame=$((32 * 24 * 3))
head -c "$kFrame" /dev/zero >"$work/black"
tr '\0' '\377' <"$work/black" >"$work/white"
# Two seconds at 60 frames a second: six frames of each in turn, or all black.
for frame in $(seq 0 119); do cat "$work/$([ $((frame / 6 % 2)) -eq 0 ] && echo black || echo white)"; done >"$work/strobe"
for frame in $(seq 0 119); do cat "$work/black"; done >"$work/still"

"$analyser" 32 24 60 <"$work/strobe" >"$work/strobe.tsv" 2>"$work/strobe.err"
status=$?
[ "$status" -eq 1 ] || fail "the strobe: status $status, not 1"
[ "$(awk -F'\t' '$6 == "fails"' "$work/strobe.tsv" | wc -l)" -eq 2 ] || fail "the strobe: not two failing seconds: $(cat "$work/strobe.tsv")"
# Its first change comes at the sixth frame: nine changes in the first second, ten after.
grep -q '^1	5.0	0.0	1.000	0.000	fails$' "$work/strobe.tsv" || fail "the strobe's second second: $(sed -n 3p "$work/strobe.tsv")"

"$analyser" 32 24 60 10 <"$work/still" >"$work/still.tsv" 2>"$work/still.err"
status=$?
[ "$status" -eq 0 ] || fail "the still: status $status, not 0"
[ "$(tail -n 1 "$work/still.tsv" | cut -f1,6)" = "11	passes" ] || fail "the still's last second: $(tail -n 1 "$work/still.tsv")"

head -c $((kFrame * 3 / 2)) "$work/still" | "$analyser" 32 24 60 >/dev/null 2>"$work/short.err"
status=$?
[ "$status" -eq 2 ] || fail "a stream ending within a frame: status $status, not 2"
[ "$(wc -l <"$work/short.err")" -eq 1 ] && grep -q "^flash_analyser: stdin: ends within a frame" "$work/short.err" ||
  fail "a stream ending within a frame: $(cat "$work/short.err")"

"$analyser" 32 x 60 </dev/null >/dev/null 2>"$work/usage.err"
status=$?
[ "$status" -eq 2 ] && [ "$(wc -l <"$work/usage.err")" -eq 1 ] || fail "a bad argument: status $status, $(cat "$work/usage.err")"

[ "$failures" -eq 0 ] && echo "flash_analyser: all cases pass"
exit $((failures > 0))
