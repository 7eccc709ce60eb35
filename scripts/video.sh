#!/usr/bin/env bash
# A stretch of the show as one video, rendered by several processes at once, on this
# machine or spread over several.
#
#   scripts/video.sh PROGRAM OUTPUT [FROM [TO]] [-- SWITCHES...]
#
# splits FROM..TO (seconds of the show; default the whole show, 0 to 271) into pieces of
# PIECE_SECONDS, renders them with GNU parallel, each an exact
# `PROGRAM -start:A -end:B -capture:...` drawn offscreen, joins the pieces without
# re-encoding and muxes the music once, from the soundtrack file, over the whole stretch.
# Switches after `--` go to every piece (-videosize:1920x1080, -lossless, -width:W -height:H).
#
# Environment:
#   JOBS           processes at once on this machine (default: half its threads, and no
#                  more than its free memory holds at about 600 MB a process)
#   THREADS        llvmpipe's rasteriser threads a process on this machine (default:
#                  threads / JOBS, at least 1)
#   PIECE_SECONDS  the longest a piece may be, in seconds above 0 (default: a third of
#                  each process's share, at least 2 s): several pieces a process keep every
#                  one busy to the end, as scenes differ in cost; each piece pays the
#                  start-up (loading, compiling shaders). Pieces are whole frames, shared
#                  out evenly (scripts/video_pieces.sh); under a frame means one frame.
#   SSHLOGIN       the machines, as GNU parallel's --sshlogin list: "8/render1,4/render2,:"
#                  runs 8 pieces at once on render1, 4 on render2 and JOBS here (":" is this
#                  machine); a machine without "N/" runs its own default (half its threads,
#                  as its memory allows). Each machine's processes get its threads / its
#                  count; a machine named twice runs the sum (one line says so). Every
#                  machine is checked once before any piece is sent: one that cannot be
#                  reached, lacks rsync or ffmpeg, cannot run PROGRAM (the same path, with
#                  its content) or cannot send back a small file sent there is named and
#                  left out. Pieces render there in a folder of the same path as here and
#                  come back by rsync. A piece that fails, does not come back, loses its
#                  machine (ssh gives up on one that stops answering within 20 s) or runs
#                  past its deadline (scripts/video_deadlines.sh: four times what the
#                  pieces done so far took, at least a minute) is rendered again on the
#                  machines that lost none (here when every one did); only a piece that
#                  fails there too fails the video. Without SSHLOGIN everything runs here.
#   KEEP_LOG       1: keep GNU parallel's joblog (which machine rendered which piece, how
#                  long it took; its rows numbered by piece) beside OUTPUT, as OUTPUT
#                  without its extension + .joblog
#
# While the pieces render, one line on stderr says how far it is: pieces done of all,
# seconds of the show rendered, frames of video a second and the time left. On a terminal
# it is rewritten in place twice a second; elsewhere (a log, a pipe) a line is added each
# time a piece is done.
#
# SIGINT or SIGTERM (to the script, or Ctrl+C at its terminal) stops every piece, here and
# on the other machines, within 10 s; each keeps what it rendered, and OUTPUT gets the
# unbroken run of frames from FROM, with one line saying which seconds it holds. Later
# pieces that were rendered stay beside it, named on stderr. The join writes beside
# OUTPUT under a name of its own and renames it at the end, so OUTPUT is never a file cut
# short: a stop during the join ends it early, and the line names the seconds it holds
# and the pieces' folder, kept. A failed run keeps every piece's lines (and the core dump
# of a piece that crashed) and names them in its last line. Exit status: 0 done, 4
# stopped early, 1 failed, 2 a bad argument.
set -uo pipefail

progress_open=0  # the progress line is on the terminal, without its newline
say() {
  [ $progress_open -eq 0 ] || { echo >&2; progress_open=0; }
  echo "quellbright: $*" >&2
}
usage() {
  say "usage: scripts/video.sh PROGRAM OUTPUT [FROM [TO]] [-- SWITCHES...]"
  exit 2
}
# One word for any POSIX shell, here or on another machine.
shell_word() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
# A machine as the lines name it.
machine_name() { if [ "$1" = : ]; then echo "this machine"; else echo "$1"; fi; }
# The last line of FILE with something on it (ssh ends its lines with \r\n).
last_line() { tr -d '\r' <"$1" 2>/dev/null | grep -v '^[[:space:]]*$' | tail -n 1; }

