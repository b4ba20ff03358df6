#!/usr/bin/env bash
# Builds the page a second time from a copy of the sources in another folder,
# with another time zone, locale and umask, and checks that the bytes are
# those of PAGE:
#   tools/web-repro.sh PAGE
# A path, a date or an order that leaked into the page makes the two differ.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: tools/web-repro.sh PAGE" >&2
  exit 2
fi
page=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/support/skip.bash"
[ -f "$page" ] || skip "no page at $1; build it with make web"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ichi-repro.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# The sources as they stand (tracked and new files, not the build folders),
# in a folder of another name and depth.
src=$tmp/another/copy/of-the-sources
mkdir -p "$src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard -- . ':!docs' |
    tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$src"
else
  mkdir -p "$src/tools"
  cp -R "$root/core" "$root/web" "$src/"
  cp "$root/tools/web.sh" "$src/tools/"
fi
(
  umask 077
  cd "$tmp"
  TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 LANG=C.UTF-8 "$src/tools/web.sh" "$tmp/out" >"$tmp/build.log" 2>&1
) || { cat "$tmp/build.log" >&2; echo "tools/web-repro.sh: the second build failed" >&2; exit 1; }

if cmp -s "$page" "$tmp/out/ichijikansu.html"; then
  echo "the page builds to the same $(stat -c %s "$page") bytes from another folder"
  exit 0
fi
echo "tools/web-repro.sh: a build from another folder differs from $page:" >&2
cmp "$page" "$tmp/out/ichijikansu.html" >&2 || true
exit 1
