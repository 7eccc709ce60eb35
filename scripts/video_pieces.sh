#!/usr/bin/env bash
# How scripts/video.sh splits a stretch of the show into pieces, in whole frames.
#
#   scripts/video_pieces.sh FROM TO FPS JOBS [PIECE_SECONDS]
#
# prints one line a piece, "I A B": piece I covers [A, B) of the show. The frames of
# FROM..TO (the times k / FPS from the first at or after FROM, and after 0: a capture
# starts with the frame after the show's first) are shared out so that
# every bound between pieces is a frame's own time, printed with enough digits that the
# program lands on that frame, every piece holds at least one frame, no piece is longer
# than PIECE_SECONDS (rounded to whole frames, at least one), the first starts at FROM and
# the last ends at TO exactly as given. Without PIECE_SECONDS a piece is a third of each
# of the JOBS processes' share and at least 2 s: several pieces a process keep every one
# busy to the end, as scenes differ in cost. PIECE_SECONDS that is not a number above 0
# is refused in one line on stderr, with status 2.
set -uo pipefail

[ $# -ge 4 ] || { echo "usage: scripts/video_pieces.sh FROM TO FPS JOBS [PIECE_SECONDS]" >&2; exit 2; }
from=$1 to=$2 fps=$3 jobs=$4 piece=${5:-}
if [ -n "$piece" ] && ! { [[ $piece =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] && awk -v p="$piece" 'BEGIN { exit !(p > 0) }'; }; then
  echo "quellbright: PIECE_SECONDS=$piece: not a number of seconds above 0" >&2
  exit 2
fi

awk -v from="$from" -v to="$to" -v fps="$fps" -v jobs="$jobs" -v piece="$piece" '
  function ceiling(x,  k) { k = int(x); return k < x ? k + 1 : k }
  # A frame time the program reads back as that frame: it allows 1e-9 s either side.
  function bound(k) { return sprintf("%.10f", k / fps) }
  BEGIN {
    first = ceiling(from * fps - 1e-6)
    if (first < 1) first = 1  # a capture starts at the frame after the first of the show
    frames = ceiling(to * fps - 1e-6) - first  # the frames before TO; one at TO ends the show
    if (frames < 1) frames = 1
    each = piece != "" ? int(piece * fps + 0.5) : ceiling(frames / (3 * jobs))
    if (piece == "" && each < 2 * fps) each = 2 * fps
    if (each < 1) each = 1
    count = ceiling(frames / each)
    for (i = 1; i <= count; i++) {
      a = i == 1 ? from : bound(first + int((i - 1) * frames / count))
      b = i == count ? to : bound(first + int(i * frames / count))
      print i, a, b
    }
  }'
