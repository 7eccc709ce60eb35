#!/usr/bin/env bash
# Stills of the show as this build draws it against stills taken before a change: every
# 5 s from 0 to 270, one line a still (largest channel difference, PSNR, pixels over 2/255)
# and the side-by-side pairs to look at.
#
#   bench/compare_stills.sh BUILD_FOLDER BEFORE_FOLDER [AFTER_FOLDER]
#
# BEFORE_FOLDER holds shot-T.png taken by the build before the change the same way:
#   LP_NUM_THREADS=2 quellbright -start:T -screenshots:T -screenshotdir:DIR -automation
# (this script takes them so into AFTER_FOLDER, default BUILD_FOLDER/stills-after, several
# at a time; pairs land in AFTER_FOLDER/pairs). A change meant to be invisible wants "max"
# 2 or less everywhere; a redesigned effect program at least 35 dB where it shows. The last
# line gives the worst of each. Exit status 1 when a still is missing on either side.
set -euo pipefail

build=$(cd "$1" && pwd)
before=$(cd "$2" && pwd)
after=$(realpath -m "${3:-$build/stills-after}")
mkdir -p "$after/pairs"
seconds=$(seq 0 5 270)

# A handful at a time: each is a whole run forward to its second.
printf '%s\n' $seconds | xargs -P "${STILL_JOBS:-8}" -I{} sh -c \
  "cd '$build' && LP_NUM_THREADS=2 ./quellbright -start:{} -screenshots:{} -screenshotdir:'$after' -automation >/dev/null 2>&1" \
  || true

status=0
worst_max=0
worst_psnr=inf
echo "| second | largest difference | PSNR (dB) | pixels over 2/255 |"
echo "|---|---|---|---|"
for t in $seconds; do
  if [ ! -f "$before/shot-$t.png" ] || [ ! -f "$after/shot-$t.png" ]; then
    echo "| $t | missing | | |"
    status=1
    continue
  fi
  read -r _ largest _ psnr _ over < <("$build/still_compare" "$before/shot-$t.png" "$after/shot-$t.png" \
    "$after/pairs/pair-$t.png")
  echo "| $t | $largest | $psnr | $over |"
  [ "$largest" -gt "$worst_max" ] && worst_max=$largest
  if [ "$psnr" != inf ] && { [ "$worst_psnr" = inf ] || awk "BEGIN { exit !($psnr < $worst_psnr) }"; }; then
    worst_psnr=$psnr
  fi
done
echo
echo "worst: largest difference $worst_max, lowest PSNR $worst_psnr dB; pairs in $after/pairs"
exit $status
