# run_evidence.sh — sourced by the scripts that run the program for a result
# (flash_report.sh, contact_sheet.sh), so that a run that fails leaves what tells why:
#
#   source tools/run_evidence.sh
#   run_kept FOLDER COMMAND...  # runs COMMAND in FOLDER (made empty first), its stdout and
#                               # stderr whole in FOLDER/run.log, core dumps allowed; its status
#   evidence FOLDER STATUS      # "exit status 134 (SIGABRT); the log: F/run.log; a core dump: F/core"
#
# The program finds its content beside itself, so it may run in any folder; running it in
# a folder of its own puts a core dump there (when the kernel writes cores to the working
# directory) and keeps runs apart.

run_kept() {
  local folder=$1
  shift
  rm -rf "$folder"
  mkdir -p "$folder"
  # (The group keeps the shell's own "Aborted (core dumped)" off the caller's stderr.)
  { (cd "$folder" && ulimit -c unlimited 2>/dev/null; exec "$@") >"$folder/run.log" 2>&1; } 2>/dev/null
}

evidence() {
  local folder=$1 status=$2 how core pattern
  how="exit status $status"
  [ "$status" -gt 128 ] && how+=" (SIG$(kill -l $((status - 128)) 2>/dev/null || echo "NAL $((status - 128))"))"
  core=$(find "$folder" -maxdepth 1 -name 'core*' -type f -print -quit 2>/dev/null)
  pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || echo core)
  if [ -n "$core" ]; then
    core="a core dump: $core"
  elif [[ $pattern == \|* ]]; then
    core="a core dump, if any, went to ${pattern%% *} (coredumpctl lists them)"
  else
    core="no core dump"
  fi
  echo "$how; the log: $folder/run.log; $core"
}
