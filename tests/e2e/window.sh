#!/usr/bin/env bash
# The real program on its own X server, looked at as a pupil sees it after
# start-up: the green ground, the grey road, the three markers with the red
# road ends drawn across them, the graph panel with its grid. Then 初期画面 is
# clicked (what the user set stays set) and 終了 ends the program at once with
# exit status 0.
#   usage: window.sh PROGRAM
set -euo pipefail

prog=${1:?usage: window.sh PROGRAM}
name=window budget=18
. "$(dirname "$0")/lib/xsession.bash"
start_x

# want WHAT X Y COLOUR
want() {
  local seen
  seen=$(colour "$2" "$3")
  [ "$seen" = "$4" ] || fail "$1 at ($2, $3) is $seen, not $4"
}

# dark X Y W H: how many pixels of the window rectangle are near black.
dark() {
  local n=0 y r g b
  for ((y = $2; y < $2 + $4; ++y)); do
    while read -r r g b; do
      [ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] && n=$((n + 1))
    done < <(od -An -tu1 -w3 -v -j $(( ((WIN_Y + y) * SCREEN_W + WIN_X + $1) * 3 )) -N $(( $3 * 3 )) "$work/shot.rgb")
  done
  echo "$n"
}

start_program "$prog"

# The window by its caption; up once the panel's 4000 m grid line shows.
until xdotool search --name 'by Rivelo' >"$work/wid" 2>/dev/null; do
  in_time
  alive
  sleep 0.1
done
while :; do
  in_time
  shot
  [ "$(colour 710 90)" = "#008000" ] && [ "$(colour 600 150)" = "#FFFFC0" ] && break
  sleep 0.1
done
sleep 0.2
shot

eval "$(xdotool getwindowgeometry --shell "$(head -n1 "$work/wid")")"
[ "$X,$Y" = "$WIN_X,$WIN_Y" ] || fail "window at ($X, $Y), not ($WIN_X, $WIN_Y)"
[ "${WIDTH}x$HEIGHT" = "942x605" ] || fail "window is ${WIDTH}x$HEIGHT, not 942x605"
[ "$(xdotool getwindowname "$(head -n1 "$work/wid")")" = "３.１次関数 (by Rivelo)" ] || fail "wrong caption"

check_start_picture() {
  want "$1: ground" 150 80 "#008000"
  want "$1: ground right of the panel" 939 300 "#008000"
  want "$1: road" 230 300 "#E0E0E0"
  want "$1: road, bus lane" 385 300 "#E0E0E0"
  want "$1: walker A" 249 75 "#00FFFF"
  want "$1: walker B" 305 75 "#FFFF00"
  want "$1: bus" 364 475 "#FF8000"
  want "$1: park end across A" 249 88 "#FF0000"
  want "$1: park end across B" 305 88 "#FF0000"
  want "$1: station end across the bus" 364 488 "#FF0000"
  want "$1: park lawn" 244 36 "#00C000"
  want "$1: station" 212 570 "#FFC080"
  want "$1: panel" 505 440 "#FFFFC0"
  want "$1: 4000 m grid line" 710 90 "#008000"
  want "$1: 30 min grid line" 630 300 "#008000"
  want "$1: time axis" 700 490 "#008000"
  want "$1: 初期画面" 70 92 "#80FF80"
  want "$1: Ａさん (auto)" 20 172 "#FFFF80"
  want "$1: 次" 148 388 "#FFC080"
}
check_start_picture "start-up"
[ "$(dark 412 378 56 28)" -gt 30 ] || fail "no 1000 at the distance axis"
[ "$(dark 96 424 17 17)" -lt 4 ] || fail "グラフ is ticked at start-up"

# Tick グラフ, then reset: the box stays ticked, the picture is the same.
click 104 432
sleep 0.3
shot
[ "$(dark 96 424 17 17)" -ge 6 ] || fail "グラフ did not take the tick"
click 104 80
sleep 0.4
kill -0 "$prog_pid" 2>/dev/null || fail "初期画面 ended the program"
shot
check_start_picture "after 初期画面"
[ "$(dark 96 424 17 17)" -ge 6 ] || fail "初期画面 cleared グラフ"

# 終了: the program is gone at once, with status 0.
click 884 584
wait_exit 3
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after 終了"
[ "$exit_ms" -lt 2000 ] || fail "ended ${exit_ms} ms after 終了"
echo "window.sh: ok (ended ${exit_ms} ms after 終了, ${SECONDS} s in all)"
