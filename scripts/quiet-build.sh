#!/usr/bin/env bash
# Builds the build folder quietly, for every make target: one progress line on stderr
# (kept up to date in place on a terminal), the whole log in BUILD/build.log, and that log
# shown when the build fails; stdout stays for what the target itself prints. With TARGETs
# only those and what they need are built (make run: the program and its content).
# Usage: scripts/quiet-build.sh BUILD_FOLDER JOBS [TARGET...]
set -uo pipefail
build=$1
jobs=$2
targets=("${@:3}")
log=$build/build.log
terminal=false
[ -t 2 ] && terminal=true

$terminal || echo "building in $build (the log: $log)" >&2
cmake --build "$build" -j "$jobs" ${targets[@]:+--target "${targets[@]}"} 2>&1 | {
  exec 3>"$log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >&3
    if $terminal && [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      printf '\rbuilding in %s: %s %%\033[K' "$build" "${BASH_REMATCH[1]}" >&2
    fi
  done
}
status=${PIPESTATUS[0]}
$terminal && printf '\r\033[K' >&2
if [ "$status" -ne 0 ]; then
  cat "$log" >&2
  echo "the build failed (exit status $status); the log above is kept in $log" >&2
  exit "$status"
fi
$terminal && echo "built in $build (the log: $log)" >&2
exit 0
