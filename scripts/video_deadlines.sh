# shellcheck shell=bash
# video_deadlines.sh — the deadline of each piece scripts/video.sh renders: a machine that
# hangs or crawls while its ssh still answers must not hold the video up for ever.
#
# Sourced by scripts/video.sh. `stop_late_pieces FOLDER NAME`, called every half second
# while the pass NAME renders (FOLDER/NAME.list and FOLDER/NAME.joblog, each piece's
# output in FOLDER/NAME-I.err from its start), takes the rate of the pieces done so far
# (seconds of show a second of one process) and stops each running piece that has taken
# more than four times what that rate gives it, and at least a minute: its processes on
# this machine (the piece itself, or the ssh that runs it elsewhere) get SIGTERM, so GNU
# parallel counts it as that machine's failure and the next pass renders it elsewhere.
# Each stopped piece is noted in FOLDER/NAME-I.late, with its deadline in seconds. Before
# any piece is done there is no rate, and no deadline.

piece_deadline_floor=60 piece_deadline_times=4
declare -A piece_started  # NAME-I: when the pass's piece I was first seen running

stop_late_pieces() {  # FOLDER NAME
  local folder=$1 name=$2 rate running i seconds log deadline
  # "rate R", then each piece that has ended, by the joblog (its rows number the list's
  # lines), then each piece's length: "length I SECONDS".
  running=$(awk 'NR == FNR { piece[FNR] = $1; length_of[$1] = $3 - $2; next }
    FNR > 1 { split($0, f, "\t"); ended[piece[f[1]]] = 1
      if (f[7] == 0 && f[8] == 0) { seconds += length_of[piece[f[1]]]; took += f[4] } }
    END { print "rate", (took > 0 ? seconds / took : 0)
      for (p in length_of) if (!(p in ended)) print "length", p, length_of[p] }' \
    "$folder/$name.list" "$folder/$name.joblog" 2>/dev/null) || return 0
  rate=$(sed -n 's/^rate //p' <<<"$running")
  while read -r _ i seconds; do
    log=$folder/$name-$i.err
    [ -e "$log" ] || continue  # not started yet
    [ -n "${piece_started[$name-$i]:-}" ] || piece_started[$name-$i]=$SECONDS
    [ ! -e "$folder/$name-$i.late" ] || continue
    deadline=$(awk -v s="$seconds" -v r="$rate" -v times="$piece_deadline_times" -v floor="$piece_deadline_floor" \
      'BEGIN { if (r <= 0) exit 1; d = times * s / r; printf "%d", d < floor ? floor : d + 0.5 }') || continue
    [ $((SECONDS - piece_started[$name-$i])) -gt "$deadline" ] || continue
    echo "$deadline" >"$folder/$name-$i.late"
    # Every process of the piece here writes its errors to its log: the piece, or its ssh.
    find /proc -maxdepth 3 -path '/proc/[0-9]*/fd/2' -lname "$log" 2>/dev/null |
      while read -r fd; do fd=${fd#/proc/}; kill -TERM "${fd%%/*}" 2>/dev/null; done
  done < <(grep '^length ' <<<"$running")
}
