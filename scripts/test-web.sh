#!/usr/bin/env bash
# The browser build's tests: its effect compilers under node, then the page in headless
# Chromium (Debian's, from PATH) driven by playwright-core, which downloads no browser of its own.
# Use: bash scripts/test-web.sh WEB_BUILD NATIVE_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
node web/test/compilers_test.mjs "$1"
(cd web/test && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node web/test/browser_test.mjs "$1" "$2"
