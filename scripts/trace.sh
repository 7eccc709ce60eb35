#!/usr/bin/env bash
# Records the show's GL calls with apitrace, for replaying on another GPU, and compares a
# replay with the still of the same frame. docs/gpu.md says how to use both.
#
#   trace.sh record BUILD SECOND TRACE [SWITCH...]
#     runs BUILD/quellbright -windowed -start:SECOND -screenshots:SECOND (and the SWITCHes)
#     under the window system (the display there is, or an Xvfb of its own when there is
#     none), traced into TRACE (make trace: BUILD/quellbright-SECOND.trace), and keeps
#     that frame's still beside it (TRACE without .trace, .png). The trace holds the
#     loading frames and the show's first frame, then the frame at SECOND as its last.
#   trace.sh compare TRACE STILL
#     replays TRACE with glretrace on this machine's GL (under an Xvfb of its own when
#     there is no display) and compares its last frame with STILL: it prints
#     "identical" or the PSNR, and exits 1 when they differ.
set -euo pipefail

fail() {
  echo "trace.sh: $*" >&2
  exit 1
}

for tool in apitrace glretrace ffmpeg Xvfb; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (bash scripts/install-deps.sh installs it)"
done

work=$(mktemp -d /tmp/quellbright-trace-XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A window system for the run: the one there is, or an Xvfb started here on a number no
# server holds (the next when another takes it first: Xvfb locks its number, and ends at
# once when it cannot). It writes the number back once it accepts connections
# (-displayfd), which takes seconds on two loaded cores; the tests' QB_TEST_TIME_SCALE
# stretches the wait as it does their own.
use_display() {
  if [ -n "${DISPLAY:-}" ]; then return; fi
  mkfifo "$work/display"
  local number=$((90 + $$ % 200)) answer='' limit
  limit=$(awk -v scale="${QB_TEST_TIME_SCALE:-1}" 'BEGIN { print 60 * scale }')
  for _ in 1 2 3 4 5; do
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    read -r -t "$limit" answer <"$work/display" || true
    [ -z "$answer" ] || break
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    number=$((number + 1))
  done
  [ -n "$answer" ] || fail "Xvfb did not answer within $limit s: $(cat "$work/xvfb.log")"
  export DISPLAY=":$answer"
}

# A picture's RGB bytes, through ffmpeg.
rgb() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 -; }

case ${1:-} in
  record)
    [ $# -ge 4 ] || fail "use: trace.sh record BUILD SECOND TRACE [SWITCH...]"
    build=$(realpath "$2")
    second=$3
    trace=$(realpath -m "$4")
    shift 4
    use_display
    rm -f "$trace"
    # SDL's X11 window goes through GLX, which apitrace traces by default.
    (cd "$build" && SDL_VIDEODRIVER=x11 apitrace trace --output "$trace" ./quellbright -windowed -start:"$second" \
      -screenshots:"$second" -screenshotdir:"$work" -automation "$@" 2>"$work/run.log") ||
      fail "the traced run failed: $(grep -v '^apitrace:' "$work/run.log")"
    [ -f "$work/shot-$second.png" ] || fail "the traced run wrote no still"
    mv "$work/shot-$second.png" "${trace%.trace}.png"
    echo "$trace ($(du -h "$trace" | cut -f1)); its last frame's still: ${trace%.trace}.png"
    ;;
  compare)
    [ $# -eq 3 ] || fail "use: trace.sh compare TRACE STILL"
    [ -f "$2" ] || fail "$2: no such trace"
    [ -f "$3" ] || fail "$3: no such still"
    use_display
    glretrace --snapshot-prefix="$work/frame-" "$2" >"$work/replay.log" 2>&1 || fail "glretrace failed: $(tail -3 "$work/replay.log")"
    last=$(find "$work" -name 'frame-*.png' | sort | tail -1)
    [ -n "$last" ] || fail "the replay gave no frame"
    rgb "$last" >"$work/replayed.rgb"
    rgb "$3" >"$work/still.rgb"
    if cmp -s "$work/replayed.rgb" "$work/still.rgb"; then
      echo "identical"
      exit 0
    fi
    psnr=$(ffmpeg -i "$last" -i "$3" -lavfi psnr -f null - 2>&1 | grep -o 'average:[0-9.a-z]*' | cut -d: -f2 || true)
    cp "$last" "${2%.trace}-replayed.png"
    echo "the replay's last frame differs from $3: PSNR ${psnr:-unknown (sizes differ)} dB; kept as ${2%.trace}-replayed.png"
    exit 1
    ;;
  *)
    fail "use: trace.sh record BUILD SECOND TRACE [SWITCH...] | trace.sh compare TRACE STILL"
    ;;
esac
