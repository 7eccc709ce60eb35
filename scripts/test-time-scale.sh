#!/usr/bin/env bash
# The one factor every test's deadlines are multiplied by, QB_TEST_TIME_SCALE: 1 on a
# machine of several cores, 2 on one of two or fewer (what this process may run on, so
# taskset counts), and three times that under the sanitizers. A value already in the
# environment stands. CTest sets it for every test (tests/time_scale.cmake.in) and the
# browser tests read it too.
# Use: scripts/test-time-scale.sh [sanitized]
set -euo pipefail
if [ -n "${QB_TEST_TIME_SCALE:-}" ]; then
  echo "$QB_TEST_TIME_SCALE"
  exit 0
fi
scale=1
[ "$(nproc)" -gt 2 ] || scale=2
[ "${1:-}" != sanitized ] || scale=$((scale * 3))
echo "$scale"
