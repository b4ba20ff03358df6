#!/usr/bin/env bash
# Installs what the web tests drive Chromium with (puppeteer-core, pinned by
# tests/web/package-lock.json) into a folder of the build:
#   tools/webtest-setup.sh DIR [PAGE]     ->  DIR/node_modules
# With PAGE given and missing (a build without the web page), there is
# nothing to test: it exits 77, which CTest reports as skipped.
# Runs `npm ci` only when the lock file changed since the last install; npm's
# cache stays in DIR too.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/webtest-setup.sh DIR [PAGE]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/skip.bash"
if [ $# -eq 2 ] && [ ! -f "$2" ]; then
  skip "no page at $2; build it with make web"
fi
dir=$1
mkdir -p "$dir"

for tool in node npm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "tools/webtest-setup.sh: $tool not found (Debian packages: nodejs npm)" >&2; exit 1; }
done

stamp=$dir/node_modules/.ichi-lock
if [ -f "$stamp" ] && cmp -s "$stamp" "$root/tests/web/package-lock.json" && [ -d "$dir/node_modules/puppeteer-core" ]; then
  exit 0
fi
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$dir/"
# No post-install scripts: puppeteer-core downloads no browser; Debian's
# chromium is the one driven.
(cd "$dir" && npm_config_cache="$dir/.npm-cache" npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
cp "$root/tests/web/package-lock.json" "$stamp"
