#!/usr/bin/env bash
# The flake finder, not part of CI: runs the tests that hang on real time, windows, sound
# servers and ssh (CTest labels time, window, sound_server and ssh) ROUNDS times on two
# cores that stress-ng keeps busy, as CI's two-core machine is when others share it, and
# prints each test's failures out of ROUNDS.
#
#   scripts/soak-tests.sh BUILD [ROUNDS] [CORES] [LABELS] [WEB_BUILD]
#
# CORES is the pair of cores it runs on (taskset; default 0,1), each kept busy by one
# stress-ng worker, so several soaks can run at once on disjoint pairs (in one BUILD only
# with disjoint LABELS, a CTest label regex or "none": the cases keep their folders in
# it). With WEB_BUILD the browser tests (scripts/test-web.sh WEB_BUILD BUILD) run ROUNDS times too,
# after the native ones, and each of their checks counts as a case. Every round's log is
# kept in BUILD/soak/. Exit status 1 when any case failed in any round.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "use: scripts/soak-tests.sh BUILD [ROUNDS] [CORES] [LABELS] [WEB_BUILD]" >&2; exit 2; }
build=$(realpath "$1")
rounds=${2:-10}
cores=${3:-0,1}
labels=${4:-^(time|window|sound_server|ssh)\$}
web_build=${5:-}
command -v stress-ng >/dev/null || { echo "soak-tests: stress-ng is not installed (scripts/install-deps.sh)" >&2; exit 1; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "soak-tests: $build: not a build folder (make build first)" >&2; exit 1; }
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "soak-tests: $rounds: not a number of rounds" >&2; exit 2; }
[[ $cores =~ ^[0-9]+,[0-9]+$ ]] || { echo "soak-tests: $cores: not a pair of cores (say 2,3)" >&2; exit 2; }

logs=$build/soak/${cores/,/-}
rm -rf "$logs"
mkdir -p "$logs"
stress_pid=
trap '[ -z "$stress_pid" ] || { kill "$stress_pid"; wait "$stress_pid" 2>/dev/null; }' EXIT
taskset -c "$cores" stress-ng --cpu 2 --quiet &
stress_pid=$!
# The deadlines' factor as two cores make it (scripts/test-time-scale.sh).
QB_TEST_TIME_SCALE=$(taskset -c "$cores" bash scripts/test-time-scale.sh)
export QB_TEST_TIME_SCALE
echo "soak-tests: $rounds rounds on cores $cores beside stress-ng --cpu 2, QB_TEST_TIME_SCALE $QB_TEST_TIME_SCALE," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)" >&2

# One line a case and round: "NAME<TAB>passed|failed".
results=$logs/results
: >"$results"
native_rounds=$rounds
[ "$labels" != none ] || native_rounds=0
for ((round = 1; round <= native_rounds; round++)); do
  taskset -c "$cores" ctest --test-dir "$build" -L "$labels" -j 2 --output-on-failure \
    --output-junit "$logs/round-$round.xml" >"$logs/round-$round.log" 2>&1 || true
  grep -o '<testcase name="[^"]*" classname="[^"]*" time="[^"]*" status="[^"]*"' "$logs/round-$round.xml" |
    sed -E 's/<testcase name="([^"]*)".* status="([^"]*)"/\1\t\2/; s/\trun$/\tpassed/; s/\tfail$/\tfailed/' \
      >>"$results"
  echo "soak-tests: round $round of $rounds: $(grep -c $'\tfailed$' "$results" || true) failures so far" >&2
done
if [ -n "$web_build" ]; then
  for ((round = 1; round <= rounds; round++)); do
    log=$logs/web-$round.log
    taskset -c "$cores" bash scripts/test-web.sh "$web_build" "$build" >"$log" 2>&1 || true
    # "FAIL   52 s  Space holds the picture: no frame for 1.5 s (21.3 then 21.4)": the
    # check's words name the case, without what it measured (in brackets, in quotes, or
    # with a decimal point).
    awk '/^(ok  |FAIL) +[0-9]+ s  / {
      status = substr($0, 1, 4) == "FAIL" ? "failed" : "passed"
      name = $0
      sub(/^(ok  |FAIL) +[0-9]+ s  /, "", name)
      gsub(/ \([^)]*\)/, "", name); gsub(/"[^"]*"/, "...", name); gsub(/[0-9]+\.[0-9]+/, "...", name)
      printf "browser: %s\t%s\n", name, status
    }' "$log" >>"$results"
    # A run that broke off (an exception, a browser that would not start) gives no verdict.
    if grep -q '^browser tests: ' "$log"; then verdict=passed; else verdict=failed; fi
    printf 'browser: the run comes to its verdict\t%s\n' "$verdict" >>"$results"
  done
fi

# The table: every case, its failures out of the rounds it ran.
echo
echo "| test | failed |"
echo "|---|---|"
awk -F'\t' '{ runs[$1]++; if ($2 == "failed") failed[$1]++ }
  END { for (name in runs) printf "| %s | %d of %d |\n", name, failed[name], runs[name] }' "$results" | sort
! grep -q $'\tfailed$' "$results"
