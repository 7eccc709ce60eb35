#!/usr/bin/env bash
# Serves the browser build on 127.0.0.1 until Ctrl+C. A static server is all it needs: the
# build uses no threads, so no cross-origin isolation headers are required. Each file goes
# out as its brotli or gzip copy (the build writes them) when the browser accepts one.
# `announce PORT` says the address first, before the build, or in one line that the port
# is taken (status 1); `serve WEB_BUILD PORT` then serves, saying the same line should
# another program have taken the port meanwhile.
# Use: bash scripts/serve-web.sh announce PORT; bash scripts/serve-web.sh serve WEB_BUILD PORT
set -euo pipefail
mode=$1
server="$(dirname "$0")/serve_web.py"

case $mode in
  announce)
    python3 "$server" --check "$2"
    echo "Quellbright in the browser: http://127.0.0.1:$2/ (served once it is built; Ctrl+C stops serving)"
    ;;
  serve)
    exec python3 "$server" "$2" "$3"
    ;;
  *)
    echo "serve-web.sh: $mode: not announce or serve" >&2
    exit 2
    ;;
esac
