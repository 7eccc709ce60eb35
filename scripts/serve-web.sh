#!/usr/bin/env bash
# Serves the browser build on 127.0.0.1 until Ctrl+C. A static server is all it needs: the
# build uses no threads, so no cross-origin isolation headers are required. Each file goes
# out as its brotli or gzip copy (the build writes them) when the browser accepts one.
# Use: bash scripts/serve-web.sh WEB_BUILD PORT
set -euo pipefail
dir=$1
port=$2
echo "Quellbright in the browser: http://127.0.0.1:$port/ (Ctrl+C stops serving)"
exec python3 "$(dirname "$0")/serve_web.py" "$dir" "$port"
