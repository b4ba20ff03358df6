# Shared by the end-to-end scripts: an X server of their own with no window
# manager (so the window's client area lies exactly where the program puts
# it, at (33, 89)), the program on it, screenshots read pixel by pixel, and
# clicks. The sourcing script sets `name` and `budget` (seconds) first.

for tool in Xvfb xdotool import od; do
  command -v "$tool" >/dev/null || { echo "$name: $tool is missing" >&2; exit 1; }
done

# In a sanitizer build the leak check at exit leaves out the leaks of the
# system libraries listed in lib/lsan.supp.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

work=$(mktemp -d)
xvfb_pid=
prog_pid=
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

deadline=$((SECONDS + budget))
fail() {
  echo "FAIL: $*" >&2
  local keep="${TMPDIR:-/tmp}/$name-last-shot.rgb"
  if [ -f "$work/shot.rgb" ] && cp "$work/shot.rgb" "$keep" 2>/dev/null; then
    echo "  last screenshot (raw RGB, 1280x1024): $keep" >&2
  fi
  exit 1
}
in_time() { [ "$SECONDS" -lt "$deadline" ] || fail "out of time"; }

readonly WIN_X=33 WIN_Y=89   # the window's client area on the screen
readonly SCREEN_W=1280

# start_x: a free display of our own; sets DISPLAY. Another X server
# ending at the same moment on the same number can take the new server's
# socket with it (many tests start and stop servers at once), so the display
# is only taken once a client gets through; otherwise another server starts.
start_x() {
  local try
  for try in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    while [ ! -s "$work/display" ]; do
      in_time
      kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
      sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$work/display")"
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  fail "no client could reach the X server on $DISPLAY: $(cat "$work/xvfb.log")"
}

# start_program PROGRAM: runs it in the background; sets prog_pid.
start_program() {
  "$1" >"$work/prog.log" 2>&1 &
  prog_pid=$!
}

# alive: the program still runs (fails the test if it ended).
alive() { kill -0 "$prog_pid" 2>/dev/null || fail "the program ended: $(cat "$work/prog.log")"; }

shot() { import -window root -depth 8 "rgb:$work/shot.rgb"; }

# pixel X Y: "R G B" of screen pixel (X, Y) in the last shot.
pixel() { od -An -tu1 -j $(( ($2 * SCREEN_W + $1) * 3 )) -N3 "$work/shot.rgb"; }

# colour X Y: "#RRGGBB" of window pixel (X, Y) in the last shot.
colour() {
  local r g b
  read -r r g b <<<"$(pixel $((WIN_X + $1)) $((WIN_Y + $2)))"
  printf '#%02X%02X%02X' "$r" "$g" "$b"
}

# count WX WY W H TEST: how many pixels of a window rectangle in the last
# shot pass `TEST R G B`.
count() {
  local n=0 y r g b
  for ((y = $2; y < $2 + $4; ++y)); do
    while read -r r g b; do
      "$5" "$r" "$g" "$b" && n=$((n + 1))
    done < <(od -An -tu1 -w3 -v -j $(( ((WIN_Y + y) * SCREEN_W + WIN_X + $1) * 3 )) -N $(( $3 * 3 )) "$work/shot.rgb")
  done
  echo "$n"
}

# ink PX PY / paper PX PY: graph point (PX, PY) of the panel, whose drawing
# area starts at window (410, 50), is near black / not, in the last shot.
ink() {
  local r g b
  read -r r g b <<<"$(pixel $((WIN_X + 410 + $1)) $((WIN_Y + 50 + $2)))"
  [ "$r" -lt 64 ] && [ "$g" -lt 64 ] && [ "$b" -lt 64 ] || { why="no graph line at ($1, $2)"; return 1; }
}
paper() { ! ink "$1" "$2" || { why="graph line still at ($1, $2)"; return 1; }; }

# click X Y: a left click at window coordinates. The pointer leaves
# afterwards: a synchronous move to where it already is would wait in vain.
# It does not wait for the program: follow it with wait_for on what the
# click must change.
click() {
  xdotool mousemove --sync $((WIN_X + $1)) $((WIN_Y + $2)) click 1 mousemove --sync 1 1
}

# wait_for WHAT CHECK [ARGS...]: takes screenshots until `CHECK ARGS...`
# succeeds on one, for at most WAIT_LIMIT seconds (and within the budget);
# fails with WHAT and the check's last complaint (CHECK may set `why`).
WAIT_LIMIT=${WAIT_LIMIT:-15}
wait_for() {
  local what=$1 limit=$((SECONDS + WAIT_LIMIT))
  shift
  while :; do
    why=
    shot
    "$@" && return 0
    [ -z "$prog_pid" ] || kill -0 "$prog_pid" 2>/dev/null || fail "$what: the program ended: $(cat "$work/prog.log")"
    [ "$SECONDS" -lt "$limit" ] || fail "$what: not seen within ${WAIT_LIMIT} s${why:+ ($why)}"
    in_time
    sleep 0.05
  done
}

# region WX WY W H: a checksum of a window rectangle in the last shot, to
# see that something there changed.
region() {
  local y
  for ((y = $2; y < $2 + $4; ++y)); do
    od -An -tu1 -v -j $(( ((WIN_Y + y) * SCREEN_W + WIN_X + $1) * 3 )) -N $(( $3 * 3 )) "$work/shot.rgb"
  done | cksum
}

# wait_exit SECONDS: waits for the program to end; sets exit_status and
# exit_ms (how long it took), fails if it runs on past SECONDS.
wait_exit() {
  local t0 limit=$((SECONDS + $1))
  t0=$(date +%s%N)
  while kill -0 "$prog_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$limit" ] || fail "the program still runs $1 s later"
    sleep 0.05
  done
  exit_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  exit_status=0
  wait "$prog_pid" || exit_status=$?
  prog_pid=
}
