#!/usr/bin/env bash
# Every GLSL source the show compiles, through the Khronos reference compiler
# (glslangValidator): shader_check.sh CASE BUILD_FOLDER WORK_FOLDER.
#   sources          plays one frame a second of the whole show, and, at the same time, a
#                    stretch with -antialias:4 paused (Space, Period) and with the F1
#                    display shown, both with QUELLBRIGHT_SHADER_DUMP=WORK/sources and the GL
#                    error guard on; each run must exit 0 with no GL message.
#   desktop_form     each source as the native build compiles it (#version 330 core)
#   es_form          each source as the browser build compiles it (#version 300 es)
#   linked_pairs     each linked vertex and fragment pair, in both forms, with -l
#   uniform_minimums each ES stage declares at most the uniform vectors OpenGL ES 3.0
#                    promises on every GPU: 256 vertex, 224 fragment
# A case fails on any error or warning, printing the source's name and the message.
set -euo pipefail
case_name=$1
build=$(realpath "$2")
work=$3
sources="$work/sources"

fail() {
  echo "shader_check.$case_name: $*" >&2
  exit 1
}

command -v glslangValidator >/dev/null || fail "glslangValidator is not installed (glslang-tools)"

# Runs glslangValidator with the arguments; fails the case on a non-zero status or any
# error or warning it prints.
validate() {
  local output status=0
  output=$(glslangValidator "$@" 2>&1) || status=$?
  if [ $status -ne 0 ] || grep -qiE '^(error|warning)' <<<"$output"; then
    echo "glslangValidator $*:" >&2
    echo "$output" >&2
    return 1
  fi
}

# Each source of one form (".vert" and ".frag" names without ".es", or ".es.vert" and
# ".es.frag"), one a line.
forms() {
  find "$sources" -name "*$1.vert" -o -name "*$1.frag" | sort
}

# The uniform vectors a preprocessed stage declares, counted as an ES 3.0 driver may
# store them: a scalar or vector (or each element of an array of them) a vector, a
# matrix one vector a column; samplers none. A declaration it cannot read fails.
uniform_vectors() {
  glslangValidator -E "$1" | tr '\n' ' ' | tr ';' '\n' | awk '
    function rows(type) {
      if (type ~ /^sampler/) return 0
      if (type ~ /^mat2/) return 2
      if (type ~ /^mat3/) return 3
      if (type ~ /^mat4/) return 4
      if (type ~ /^(float|int|uint|bool|vec[234]|ivec[234]|uvec[234]|bvec[234])$/) return 1
      return -1
    }
    /(^|[^A-Za-z0-9_])uniform[ \t]/ {
      sub(/.*(^|[^A-Za-z0-9_])uniform[ \t]+/, "")
      sub(/^(highp|mediump|lowp)[ \t]+/, "")
      split($0, words, /[ \t]+/)
      type = words[1]
      per = rows(type)
      if (per < 0) { print "unreadable uniform declaration: uniform " $0 > "/dev/stderr"; bad = 1; next }
      rest = substr($0, length(type) + 1)
      n = split(rest, names, ",")
      for (i = 1; i <= n; i++) {
        count = 1
        if (match(names[i], /\[[0-9]+\]/)) count = substr(names[i], RSTART + 1, RLENGTH - 2) + 0
        total += per * count
      }
    }
    END { if (bad) exit 1; print total + 0 }'
}

case $case_name in
  sources)
    rm -rf "$work"
    mkdir -p "$sources"
    cd "$build"
    export SDL_VIDEODRIVER=offscreen QUELLBRIGHT_GL_DEBUG=1 QUELLBRIGHT_SHADER_DUMP="$sources" LP_NUM_THREADS=2
    small=(-width:320 -height:240 -automation)
    # Frames count from the first loading frame; the show's first frame comes after about
    # fifty of them, so from frame 70 on it is under way. F1 shows the display at 70, Space
    # pauses at 71, Period steps one frame twice, F1 hides the display while paused and
    # Space resumes: the player takes one injected key a pass of its loop, and a paused run
    # reaches the next frame only by Period.
    ./quellbright "${small[@]}" -constantframetime:1 2>"$work/whole-show.log" &
    whole=$!
    ./quellbright "${small[@]}" -constantframetime:0.5 -antialias:4 -inject:f170,space71,period71,period72,f173,space73 \
      -quitafterframe:76 2>"$work/paused.log" || fail "the -antialias:4 paused run exited with status $?"
    wait $whole || fail "the whole show exited with status $?"
    for log in "$work"/*.log; do
      if grep -h "OpenGL" "$log" >&2; then fail "$(basename "$log" .log): the GL error guard spoke"; fi
    done
    [ -s "$sources/programs.txt" ] || fail "no program was linked: nothing in $sources"
    echo "$(forms "" | wc -l) sources, $(wc -l <"$sources/programs.txt") programs"
    ;;
  desktop_form | es_form)
    form=""
    [ "$case_name" = es_form ] && form=.es
    failures=0
    for source in $(forms "$form"); do validate "$source" || failures=$((failures + 1)); done
    [ -n "$(forms "$form")" ] || fail "no sources in $sources"
    [ $failures -eq 0 ] || fail "$failures sources do not pass"
    ;;
  linked_pairs)
    failures=0
    while read -r vertex fragment; do
      for form in "" .es; do
        validate -l "$sources/$vertex$form.vert" "$sources/$fragment$form.frag" || failures=$((failures + 1))
      done
    done <"$sources/programs.txt"
    [ $failures -eq 0 ] || fail "$failures linked pairs do not pass"
    ;;
  uniform_minimums)
    failures=0
    for source in $(forms .es); do
      limit=224
      [[ $source == *.vert ]] && limit=256
      vectors=$(uniform_vectors "$source") || fail "$source: its uniforms cannot be counted"
      if [ "$vectors" -gt $limit ]; then
        echo "$source declares $vectors uniform vectors, over the $limit OpenGL ES 3.0 promises" >&2
        failures=$((failures + 1))
      fi
    done
    [ $failures -eq 0 ] || fail "$failures stages declare too many uniform vectors"
    ;;
  *)
    fail "no such case"
    ;;
esac
