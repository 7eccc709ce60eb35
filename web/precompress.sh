#!/usr/bin/env bash
# Writes FILE.gz and FILE.br beside each FILE, for a server that sends a browser the
# compressed copy it asks for (Content-Encoding) instead of compressing every request.
# Brotli's quality 9: 11 saves another 3 % of the package in four times the time.
# Use: bash web/precompress.sh FILE...
set -euo pipefail
for file in "$@"; do
  gzip -9 -n -c "$file" >"$file.gz"
  brotli -q 9 -f -o "$file.br" "$file"
done
