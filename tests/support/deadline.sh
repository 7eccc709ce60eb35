# deadline.sh — the tests' deadlines in shell, as deadline.h has them for C++. Source it:
#
#   wait_for STEP IDLE_SECONDS COMMAND...
#
# runs COMMAND every 0.05 s until it succeeds (then returns 0) or IDLE_SECONDS times
# QB_TEST_TIME_SCALE (scripts/test-time-scale.sh; 1 when unset) have passed; then it says
# "waited N s for STEP (QB_TEST_TIME_SCALE S)" on stderr and returns 1.

wait_for() {
  local step=$1 idle=$2
  shift 2
  local scale=${QB_TEST_TIME_SCALE:-1} limit
  limit=$(awk -v idle="$idle" -v scale="$scale" 'BEGIN { printf "%d", idle * scale + 0.5 }')
  local until=$((SECONDS + limit))
  until "$@"; do
    if ((SECONDS >= until)); then
      echo "waited $limit s for $step (QB_TEST_TIME_SCALE $scale)" >&2
      return 1
    fi
    sleep 0.05
  done
}
