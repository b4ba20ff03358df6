#!/usr/bin/env bash
# The real program under its own X server, used as a pupil would: tick グラフ,
# run A at the speed the box starts with, set the speed to 10, run walker B,
# the bus and A with B automatically, step A with the bus by hand with 次, and
# quit with 終了 in the middle of that run. Every run's lines are checked on
# screenshots, pixel by pixel, and its time on the real clock.
#   usage: scenarios.sh PROGRAM
set -euo pipefail

prog=${1:?usage: scenarios.sh PROGRAM}
name=scenarios budget=70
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
all_ink() { for p in "$@"; do ink $p || { why="no graph line at ($p)"; return 1; }; done; }

# until_ink X Y...: waits (bounded) until graph points (X, Y)... are black.
until_ink() { wait_for "$what" all_ink "$@"; }

# ticked X Y / unticked X Y: the 17 x 17 check box at window (X, Y) shows
# a tick (dark pixels) / none.
dark_in_box() {
  local n=0 y r g b
  for ((y = $2; y < $2 + 17; ++y)); do
    while read -r r g b; do
      [ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] && n=$((n + 1))
    done < <(od -An -tu1 -w3 -v -j $(( ((WIN_Y + y) * SCREEN_W + WIN_X + $1) * 3 )) -N 51 "$work/shot.rgb")
  done
  echo "$n"
}
ticked() { [ "$(dark_in_box "$1" "$2")" -ge 6 ] || { why="no tick in the box at ($1, $2)"; false; }; }
unticked() { [ "$(dark_in_box "$1" "$2")" -lt 4 ] || { why="the box at ($1, $2) is still ticked"; false; }; }

# settled CHECK: clicks the check box 値 (atai2, which changes nothing drawn
# before the next minute) and waits until it shows CHECK (ticked or
# unticked): the program has then handled every event sent before, so a
# minute that the run should not have drawn would be on the screen.
settled() {
  click 168 496
  wait_for "$what: 値 takes the click" "$1" 160 488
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
wait_for "グラフ takes the tick" ticked 96 424

# run NAME X Y DONE_X DONE_Y SHORTEST LONGEST: clicks the scenario button at
# window (X, Y), waits for the point its last minute draws, and checks the
# run's time in ms from both sides: never shorter than its pauses on the
# real clock, nor longer than its speed allows.
run() {
  what=$1
  local t0 ms
  t0=$(date +%s%N)
  click "$2" "$3"
  until_ink "$4 $5"
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  [ "$ms" -ge "$6" ] || fail "$what took $ms ms, less than its pauses ($6 ms): the clock runs fast"
  [ "$ms" -le "$7" ] || fail "$what took $ms ms, more than $7 ms: the speed box was not read as it shows"
}

# Ａさん at the speed the box starts with: 81 pauses of 100 ms, about 8 s.
run "a1" 48 160 466 436 8000 12000
want_ink "170 140" "370 340"

# The program reads the keys before the next click, so the first run
# already finds 10 in the speed box; its duration shows that it did.
click 512 583                  # into the speed box
xdotool key ctrl+a
xdotool type --delay 30 10

# 81 minutes at 100 ms would take over 8 s; at 10 ms about one.
# Walker B alone: waits ten minutes, then one straight line to (385, 437.5).
run "b1" 48 200 383 434 630 8000
want_ink "120 40" "150 85" "252 238" "320 340" "380 430"
want_paper "150 100" "252 218" "120 60" "400 440"

# The bus: up, stop at the park, down, stop at the station, up.
run "bus1" 48 240 466 56 800 8000
want_ink "120 240" "170 40" "175 40" "195 40" "215 40" "270 240" "320 440" "345 440" "420 240" "470 40"
want_paper "195 60" "345 420" "252 238" "150 85"   # 20 px off the stops; B's line is gone

# A and B together: two lines crossing at minute 30.
run "ab1" 56 284 466 436 800 8000
want_ink "110 80" "170 140" "270 240" "370 340" "150 85" "320 340" "220 190"
want_paper "195 40" "420 240" "270 200"            # the bus's line is gone

# A and the bus, by hand: minutes 0 and 1 show, then each 次 one more minute.
# 次 is live from the moment a minute shows (the wait before it enabled it),
# so each press follows the sight of the minute before.
what="abus2"
click 160 332
until_ink "75 45" "73 428"
settled ticked
want_ink "70 40" "70 440" "74 44" "73 428"
want_paper "85 55" "85 380" "220 190"
for m in 1 2 3 4; do
  until_ink "$((70 + 5 * m)) $((40 + 5 * m))"
  click 172 376                # 次 (tugihe)
done
until_ink "95 65" "94 344"
settled unticked
want_ink "85 55" "85 380" "94 64" "94 344"         # up to minute 5
want_paper "101 71" "101 316" "110 80"              # and no further

# Quit from inside the waiting manual run: the program ends at once, status 0.
what="quit"
click 884 584                  # 終了
wait_exit 10
[ "$exit_status" -eq 0 ] || fail "the program ended with status $exit_status: $(tail -n 30 "$work/prog.log")"
echo "scenarios.sh: all good in $SECONDS s"
