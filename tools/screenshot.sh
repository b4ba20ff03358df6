#!/usr/bin/env bash
# The README's picture, taken from the real program: on an X server of its
# own, グラフ is ticked and 自動 Ａさん runs to its last minute at the
# speed the program starts with; the window's client area is then saved.
#   tools/screenshot.sh PROGRAM OUT.png     (make screenshot: docs/screenshot.png)
set -euo pipefail

prog=${1:?usage: tools/screenshot.sh PROGRAM OUT.png}
out=${2:?usage: tools/screenshot.sh PROGRAM OUT.png}
name=screenshot budget=60
. "$(dirname "$0")/../tests/e2e/lib/xsession.bash"
command -v convert >/dev/null || fail "convert (ImageMagick) is missing"
start_x

# Window pixel (X, Y) has COLOUR / is near black.
is() { [ "$(colour "$1" "$2")" = "$3" ] || { why="($1, $2) is $(colour "$1" "$2"), not $3"; false; }; }
black() {
  local r g b
  read -r r g b <<<"$(pixel $((WIN_X + $1)) $((WIN_Y + $2)))"
  [ "$r" -lt 64 ] && [ "$g" -lt 64 ] && [ "$b" -lt 64 ] || { why="($1, $2) is not black"; false; }
}
ticks() {
  local n=0 y r g b
  for ((y = 424; y < 441; ++y)); do
    while read -r r g b; do
      [ "$r" -lt 80 ] && [ "$g" -lt 80 ] && [ "$b" -lt 80 ] && n=$((n + 1))
    done < <(od -An -tu1 -w3 -v -j $(( ((WIN_Y + y) * SCREEN_W + WIN_X + 96) * 3 )) -N 51 "$work/shot.rgb")
  done
  [ "$n" -ge 6 ] || { why="グラフ shows no tick"; false; }
}
# The same picture twice in a row: nothing is being drawn any more.
last_sum=
still() {
  local sum
  sum=$(region 0 0 942 605)
  [ "$sum" = "$last_sum" ] && return 0
  last_sum=$sum
  why="the window still changes"
  false
}

start_program "$prog"
wait_for "start-up" is 710 90 "#008000"      # the panel's 4000 m grid line
click 104 432                                # グラフ (sen)
wait_for "グラフ" ticks
click 48 160                                 # Ａさん (automatic)
# A's line ends at the station, panel point (470, 440), window (880, 490).
WAIT_LIMIT=30 wait_for "the end of Ａさん's run" black 876 486
wait_for "a still window" still

mkdir -p "$(dirname "$out")"
# No time stamps in the file, so that the same picture gives the same bytes.
convert -size ${SCREEN_W}x1024 -depth 8 "rgb:$work/shot.rgb" \
  -crop 942x605+$WIN_X+$WIN_Y +repage -strip "PNG24:$out"
echo "screenshot.sh: wrote $out (942 x 605)"
