#!/usr/bin/env bash
# The one line that make test ends with: what did not run, and why, from the
# list the tests wrote as they skipped (tests/support/skip.*):
#   tools/skips.sh LIST
# Each line of LIST: kind (missing: a tool or file this machine lacks, which
# fails under CI=true; driver: a thing a browser engine or its driver cannot
# do), the test, the reason, separated by tabs.
set -euo pipefail

list=${1:?usage: tools/skips.sh LIST}
if [ -f "$list" ]; then sort -u "$list"; fi | awk -F'\t' '
  function join(a, n,   s, i) { s = ""; for (i = 1; i <= n; i++) s = s (i > 1 ? "; " : "") a[i]; return s }
  $1 == "missing" { m[++nm] = $2 ": " $3; next }
  NF >= 3 { d[++nd] = $2 ": " $3 }
  END {
    printf "Not run for want of a tool or file: %s. Not run because a browser or its driver cannot do it: %s.\n",
      nm ? nm " (" join(m, nm) ")" : "none", nd ? nd " (" join(d, nd) ")" : "none"
  }'
