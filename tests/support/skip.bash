# A check that cannot run here for want of a tool or a file, for the test
# scripts (sourced). The reason is printed as "SKIP: …" and goes on the run's
# list of what did not run ($ICHI_SKIPS, which make test sums up in one line);
# under CI=true it is a failure instead: on CI a missing tool is a hole.
#   skip WHY        the whole script: exit 77 (CTest's skipped)
#   skip_part WHY   one part of it; the script goes on
# The list names the test by the script's folder and name (e2e/package.sh).

skip_part() {
  local what
  what="$(basename "$(dirname "$0")")/$(basename "$0")"
  echo "SKIP: $1"
  if [ -n "${ICHI_SKIPS:-}" ]; then printf 'missing\t%s\t%s\n' "$what" "$1" >>"$ICHI_SKIPS"; fi
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $what: a check skipped under CI=true"
    exit 1
  fi
}

skip() {
  skip_part "$1"
  exit 77
}
