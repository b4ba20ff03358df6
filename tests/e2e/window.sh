#!/usr/bin/env bash
# The real program on its own X server, looked at as a pupil sees it after
# start-up: the green ground, the grey road, the three markers with the red
# road ends drawn across them, the graph panel with its grid. Then a manual
# run of A is stepped to minute 8 and 初期画面 is clicked in its step wait:
# the graph is cleared and A goes back to the park, グラフ stays ticked, and
# the run goes on from minute 6. 終了 ends the program at once with exit
# status 0.
#   usage: window.sh PROGRAM
set -euo pipefail

prog=${1:?usage: window.sh PROGRAM}
name=window budget=40
. "$(dirname "$0")/lib/xsession.bash"
start_x

# is WHAT X Y COLOUR: window pixel (X, Y) has COLOUR in the last shot;
# otherwise sets `why` and fails (for wait_for).
is() {
  local seen
  seen=$(colour "$2" "$3")
  [ "$seen" = "$4" ] || { why="$1 at ($2, $3) is $seen, not $4"; return 1; }
}
# isnt WHAT X Y COLOUR: the opposite.
isnt() {
  [ "$(colour "$2" "$3")" != "$4" ] || { why="$1 at ($2, $3) is still $4"; return 1; }
}

# dark X Y W H: how many pixels of the window rectangle are near black.
near_black() { [ "$1" -lt 80 ] && [ "$2" -lt 80 ] && [ "$3" -lt 80 ]; }
dark() { count "$1" "$2" "$3" "$4" near_black; }

start_program "$prog"

# The window by its caption.
until xdotool search --name 'by Rivelo' >"$work/wid" 2>/dev/null; do
  in_time
  alive
  sleep 0.1
done
wid=$(head -n1 "$work/wid")

# The parts of the start picture that no run of A changes.
still_parts() {
  is "ground" 150 80 "#008000" &&
  is "ground right of the panel" 939 300 "#008000" &&
  is "road" 230 300 "#E0E0E0" &&
  is "road, bus lane" 385 300 "#E0E0E0" &&
  is "walker B" 305 75 "#FFFF00" &&
  is "bus" 364 475 "#FF8000" &&
  is "park end across B" 305 88 "#FF0000" &&
  is "station end across the bus" 364 488 "#FF0000" &&
  is "park lawn" 244 36 "#00C000" &&
  is "station" 212 570 "#FFC080" &&
  is "panel" 505 440 "#FFFFC0" &&
  is "4000 m grid line" 710 90 "#008000" &&
  is "30 min grid line" 630 300 "#008000" &&
  is "time axis" 700 490 "#008000" &&
  is "初期画面" 70 92 "#80FF80" &&
  is "Ａさん (auto)" 20 172 "#FFFF80" &&
  is "次" 148 388 "#FFC080"
}
start_picture() {
  still_parts &&
  is "walker A" 249 75 "#00FFFF" &&
  is "park end across A" 249 88 "#FF0000" &&
  { [ "$(dark 412 378 56 28)" -gt 30 ] || { why="no 1000 at the distance axis"; false; }; }
}
wait_for "the start picture" start_picture
[ "$(dark 96 424 17 17)" -lt 4 ] || fail "グラフ is ticked at start-up"

eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$X,$Y" = "$WIN_X,$WIN_Y" ] || fail "window at ($X, $Y), not ($WIN_X, $WIN_Y)"
[ "${WIDTH}x$HEIGHT" = "942x605" ] || fail "window is ${WIDTH}x$HEIGHT, not 942x605"
[ "$(xdotool getwindowname "$wid")" = "３.１次関数 (by Rivelo)" ] || fail "wrong caption"

graph_ticked() { [ "$(dark 96 424 17 17)" -ge 6 ] || { why="the box shows no tick"; false; }; }
click 104 432                  # グラフ (sen)
wait_for "グラフ takes the tick" graph_ticked

# A's manual run: minutes 0 and 1 show, then each 次 one more minute. A's
# marker is a 50 px circle at top 5m + 64; its middle column is x = 249.
at_minute() { ink $((70 + 5 * $1)) $((40 + 5 * $1)); }
click 152 160                  # Ａさん (manual)
wait_for "minute 1 of Ａさん (manual)" at_minute 1
for m in 2 3 4 5 6 7 8; do
  click 172 376                # 次 (tugihe)
  wait_for "minute $m after 次" at_minute $m
done
a_at_minute_8() {
  at_minute 8 && ink 80 50 && ink 90 60 &&
  is "walker A at top 104" 249 150 "#00FFFF" && isnt "walker A at top 104" 249 100 "#00FFFF"
}
wait_for "A at minute 8" a_at_minute_8

# 初期画面 in the step wait: the graph is cleared and the markers parked;
# the run then draws minute 6 (A at top 94, a segment from minute 8's point
# to minute 6's) and waits for 次 again. The box stays ticked.
after_reset() {
  paper 80 50 && paper 90 60 && ink 105 75 &&
  is "walker A at top 94" 249 100 "#00FFFF" && isnt "walker A at top 94" 249 150 "#00FFFF" &&
  still_parts && graph_ticked
}
click 104 80                   # 初期画面 (syoki)
wait_for "初期画面 during the run" after_reset
alive

# 終了: the program is gone at once, with status 0.
click 884 584
wait_exit 3
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after 終了: $(tail -n 30 "$work/prog.log")"
[ "$exit_ms" -lt 2000 ] || fail "ended ${exit_ms} ms after 終了"
echo "window.sh: ok (ended ${exit_ms} ms after 終了, ${SECONDS} s in all)"
