#!/usr/bin/env bash
# docs/index.html is the built page kept in the repository, for teachers to
# download and for a project page served from docs/:
#   tools/docs-page.sh copy PAGE    copies PAGE (make web's output) to docs/index.html
#   tools/docs-page.sh check PAGE   fails when docs/index.html is not PAGE byte for byte
set -euo pipefail

if [ $# -ne 2 ] || { [ "$1" != copy ] && [ "$1" != check ]; }; then
  echo "usage: tools/docs-page.sh copy|check PAGE" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
page=$2
kept=$root/docs/index.html
if [ ! -f "$page" ]; then
  if [ "$1" = check ]; then
    . "$root/tests/support/skip.bash"
    skip "no page at $page; build it with make web"
  fi
  echo "tools/docs-page.sh: no page at $page; build it with make web" >&2
  exit 1
fi

if [ "$1" = copy ]; then
  cp "$page" "$kept.tmp"
  mv "$kept.tmp" "$kept"
  echo "docs/index.html: $(($(stat -c %s "$kept") / 1024)) KB"
  exit 0
fi

if [ ! -f "$kept" ]; then
  echo "docs/index.html is missing; make docs puts the built page there" >&2
  exit 1
fi
if ! cmp -s "$page" "$kept"; then
  echo "docs/index.html is not the page make web builds from these sources" >&2
  echo "  kept:  $(sha256sum "$kept" | cut -c1-16)…  $(stat -c %s "$kept") bytes" >&2
  echo "  built: $(sha256sum "$page" | cut -c1-16)…  $(stat -c %s "$page") bytes" >&2
  echo "make docs copies the built page there; commit it with the change that made it differ" >&2
  exit 1
fi
echo "docs/index.html is the built page ($(stat -c %s "$kept") bytes)"
