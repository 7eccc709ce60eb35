#!/usr/bin/env bash
# make trace's recording, replayed: trace_test.sh BUILD_FOLDER WORK_FOLDER records the frame
# at 157 s with scripts/trace.sh (under an Xvfb of its own), replays it with glretrace and
# compares the replay's last frame with the run's still. 640x480 is the window's size
# from its creation, which glretrace gives the replayed window too.
set -euo pipefail
unset DISPLAY WAYLAND_DISPLAY
trace_script="$(dirname "$0")/../../scripts/trace.sh"
rm -rf "$2"
mkdir -p "$2"
bash "$trace_script" record "$1" 157 "$2/frame-157.trace" -width:640 -height:480
bash "$trace_script" compare "$2/frame-157.trace" "$2/frame-157.png"
rm -rf "$2"
