#!/usr/bin/env bash
# Serves the browser build on 127.0.0.1 until Ctrl+C. A static server is all it needs: the
# build uses no threads, so no cross-origin isolation headers are required.
# `announce PORT` says the address first, before the build, or in one line that the port
# is taken (status 1); `serve WEB_BUILD PORT` then serves, saying the same line should
# another program have taken the port meanwhile.
# Use: bash scripts/serve-web.sh announce PORT; bash scripts/serve-web.sh serve WEB_BUILD PORT
set -euo pipefail
mode=$1

# Binds the port (and, serving, serves WEB_BUILD on it); one line when it cannot.
listen() {
  python3 - "$@" <<'PY'
import functools, http.server, sys
port, directory = int(sys.argv[1]), (sys.argv[2] if len(sys.argv) > 2 else None)
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=directory)
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    sys.exit(f"serve-web: port {port} on 127.0.0.1: {error.strerror} (choose another with WEB_PORT=N)")
if directory is None:
    sys.exit(0)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
}

case $mode in
  announce)
    listen "$2"
    echo "Quellbright in the browser: http://127.0.0.1:$2/ (served once it is built; Ctrl+C stops serving)"
    ;;
  serve)
    listen "$3" "$2"
    ;;
  *)
    echo "serve-web.sh: $mode: not announce or serve" >&2
    exit 2
    ;;
esac
