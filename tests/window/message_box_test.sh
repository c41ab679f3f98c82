#!/usr/bin/env bash
# The quit question in the real program's window under Xvfb: a bare X server without a window
# manager or X core fonts, where the system's own message boxes cannot open. Alt+F4 asks; the
# game draws the question in its window and keeps running; Escape answers no and the box goes;
# Alt+F4 and Enter end the program. Screenshots go to the folder given as the third argument.
set -euo pipefail
game=$1
demo=$2
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"

alive() { kill -0 "$pid" 2>/dev/null; }
# How many pixels of the window's picture have exactly this colour.
count() { convert "$shots/$1.png" +transparent "$2" -alpha extract -format '%[fx:round(mean*w*h)]' info:; }
frame="#A8B4CC"  # the box's frame
lit="#4A70B8"    # its lit button

"$game" "$demo" >"$work/game.log" 2>&1 &
pid=$!
id=$(game_window "$pid") || fail "no window"
wait_for_title "$id" || fail "no title"
new_game "$id"
answer_names "$id" || fail "the name dialog"
sleep 1
# Without a window manager the keys go to the window under the pointer; its corner is no button.
xdotool mousemove --window "$id" 5 5
shot before
[ "$(count before "$frame")" -eq 0 ] || fail "the box's frame colour is in the game's own picture"

xdotool key alt+F4
sleep 1
alive || fail "Alt+F4 ended the game without asking"
shot asked
[ "$(count asked "$frame")" -gt 500 ] || fail "no box in the window after Alt+F4"
[ "$(count asked "$lit")" -gt 500 ] || fail "no lit button in the box"
convert "$shots/before.png" -crop 160x60+320+270 "$work/before-centre.png"
convert "$shots/asked.png" -crop 160x60+320+270 "$work/asked-centre.png"
changed=$(compare -metric AE "$work/before-centre.png" "$work/asked-centre.png" null: 2>&1 || true)
[ "${changed%%.*}" -gt 4800 ] || fail "the centre of the window hardly changed ($changed pixels)"

# The box blocks on events: the program hardly uses the processor while it waits.
used=$(cpu_in_two_seconds)
[ "$used" -lt "$(getconf CLK_TCK)" ] || fail "the program used $used clock ticks in 2 seconds under the box"
echo "processor under the box: $used ticks in 2 seconds"

xdotool key Escape
sleep 1
alive || fail "Escape ended the game"
shot answered-no
[ "$(count answered-no "$frame")" -eq 0 ] || fail "the box stayed after Escape"

xdotool key alt+F4
sleep 1
shot asked-again
[ "$(count asked-again "$frame")" -gt 500 ] || fail "no box after the second Alt+F4"
xdotool key Return
for _ in $(seq 50); do alive || break; sleep 0.1; done
alive && fail "Enter on はい did not end the game"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
if grep -q "answered no" "$work/game.log"; then fail "a box was answered without being shown"; fi
echo "1 passed, 0 failed"