[ $# -ge 2 ] || usage
program=$(realpath -- "$1") output=$2
shift 2
from=0 to=271
[ $# -gt 0 ] && [ "$1" != "--" ] && { from=$1; shift; }
[ $# -gt 0 ] && [ "$1" != "--" ] && { to=$1; shift; }
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
switches=("$@")

[ -x "$program" ] || { say "$program: not an executable program"; exit 2; }
command -v parallel >/dev/null || { say "parallel: not found (install GNU parallel: scripts/install-deps.sh)"; exit 1; }
# The program refuses bad seconds, folders and switches itself, with one line, and the
# split a bad PIECE_SECONDS, before any machine is asked.
"$program" -start:"$from" -end:"$to" -capture:"$output" "${switches[@]}" -help >/dev/null || exit 2
fps=60  # the capture's constant frame rate
here=$(dirname "$0")
# Every ssh of the run, GNU parallel's included, notices within 20 s a machine that stopped
# answering (frozen, or its network gone) and gives up on it: the piece is rendered again
# elsewhere rather than waited on for ever.
export PARALLEL_SSH="${PARALLEL_SSH:-ssh} -o ServerAliveInterval=5 -o ServerAliveCountMax=3 -o ConnectTimeout=10"
split_pieces() { bash "$here/video_pieces.sh" "$from" "$to" "$fps" "$1" "${PIECE_SECONDS:-}"; }  # JOBS
split_pieces 1 >/dev/null || exit 2

# Pieces are Matroska (WebM for a .webm): one cut short still plays.
case "$output" in
  *.webm) extension=webm audio=(-c:a libopus -b:a 160k) ;;
  *.mkv) extension=mkv audio=(-c:a aac -b:a 192k) ;;
  *) extension=mkv audio=(-c:a aac -b:a 192k -movflags +faststart) ;;
esac

pieces=$(realpath "$(mktemp -d "${output%.*}.pieces-XXXXXX")")
# A stop (SIGINT, SIGTERM, SIGHUP): GNU parallel starts no new piece (SIGHUP), and render_pass
# asks every running one to finish its file and waits until they have come back.
interrupted=0 signals=0 parallel_pid=
# shellcheck disable=SC2317 # the trap calls it
on_signal() {
  interrupted=1 signals=$((signals + 1))
  [ -z "$parallel_pid" ] || kill -HUP "$parallel_pid" 2>/dev/null
}
trap on_signal INT TERM HUP

# shellcheck source=scripts/video_machines.sh
source "$here/video_machines.sh"
# shellcheck source=scripts/video_deadlines.sh
source "$here/video_deadlines.sh"
choose_machines "${SSHLOGIN:-:}" "$program" "$pieces" || { status=$?; rm -rf "$pieces"; exit $status; }
total_jobs=0
for n in "${machine_jobs[@]}"; do total_jobs=$((total_jobs + n)); done

# Piece i covers [A, B) of the show; neighbours share a boundary, so together they hold
# exactly the frames one capture of FROM..TO holds. Each line: i A B.
split_pieces "$total_jobs" >"$pieces/first.list"
count=$(wc -l <"$pieces/first.list")
piece_seconds() { awk -v i="$1" '$1 == i { printf "%.1f to %.1f s", $2, $3 }' "$pieces/first.list"; }

