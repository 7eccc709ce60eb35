# shellcheck shell=bash
# video_machines.sh — the machines scripts/video.sh renders on: which of SSHLOGIN's can,
# and how many pieces at once each runs, with how many rasteriser threads a process.
#
# Sourced by scripts/video.sh, which defines say, shell_word and last_line. Its
# `choose_machines LIST PROGRAM FOLDER` (LIST as SSHLOGIN, FOLDER for its notes) fills,
# machine by machine, machine_logins (the login as GNU parallel takes it, ":" for this
# machine), machine_jobs and machine_threads, and sets here_jobs and here_threads, this
# machine's, whether or not it is among them. Every other machine is checked once, all at
# the same time, through GNU parallel's own ssh (PARALLEL_SSH, ~/.ssh/config); one that
# cannot be reached or lacks what a piece needs is named on stderr and left out, and when
# none is left this machine renders alone. Returns 2 for a bad value. It sends and
# renders nothing.

# Half as many processes as threads drew the show fastest (docs/perf.md). A process holds
# about 600 MB; more than memory holds would evict the very code it runs.
default_jobs() {  # THREADS MEMORY_KB
  local half=$(($1 / 2)) by_memory=$(($2 / (600 * 1024)))
  local jobs=$((half < by_memory ? half : by_memory))
  echo $((jobs > 0 ? jobs : 1))
}
threads_each() { echo $((($1 + $2 - 1) / $2)); }  # THREADS JOBS
whole_number() { [[ $1 =~ ^[1-9][0-9]*$ ]]; }

# What a machine says of itself, a fact a line: "threads N", "memory KB", "rsync",
# "ffmpeg", and "program" or "program-fails REASON" when PROGRAM is there.
probe_command() {
  local p
  p=$(shell_word "$1")
  echo "echo threads \$(nproc)
awk '/^MemAvailable:/ { print \"memory\", \$2 }' /proc/meminfo
command -v rsync >/dev/null && echo rsync
command -v ffmpeg >/dev/null && echo ffmpeg
if [ -x $p ]; then
  if error=\$($p -help 2>&1 >/dev/null); then echo program; else echo \"program-fails \$(echo \"\$error\" | head -n 1)\"; fi
fi"
}

# Why a machine, by what it said (FACTS, its ssh's lines in FACTS.err), cannot render
# PROGRAM; nothing when it can.
unfit_reason() {
  local facts=$1 program=$2
  if ! grep -q '^threads [0-9]' "$facts"; then
    local line
    line=$(last_line "$facts.err")
    echo "cannot be reached${line:+ ($line)}"
  elif ! grep -qx rsync "$facts"; then
    echo "rsync is not installed there (it sends the pieces back)"
  elif ! grep -qx ffmpeg "$facts"; then
    echo "ffmpeg is not installed there (each piece encodes with it)"
  elif grep -q '^program-fails ' "$facts"; then
    echo "$program does not run there: $(sed -n 's/^program-fails //p' "$facts")"
  elif ! grep -qx program "$facts"; then
    echo "$program is not there"
  elif ! grep -qx "round trip" "$facts.trip-back" 2>/dev/null; then
    local line
    line=$(last_line "$facts.trip.err")
    echo "a file sent there does not come back${line:+ ($line)}"
  fi
}

# A small file out to LOGIN and back, as a piece goes and comes back (the same ssh and
# rsync, through GNU parallel's --transferfile and --return into FOLDER/back/): a machine
# that can be reached but cannot return pieces is found before any is sent. The file
# comes back as FOLDER/machine-I.trip-back (where the machine shares FOLDER, --cleanup
# removes the one sent); what went wrong is in FOLDER/machine-I.trip.err.
round_trip() {  # LOGIN FOLDER I
  local name=machine-$3.trip
  echo "round trip" >"$2/$name"
  (cd "$2" && timeout 60 parallel -S "1/$1" --wd "$2" --transferfile {} --return "$2/back/./{}-back" --cleanup \
    "cp {} {}-back" ::: "$name") >/dev/null 2>"$2/$name.err"
  mv "$2/back/$name-back" "$2/$name-back" 2>/dev/null
}

