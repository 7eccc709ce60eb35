#!/usr/bin/env bash
# make contact-sheet: a still every two seconds of the show on one labelled sheet, to judge
# the whole show at a glance after a change to its content.
#
#   tools/contact_sheet.sh BUILD_FOLDER SHEET.png
#
# Each still is its own headless run (-start:T -screenshots:T), several at once; ffmpeg
# scales them to thumbnails, writes each one's second on it and tiles them in order. The
# sheet is kept to 256 colours so that it stays small enough for the repository. A run
# that fails keeps its whole log, and a core dump if it left one, in
# BUILD_FOLDER/contact-sheet/SECOND/, and the last line names them.
set -euo pipefail
source "$(dirname "$0")/run_evidence.sh"

build=$(cd "$1" && pwd)
sheet=$(realpath -m "$2")
readonly kStep=2 kLast=270 kColumns=10 kThumbWidth=176 kThumbHeight=132
jobs=${JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
kept=$build/contact-sheet
rm -rf "$kept"

# One run a second, in a folder of its own under $kept; the evidence of one that fails is
# kept there for the report below.
take() {
  local status=0
  LP_NUM_THREADS=2 run_kept "$3/$4" "$1/quellbright" -start:"$4" -screenshots:"$4" -screenshotdir:"$2" \
    -automation || status=$?
  if [ "$status" -eq 0 ]; then
    rm -rf "${3:?}/$4"
  else
    echo "contact-sheet: the still at $4 s failed: $(tail -n 1 "$3/$4/run.log")" >&2
    evidence "$3/$4" "$status" >"$3/$4/evidence"
  fi
}
export -f take run_kept evidence
seq 0 "$kStep" "$kLast" | xargs -P "$jobs" -I{} bash -c 'take "$@"' _ "$build" "$shots" "$kept" {}

# ffmpeg reads a numbered sequence: link the stills in order of their second.
index=0
for second in $(seq 0 "$kStep" "$kLast"); do
  if [ ! -f "$shots/shot-$second.png" ]; then
    why=$(cat "$kept/$second/evidence" 2>/dev/null || echo "the run wrote none")
    echo "contact-sheet: no still at $second s ($why); the sheet is not written" >&2
    exit 1
  fi
  ln -s "$shots/shot-$second.png" "$shots/$(printf 'frame-%03d.png' "$index")"
  index=$((index + 1))
done
rows=$(((index + kColumns - 1) / kColumns))

label="drawtext=font='DejaVu Sans':fontsize=15:fontcolor=white:box=1:boxcolor=black@0.65:boxborderw=3"
label+=":x=4:y=4:text='%{eif\\:n*$kStep\\:d} s'"
mkdir -p "$(dirname "$sheet")"
ffmpeg -loglevel error -y -i "$shots/frame-%03d.png" -filter_complex \
  "scale=$kThumbWidth:$kThumbHeight:flags=area,$label,tile=${kColumns}x$rows:padding=2:margin=2,split[a][b];
   [a]palettegen=max_colors=256:stats_mode=full[palette];[b][palette]paletteuse=dither=sierra2_4a" \
  -frames:v 1 "$sheet"
rm -rf "$kept"
echo "contact-sheet: $index stills of the show in $sheet ($(du -k "$sheet" | cut -f1) KiB)"
