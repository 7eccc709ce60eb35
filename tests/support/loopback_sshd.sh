#!/usr/bin/env bash
# Another "machine" on this one, for the tests and benchmarks that spread work over ssh: an
# sshd of our own on 127.0.0.1, in a mount namespace of its own, so what runs through it
# sees this machine's files but for what SETUP changes there (a tmpfs over the output
# folder gives it a disk of its own, as another machine has).
#
#   tests/support/loopback_sshd.sh FOLDER NAME [SETUP]
#
# makes the keys in FOLDER (once, for every machine there), starts /usr/sbin/sshd on a
# free port with SETUP (shell commands) run in its namespace first, adds `Host NAME` to
# FOLDER/ssh_config (reach it with `ssh -F FOLDER/ssh_config NAME`, or GNU parallel with
# PARALLEL_SSH="ssh -F FOLDER/ssh_config"), prints "ready" once a login works, and stays
# until SIGTERM or SIGINT, when it stops the sshd by its pid and exits. The sanitizers'
# variables and LD_PRELOAD pass through, so a sanitized program runs there as here.
# When it cannot start the sshd it says why in one line on stderr and exits 1. It needs
# root (the namespace) and openssh-server; it touches no system sshd or its files.
set -uo pipefail
source "$(dirname "$0")/deadline.sh"

say() { echo "loopback_sshd: $*" >&2; }
[ $# -ge 2 ] || { say "usage: loopback_sshd.sh FOLDER NAME [SETUP]"; exit 2; }
folder=$(realpath -- "$1") name=$2 setup=${3:-}
sshd=/usr/sbin/sshd  # sshd must be started by its full path
[ -x "$sshd" ] || { say "$sshd: not installed (Debian's openssh-server: scripts/install-deps.sh)"; exit 1; }
unshare -m true 2>/dev/null || { say "unshare -m: cannot make a mount namespace (it needs root)"; exit 1; }

# Several machines may start in one folder at once: one makes the keys, and each adds its
# lines to ssh_config, while holding the folder's lock.
exec 9>"$folder/lock"
flock 9
for key in host client; do
  [ -f "$folder/$key-key" ] || ssh-keygen -q -t ed25519 -N '' -C "loopback $key" -f "$folder/$key-key" ||
    { say "ssh-keygen: cannot make $folder/$key-key"; exit 1; }
done
cp "$folder/client-key.pub" "$folder/authorized_keys"
flock -u 9
passed="LD_PRELOAD ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS"

# A port no socket listens on now (the listening ones, in hexadecimal, from /proc).
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    awk -v p="$(printf '%04X' "$port")" '$4 == "0A" && $2 ~ ":" p "$" { found = 1 } END { exit !found }' \
      /proc/net/tcp /proc/net/tcp6 || { echo "$port"; return; }
  done
}

pid=
trap '[ -z "$pid" ] || { kill "$pid"; wait "$pid"; }; exit 0' TERM INT
for _ in 1 2 3 4 5; do
  port=$(free_port)
  cat >"$folder/$name.sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $folder/host-key
AuthorizedKeysFile $folder/authorized_keys
PidFile none
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AcceptEnv $passed
EOF
  # sshd keeps its privilege separation folder in /run/sshd: a tmpfs of the namespace's own.
  unshare -m sh -c "mount -t tmpfs -o mode=755 tmpfs /run && mkdir /run/sshd && $setup${setup:+ && }
    exec $sshd -D -e -f '$folder/$name.sshd_config'" 2>"$folder/$name.log" 9>&- &
  pid=$!
  # Until it says it listens, or ends (its port taken, or worse).
  listening_or_gone() { ! kill -0 "$pid" 2>/dev/null || grep -q "Server listening" "$folder/$name.log"; }
  if ! wait_for "sshd to listen on 127.0.0.1:$port" 30 listening_or_gone; then
    kill "$pid"
    wait "$pid"
    exit 1
  fi
  kill -0 "$pid" 2>/dev/null && break
  wait "$pid"
  pid=
  grep -q "Address already in use" "$folder/$name.log" && continue
  say "sshd did not start: $(tail -n 1 "$folder/$name.log")"
  exit 1
done
[ -n "$pid" ] || { say "sshd found no free port in 5 tries: $(tail -n 1 "$folder/$name.log")"; exit 1; }

flock 9
cat >>"$folder/ssh_config" <<EOF
Host $name
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $folder/client-key
  IdentitiesOnly yes
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
  SendEnv $passed
EOF
flock -u 9
if ! error=$(ssh -F "$folder/ssh_config" "$name" true 2>&1); then
  say "ssh $name: cannot log in: ${error:-no reason given}"
  kill "$pid"
  wait "$pid"
  exit 1
fi
echo ready
wait "$pid"