choose_machines() {
  local list=$1 program=$2 folder=$3 entry count login i reason jobs threads memory remote=0
  local logins=() counts=()
  here_jobs=
  machine_logins=() machine_jobs=() machine_threads=()
  for variable in JOBS THREADS; do
    [ -z "${!variable:-}" ] || whole_number "${!variable}" ||
      { say "$variable=${!variable}: not a whole number above 0"; return 2; }
  done
  IFS=, read -ra entries <<<"$list"
  for entry in "${entries[@]}"; do
    [ -n "$entry" ] || continue
    count='' login=$entry
    [[ $entry =~ ^([0-9]+)/(.+)$ ]] && count=${BASH_REMATCH[1]} login=${BASH_REMATCH[2]}
    [ -z "$count" ] || whole_number "$count" || { say "SSHLOGIN: $entry: not N/LOGIN with N above 0"; return 2; }
    # A machine named twice is one machine: its counts add up (GNU parallel would keep one).
    for ((i = 0; i < ${#logins[@]}; i++)); do
      [ "${logins[i]}" = "$login" ] || continue
      if [ -n "$count" ] && [ -n "${counts[i]}" ]; then
        counts[i]=$((counts[i] + count))
        say "SSHLOGIN: $(machine_name "$login") is named twice: it runs ${counts[i]} pieces at once, the sum"
      else
        say "SSHLOGIN: $(machine_name "$login") is named twice: it runs ${counts[i]:-its default} pieces at once, as first named"
      fi
      count=merged
    done
    [ "$count" != merged ] || continue
    logins+=("$login") counts+=("$count")
    [ "$login" = : ] || remote=1
  done
  for ((i = 0; i < ${#logins[@]}; i++)); do [ "${logins[i]}" != : ] || here_jobs=${counts[i]}; done
  here_jobs=${here_jobs:-${JOBS:-$(default_jobs "$(nproc)" "$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)")}}
  here_threads=${THREADS:-$(threads_each "$(nproc)" "$here_jobs")}

  if [ $remote -eq 1 ] && ! command -v rsync >/dev/null; then
    say "rsync: not installed here, and pieces come back from other machines with it; only this machine renders (install it: scripts/install-deps.sh)"
    logins=() counts=()
  fi
  for ((i = 0; i < ${#logins[@]}; i++)); do
    [ "${logins[i]}" = : ] && continue
    {
      timeout 60 parallel --nonall -S "${logins[i]}" "$(probe_command "$program")" >"$folder/machine-$i" \
        2>"$folder/machine-$i.err" || [ $? -ne 124 ] || echo "no answer in 60 s" >>"$folder/machine-$i.err"
      round_trip "${logins[i]}" "$folder" "$i"
    } &
  done
  wait

  for ((i = 0; i < ${#logins[@]}; i++)); do
    if [ "${logins[i]}" = : ]; then
      machine_logins+=(:) machine_jobs+=("$here_jobs") machine_threads+=("$here_threads")
      continue
    fi
    reason=$(unfit_reason "$folder/machine-$i" "$program")
    if [ -n "$reason" ]; then
      say "${logins[i]}: not used: $reason"
      continue
    fi
    threads=$(sed -n 's/^threads //p' "$folder/machine-$i")
    memory=$(sed -n 's/^memory //p' "$folder/machine-$i")
    jobs=${counts[i]:-$(default_jobs "$threads" "${memory:-0}")}
    machine_logins+=("${logins[i]}") machine_jobs+=("$jobs") machine_threads+=("$(threads_each "$threads" "$jobs")")
  done
  if [ ${#machine_logins[@]} -eq 0 ]; then
    [ ${#logins[@]} -eq 0 ] || say "SSHLOGIN: none of its machines can render; this one renders alone"
    machine_logins=(:) machine_jobs=("$here_jobs") machine_threads=("$here_threads")
  fi
}