# Every machine renders into a folder at the same path as $pieces: here the pieces stay in
# it; from the others they come back into back/ and are then removed there. A machine that
# shares this folder (the same file system) so keeps them too.
quoted_switches=
for s in "${switches[@]}"; do quoted_switches+="$(shell_word "$s") "; done
# Each machine's threads a process, by the login GNU parallel gives the piece.
threads_case="case \$PARALLEL_SSHLOGIN in"
for ((m = 0; m < ${#machine_logins[@]}; m++)); do
  [ "${machine_logins[m]}" = : ] || threads_case+=" $(shell_word "${machine_logins[m]}")) t=${machine_threads[m]} ;;"
done
threads_case+=" *) t=$here_threads ;; esac"
# A piece: the program, started by a shell that leaves its pid in piece-I.pid for a stop to
# find (stop_pieces) and removes it after, so the folder on another machine empties and
# GNU parallel's --cleanup removes it. A piece that crashes may leave its core dump there.
piece_command="$threads_case; ulimit -c unlimited 2>/dev/null; sh -c 'echo \$\$ >piece-{1}.pid && exec \"\$@\"' piece \
env SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=\$t $(shell_word "$program") -start:{2} -end:{3} \
-capture:$(shell_word "$pieces")/piece-{1}.$extension -noaudio -automation $quoted_switches; \
status=\$?; rm -f piece-{1}.pid*; exit \$status"

# What each machine runs on a stop: SIGINT, once, to each piece of ours running there. The
# pid file is taken first (mv is atomic), so two stops through one shared folder never
# both signal a piece, and is put back when its process is not on this machine.
stop_command="cd $(shell_word "$pieces") 2>/dev/null || exit 0
for f in piece-*.pid; do
  mv \"\$f\" \"\$f.taken\" 2>/dev/null || continue
  pid=\$(cat \"\$f.taken\") capture=\"-capture:\$PWD/\${f%.pid}.$extension\"
  if tr '\\0' '\\n' </proc/\$pid/cmdline 2>/dev/null | grep -qxF -- \"\$capture\"; then
    kill -INT \$pid; mv \"\$f.taken\" \"\$f.stopped\"
  else mv \"\$f.taken\" \"\$f\"; fi
done"

stop_pieces() {  # on every machine at once; back when each has been asked
  local m asked=()
  for ((m = 0; m < ${#machine_logins[@]}; m++)); do
    if [ "${machine_logins[m]}" = : ]; then
      bash -c "$stop_command" &
    else
      timeout 3 parallel --nonall -S "${machine_logins[m]}" "$stop_command" >/dev/null 2>&1 &
    fi
    asked+=($!)
  done
  wait "${asked[@]}"
}
# GNU parallel's own lines go to a log; the script says how far it is (show_progress).
parallel_lines=$pieces/parallel.log

# "video: 3 of 12 pieces, 30.0 of 120.0 s of show, 42 fps, 1:05 left": the pieces each
# pass's joblog lists as rendered (its rows number the lines of the pass's list).
progress_text() {
  local files=("$pieces/first.list" "$pieces/first.joblog")
  [ -f "$pieces/again.joblog" ] && files+=("$pieces/again.list" "$pieces/again.joblog")
  awk -v count="$count" -v elapsed="$(awk -v s="$render_started" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')" \
    -v fps="$fps" -v total="$(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }')" '
    FNR == 1 { pass = FILENAME ~ /again\.(list|joblog)$/ ? "again" : "first" }
    FILENAME ~ /\.list$/ { split($0, f, " "); piece[pass, FNR] = f[1]; seconds[f[1]] = f[3] - f[2]; next }
    FNR > 1 { split($0, f, "\t"); if (f[7] == 0 && f[8] == 0) done[piece[pass, f[1]]] = 1 }
    END {
      n = 0; rendered = 0
      for (p in done) { n++; rendered += seconds[p] }
      rate = elapsed > 0 ? rendered / elapsed : 0
      left = "?:??"
      if (rate > 0) { l = int((total - rendered) / rate + 0.5); left = sprintf("%d:%02d", l / 60, l % 60) }
      printf "video: %d of %d pieces, %.1f of %.1f s of show, %.0f fps, %s left\n", n, count, rendered, total,
        rate * fps, left
    }' "${files[@]}" 2>/dev/null
}
progress_said=  # the pieces done when a line was last added (away from a terminal)
show_progress() {
  local text
  text=$(progress_text) || return 0
  if [ -t 2 ]; then
    printf '\rquellbright: %s\033[K' "$text" >&2
    progress_open=1
  elif [ "${text%% pieces*}" != "$progress_said" ]; then
    echo "quellbright: $text" >&2
    progress_said=${text%% pieces*}
  fi
}
# render_pass NAME LOGIN...: the pieces listed in NAME.list on those machines (N/login
# each), into the joblog NAME.joblog. Each piece's output (its own lines, and ssh's or
# rsync's) is kept in NAME-I.err.
render_pass() {
  local name=$1 options=() login remote=0 stopped_at=
  shift
  [ $interrupted -eq 0 ] || return 0
  for login in "$@"; do
    options+=(-S "$login")
    [ "${login#*/}" = : ] || remote=1
  done
  # From another machine, each piece comes back into back/ and is removed there.
  [ $remote -eq 0 ] || options+=(--return "$pieces/back/./piece-{1}.$extension" --cleanup)
  # In a session of its own, so a terminal's Ctrl+C reaches only this script, which stops
  # the pieces as on_signal says.
  setsid parallel "${options[@]}" --wd "$pieces" --colsep ' ' --joblog "$pieces/$name.joblog" \
    --results "$pieces/$name-{1}" --termseq INT,2000,TERM,2000,KILL,25 --halt never "$piece_command" \
    <"$pieces/$name.list" >/dev/null 2>>"$parallel_lines" &
  parallel_pid=$!
  while kill -0 "$parallel_pid" 2>/dev/null; do
    if [ $interrupted -eq 0 ]; then
      show_progress
      stop_late_pieces "$pieces" "$name"
      sleep 0.5 &
      wait $! 2>/dev/null
      continue
    fi
    # Stopping: ask the pieces to finish their files; 3 s on, GNU parallel itself stops
    # what is left, with any that had only just started (its --termseq), and 9 s on
    # whatever of it remains goes, so that a stop never waits on a machine that froze.
    if [ -z "$stopped_at" ]; then
      stopped_at=$SECONDS
      stop_pieces
    fi
    [ $((SECONDS - stopped_at)) -lt 3 ] || kill -TERM "$parallel_pid" 2>/dev/null
    [ $((SECONDS - stopped_at)) -lt 9 ] || kill -KILL -- -"$parallel_pid" 2>/dev/null
    sleep 0.5 &
    wait $! 2>/dev/null
  done
  wait "$parallel_pid"
  local status=$?
  parallel_pid=
  return $status
}

# What each piece's last pass left: piece_host[I] (its machine's login), piece_status[I]
# ("exit S" or "signal N", empty when it never started), piece_file[I] and piece_log[I].
declare -A piece_host piece_status piece_file piece_log
read_pass() {  # NAME
  local i status signal host
  while IFS=$'\t' read -r i status signal host; do
    piece_host[$i]=$host piece_log[$i]=$pieces/$1-$i.err
    piece_status[$i]="exit $status"
    [ "$signal" = 0 ] || piece_status[$i]="signal $signal"
    piece_file[$i]=$pieces/back/piece-$i.$extension
    [ "$host" != : ] || piece_file[$i]=$pieces/piece-$i.$extension
  done < <(awk 'NR == FNR { piece[FNR] = $1; next } FNR > 1 { print piece[$1] "\t" $7 "\t" $8 "\t" $2 }' \
    FS=' ' "$pieces/$1.list" FS='\t' "$pieces/$1.joblog")
}
piece_done() { [ "${piece_status[$1]:-}" = "exit 0" ] && [ -s "${piece_file[$1]}" ]; }
# One line on why piece I failed, where, with the program's last report when it failed,
# else the last line of its ssh, rsync or GNU parallel.
piece_failure() {
  local log=${piece_log[$1]:-$pieces/parallel.log} line where
  where="piece $1 of $count ($(piece_seconds "$1"))"
  case ${piece_status[$1]:-} in
    "") line=$(last_line "$log") where+=" did not start" ;;
    "exit 0") line=$(last_line "$log") where+=" did not come back from" ;;
    *) if [ -e "${log%.err}.late" ]; then
         where+=" ran past its deadline on" line="stopped after $(cat "${log%.err}.late") s"
       elif [ "${piece_status[$1]}" = "exit 255" ] && [ "${piece_host[$1]:-:}" != : ]; then
         # ssh's own status: the connection failed, not the program (which never exits
         # 255); ssh's last line says how.
         line=$(grep -v '^quellbright: ' "$log" | last_line /dev/stdin)
         where+=" lost the connection to" line="ssh exit 255${line:+: $line}"
       else
         line=$(grep '^quellbright: ' "$log" | grep -v '^quellbright: capture: [0-9]' | tail -n 1)
         where+=" failed on" line="${piece_status[$1]}${line:+: ${line#quellbright: }}"
       fi ;;
  esac
  echo "$where${piece_host[$1]:+ $(machine_name "${piece_host[$1]}")}${line:+: $line}"
}

# What a failed run leaves to look into: every piece's full log, and any core dump.
evidence() {
  local cores
  cores=$(find "$pieces" -maxdepth 2 -type f -name 'core*' 2>/dev/null | sort | tr '\n' ' ')
  echo "each piece's lines are kept in $pieces${cores:+, core dumps: ${cores% }}"
}

sshlogins=()
for ((m = 0; m < ${#machine_logins[@]}; m++)); do sshlogins+=("${machine_jobs[m]}/${machine_logins[m]}"); done
render_started=$(date +%s.%N)
render_pass first "${sshlogins[@]}"
read_pass first

# The second pass: what failed or did not come back, on the machines that lost nothing
# (here, when every one did).
declare -A lost  # each machine's failed pieces
: >"$pieces/again.list"
for ((i = 1; i <= count; i++)); do
  [ $interrupted -eq 0 ] || break
  piece_done "$i" && continue
  grep "^$i " "$pieces/first.list" >>"$pieces/again.list"
  machine=${piece_host[$i]:-?}
  [ -n "${lost[$machine]:-}" ] || say "$(piece_failure "$i")"
  lost[$machine]+="$i "
done
if [ -s "$pieces/again.list" ]; then
  again=()
  for ((m = 0; m < ${#machine_logins[@]}; m++)); do
    [ -n "${lost[${machine_logins[m]}]:-}" ] || again+=("${sshlogins[m]}")
  done
  [ ${#again[@]} -gt 0 ] || again=("$here_jobs/:")
  names=
  for sshlogin in "${again[@]}"; do names+="${names:+, }$(machine_name "${sshlogin#*/}")"; done
  say "rendering $(wc -l <"$pieces/again.list") piece(s) again, on $names"
  render_pass again "${again[@]}"
  read_pass again
fi
show_progress
[ $progress_open -eq 0 ] || { echo >&2; progress_open=0; }
[ $interrupted -eq 0 ] || say "stopped: every piece keeps what it has rendered"
# Each pass's joblog numbers the lines of its list; the kept one, the pieces.
if [ "${KEEP_LOG:-}" = 1 ]; then
  cat "$pieces/first.joblog" >"${output%.*}.joblog"
  [ -f "$pieces/again.joblog" ] && awk 'BEGIN { OFS = "\t" } NR == FNR { piece[FNR] = $1; next }
    FNR > 1 { split($0, f, "\t"); $0 = piece[f[1]] substr($0, length(f[1]) + 1); print }' \
    "$pieces/again.list" "$pieces/again.joblog" >>"${output%.*}.joblog"
fi

# The unbroken run of pieces from the first: complete ones, then at most one cut short.
joined=()
cut_short=0
for ((i = 1; i <= count; i++)); do
  if ! piece_done "$i"; then
    [ $interrupted -eq 1 ] || say "$(piece_failure "$i")"
    [ -s "${piece_file[$i]:-}" ] && joined+=("${piece_file[$i]}") && cut_short=1
    break
  fi
  joined+=("${piece_file[$i]}")
done
kept=()  # later pieces that were rendered: they stay beside the video
for ((i = ${#joined[@]} + 1; i <= count; i++)); do
  [ -s "${piece_file[$i]:-}" ] && kept+=("${piece_file[$i]}")
done
if [ ${#joined[@]} -eq 0 ]; then
  [ $interrupted -eq 1 ] || { say "$output: not written; $(evidence)"; exit 1; }
  if [ ${#kept[@]} -gt 0 ]; then
    say "$output: not written: stopped before the first piece had a frame; rendered pieces are kept: ${kept[*]}"
  else
    say "$output: not written: stopped before the first piece had a frame"
    rm -rf "$pieces"
  fi
  exit 4
fi

frames=0
: >"$pieces/concat"
for file in "${joined[@]}"; do
  n=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$file")
  frames=$((frames + n))
  printf "file '%s'\nduration %s\n" "$file" "$(awk -v n="$n" -v fps="$fps" 'BEGIN { printf "%.6f", n / fps }')" \
    >>"$pieces/concat"
done

# The music from where the first frame shows: the capture's first frame is the first at or
# after FROM, and its picture accompanies the step of sound before it.
first=$(awk -v from="$from" -v fps="$fps" 'BEGIN { k = int(from * fps - 1e-6); if (k < from * fps - 1e-6) k++; if (k < 1) k = 1; print k }')
offset=$(awk -v k="$first" -v fps="$fps" 'BEGIN { printf "%.6f", (k - 1) / fps }')
music=$(dirname "$program")/Data/music.mp3
sound=()
[ -f "$music" ] && sound=(-ss "$offset" -i "$music" -map 0:v -map 1:a -af apad -shortest -fflags +shortest
  -max_interleave_delta 100M "${audio[@]}")
[ -f "$music" ] || say "$music: not found; the video has no sound"
# The join writes beside OUTPUT under a name of its own, which becomes OUTPUT only once
# it is finished: OUTPUT is never a file cut short without a word. In a session of its
# own, so a terminal's Ctrl+C reaches only this script; a stop asks it once to finish the
# file with what it has joined (ffmpeg's SIGINT).
partial="${output%.*}.joining-$$.${output##*.}"
setsid ffmpeg -hide_banner -loglevel error -nostdin -y -f concat -safe 0 -i "$pieces/concat" "${sound[@]}" \
  -c:v copy "$partial" 2>"$pieces/join.err" &
join_pid=$! join_stopped=0 signals_before=$signals
while kill -0 "$join_pid" 2>/dev/null; do
  if [ $signals -gt "$signals_before" ] && [ $join_stopped -eq 0 ]; then
    kill -INT "$join_pid" 2>/dev/null
    join_stopped=1
  fi
  wait "$join_pid"  # back early when a signal comes
done
wait "$join_pid"
join_status=$?
# What the file holds, by its own frames (ffprobe, too, beyond the terminal's Ctrl+C).
held=$(setsid ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
  -of csv=p=0 "$partial" 2>/dev/null </dev/null)
# A join that had finished as the stop came is a whole video.
[ $join_status -ne 0 ] || [ "${held:-0}" != "$frames" ] || join_stopped=0
if [ $join_stopped -eq 0 ] && { [ $join_status -ne 0 ] || [ "${held:-0}" != "$frames" ]; }; then
  rm -f "$partial"
  reason=$(last_line "$pieces/join.err")
  say "ffmpeg: could not join the pieces (${held:-0} of $frames frames joined${reason:+: $reason}); they are kept in $pieces"
  exit 1
fi
stretch=$(awk -v o="$offset" -v n="${held:-0}" -v fps="$fps" 'BEGIN { printf "%.1f to %.1f s", o, o + n / fps }')
if [ $join_stopped -eq 1 ]; then
  # Stopped while joining: the pieces stay, whole, as a file of the seconds held.
  if [ "${held:-0}" -gt 0 ] 2>/dev/null && mv -f "$partial" "$output"; then
    say "$output: $stretch, stopped early while joining; the pieces are kept in $pieces"
  else
    rm -f "$partial"
    say "$output: not written: stopped while joining; the pieces are kept in $pieces"
  fi
  exit 4
fi
mv -f "$partial" "$output" || { say "$output: cannot be written (the joined video is $partial)"; exit 1; }

if [ $cut_short -eq 0 ] && [ ${#joined[@]} -eq "$count" ]; then
  rm -rf "$pieces"
  say "$output: $stretch"
  exit 0
fi
rm -f "${joined[@]}"
[ ${#kept[@]} -gt 0 ] && say "later pieces are kept: ${kept[*]}"
if [ $interrupted -eq 1 ]; then
  [ ${#kept[@]} -gt 0 ] || rm -rf "$pieces"
  say "$output: $stretch, stopped early"
  exit 4
fi
say "$output: $stretch only; $(evidence)"
exit 1
