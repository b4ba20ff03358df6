#!/usr/bin/env bash
# Web figures beside the desktop ones:  bench/web.sh BUILD_DIR [ENGINE...]
# (chromium, firefox, webkit; all three by default).
# Needs BUILD_DIR/web/ichijikansu.html (make web); installs the tests'
# puppeteer-core into BUILD_DIR/web-tests if it is not there yet.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: bench/web.sh BUILD_DIR [ENGINE...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
html=$build/web/ichijikansu.html
[ -f "$html" ] || { echo "bench/web.sh: $html missing; build it with make web" >&2; exit 1; }
"$root/tools/webtest-setup.sh" "$build/web-tests"
ICHI_NODE_MODULES=$build/web-tests/node_modules exec node "$root/bench/web.mjs" "$html" "$@"
