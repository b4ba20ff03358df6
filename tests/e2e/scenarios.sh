#!/usr/bin/env bash
# The real program under its own X server, used as a pupil would: tick グラフ,
# set the speed to 10, run walker B, the bus and A with B automatically, step
# A with the bus by hand with 次, and quit with 終了 in the middle of that run.
# Every run's lines are checked on screenshots, pixel by pixel.
#   usage: scenarios.sh PROGRAM
set -euo pipefail

prog=${1:?usage: scenarios.sh PROGRAM}
name=scenarios budget=55
. "$(dirname "$0")/lib/xsession.bash"
start_x

readonly PANEL_X=443 PANEL_Y=139     # graph panel's drawing area: window (410, 50)

# ink X Y: graph point (X, Y) of the panel is black in the last shot.
ink() {
  local r g b
  read -r r g b <<<"$(pixel $((PANEL_X + $1)) $((PANEL_Y + $2)))"
  [ "$r" -lt 64 ] && [ "$g" -lt 64 ] && [ "$b" -lt 64 ]
}
want_ink() { for p in "$@"; do ink $p || fail "$what: no graph line at ($p)"; done; }
want_paper() { for p in "$@"; do ! ink $p || fail "$what: unexpected ink at ($p)"; done; }

# until_ink X Y: waits (bounded) until graph point (X, Y) turns black.
until_ink() {
  local limit=$((SECONDS + 15))
  while :; do
    shot
    ink "$1" "$2" && return 0
    kill -0 "$prog_pid" 2>/dev/null || fail "$what: the program ended during the run"
    [ "$SECONDS" -lt "$limit" ] || fail "$what: the run never reached ($1 $2)"
    in_time
    sleep 0.1
  done
}

start_program "$prog"

# Up when the empty grid shows: its 4000 m line at y = 40, green.
what="start-up"
while :; do
  in_time
  alive
  shot
  [ "$(pixel $((PANEL_X + 300)) $((PANEL_Y + 40)) | xargs)" = "0 128 0" ] && break
  sleep 0.1
done

click 104 432                  # グラフ (sen)
click 512 583                  # into the speed box
xdotool key ctrl+a
xdotool type --delay 30 10
sleep 0.2

# run NAME X Y DONE_X DONE_Y: clicks the scenario button at window (X, Y) and
# waits for the point its last minute draws.
run() {
  what=$1
  local started=$SECONDS
  click "$2" "$3"
  until_ink "$4" "$5"
  sleep 0.3
  shot
  # 81 minutes at 100 ms would take over 8 s; at 10 ms about one.
  [ $((SECONDS - started)) -lt 8 ] || fail "$what took $((SECONDS - started)) s: the speed box was not read as 10"
}

# Walker B alone: waits ten minutes, then one straight line to (385, 437.5).
run "b1" 48 200 383 434
want_ink "120 40" "150 85" "252 238" "320 340" "380 430"
want_paper "150 100" "252 218" "120 60" "400 440"

# The bus: up, stop at the park, down, stop at the station, up.
run "bus1" 48 240 466 56
want_ink "120 240" "170 40" "175 40" "195 40" "215 40" "270 240" "320 440" "345 440" "420 240" "470 40"
want_paper "195 60" "345 420" "252 238" "150 85"   # 20 px off the stops; B's line is gone

# A and B together: two lines crossing at minute 30.
run "ab1" 56 284 466 436
want_ink "110 80" "170 140" "270 240" "370 340" "150 85" "320 340" "220 190"
want_paper "195 40" "420 240" "270 200"            # the bus's line is gone

# A and the bus, by hand: minutes 0 and 1 show, then each 次 one more minute.
# 次 is live from the moment a minute shows (the wait before it enabled it),
# so each press follows the sight of the minute before.
what="abus2"
click 160 332
until_ink 75 45
sleep 0.3
shot
want_ink "70 40" "70 440" "74 44" "73 428"
want_paper "85 55" "85 380" "220 190"
for m in 1 2 3 4; do
  until_ink $((70 + 5 * m)) $((40 + 5 * m))
  click 172 376                # 次 (tugihe)
done
until_ink 95 65
sleep 0.3
shot
want_ink "85 55" "85 380" "94 64" "94 344"         # up to minute 5
want_paper "101 71" "101 316" "110 80"              # and no further

# Quit from inside the waiting manual run: the program ends at once, status 0.
what="quit"
click 884 584                  # 終了
wait_exit 10
[ "$exit_status" -eq 0 ] || fail "the program ended with status $exit_status"
echo "scenarios.sh: all good in $SECONDS s"
