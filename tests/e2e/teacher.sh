#!/usr/bin/env bash
# The teacher's keys on the real program under its own X server: a manual
# run of A is stepped on with PageDown and back with PageUp; Ctrl+C puts the
# graph on the clipboard, read back with xclip as a PNG of twice the panel's
# pixels showing the line as far as it went, and offered as SVG too; P holds
# an automatic run with 「一時停止中」 beside the clock, P again lets it end
# (that nothing moves while held is checked on a virtual clock, tst_teacher).
#   usage: teacher.sh PROGRAM
set -euo pipefail

prog=${1:?usage: teacher.sh PROGRAM}
name=teacher budget=60
. "$(dirname "$0")/../support/skip.bash"
command -v xclip >/dev/null || skip "xclip not installed; the clipboard is not read back"
command -v convert >/dev/null || skip "ImageMagick not installed; the clipboard's PNG is not read"
. "$(dirname "$0")/lib/xsession.bash"
start_x
start_program "$prog"

at_minute() { ink $((70 + 5 * $1)) $((40 + 5 * $1)); }
only_to() { at_minute "$1" && paper $((70 + 5 * ($1 + 1))) $((40 + 5 * ($1 + 1))); }

is_yellow() { [ "$1" -gt 200 ] && [ "$2" -gt 200 ] && [ "$3" -lt 80 ]; }
yellow() { count "$1" "$2" "$3" "$4" is_yellow; }
paused_shown() { [ "$(yellow 862 8 78 33)" -gt 40 ] || { why="no 「一時停止中」 beside the clock"; false; }; }
not_paused() { [ "$(yellow 862 8 78 33)" -eq 0 ] || { why="「一時停止中」 still shown"; false; }; }

# 次 enabled: its caption in black (disabled, it is grey). A manual minute
# shows for its pause before its step wait begins, and only then does
# PageUp go back.
near_black() { [ "$1" -lt 80 ] && [ "$2" -lt 80 ] && [ "$3" -lt 80 ]; }
next_on() { [ "$(count 146 362 53 29 near_black)" -gt 10 ] || { why="次 is not enabled"; false; }; }
waiting_at() { only_to "$1" && next_on; }

panel_up() { [ "$(colour 505 440)" = "#FFFFC0" ] || { why="no panel yet"; false; }; }
wait_for "the window" panel_up
not_paused || fail "$why at start-up"

# Keys go to the window under the pointer (no window manager here).
# Not --sync: a move to where the pointer already is would wait in vain;
# the server takes the move before the keys all the same.
keys() { xdotool mousemove $((WIN_X + 700)) $((WIN_Y + 300)) key --delay 30 "$@"; }

click 104 432                  # グラフ
click 152 160                  # Ａさん (manual)
wait_for "minute 1" waiting_at 1
for m in 2 3 4 5; do
  keys Next
  wait_for "minute $m after PageDown" waiting_at $m
done
keys Prior
wait_for "back at minute 4 after PageUp" waiting_at 4
keys Next
wait_for "minute 5 again" waiting_at 5

# The clipboard: a PNG at twice the panel's 525 x 509, A's line to minute 5.
keys ctrl+c
png=$work/copy.png
copied() {
  xclip -selection clipboard -t image/png -o >"$png" 2>/dev/null && [ -s "$png" ] || { why="no PNG on the clipboard"; return 1; }
}
wait_for "the copy on the clipboard" copied
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the clipboard's PNG is not a PNG"
size=$(convert "$png" -format '%wx%h' info:)
[ "$size" = 1050x1018 ] || fail "the copy is $size, not 1050x1018"
at() { convert "$png" -format "%[hex:u.p{$1,$2}]" info: | cut -c1-6; }
# Minute 5 (95, 65) on the line, minute 6 (100, 70) past its end, doubled.
[ "$(at 191 131)" = 000000 ] || fail "the copy has no line at minute 5: $(at 191 131)"
[ "$(at 201 141)" = FFFFC0 ] || fail "the copy has a line past minute 5: $(at 201 141)"
xclip -selection clipboard -t TARGETS -o | grep -qx 'image/svg+xml' || fail "no SVG offered"

# P holds the automatic run; P again lets it go on to its end.
keys Escape
click 48 160                   # Ａさん (auto)
wait_for "the automatic run under way" at_minute 3
keys p
wait_for "「一時停止中」" paused_shown
keys p
wait_for "the run at its end" at_minute 80
not_paused || fail "$why after P again"
alive
echo "teacher.sh: ok (${SECONDS} s)"
