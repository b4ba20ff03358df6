#!/usr/bin/env bash
# The one line that make test ends with: what did not run, and why, from the
# list the tests wrote as they skipped (tests/support/skip.*):
#   tools/skips.sh LIST
# Each line of LIST: kind (missing: a tool or file this machine lacks, which
# fails under CI=true; driver: a thing a browser engine or its driver cannot
# do; version: a recorded picture another version of an engine cannot be
# held to), the test, the reason, separated by tabs.
set -euo pipefail

list=${1:?usage: tools/skips.sh LIST}
if [ -f "$list" ]; then sort -u "$list"; fi | awk -F'\t' '
  # Each test once, with its reasons after it.
  function add(kind, test, why) {
    n[kind]++
    if (!((kind, test) in at)) { at[kind, test] = ++tests[kind]; name[kind, tests[kind]] = test }
    i = at[kind, test]
    text[kind, i] = (reasons[kind, i]++ ? text[kind, i] "; " : "") why
  }
  function list(kind,   s, i) {
    if (!n[kind]) return "none"
    for (i = 1; i <= tests[kind]; i++) s = s (i > 1 ? "; " : "") name[kind, i] " (" text[kind, i] ")"
    return n[kind] ": " s
  }
  NF >= 3 { add($1 == "missing" || $1 == "version" ? $1 : "driver", $2, $3) }
  END {
    printf "Not run for want of a tool or file: %s. Not run because a browser or its driver cannot do it: %s.%s\n",
      list("missing"), list("driver"), n["version"] ? " Not compared with what was recorded: " list("version") "." : ""
  }'
