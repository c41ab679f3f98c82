#!/usr/bin/env bash
# The real program plays the warehouse lock's puzzles under Xvfb as a player does, with keys and
# clicks, leaving screenshots in the folder given as the third argument: the riddle spelt かぎ on
# its grid, the ten-second choice with its countdown, the key picked from the item window, the
# target on the lock, the lighthouse pointed at on the harbour chart. A short main script calls the
# demo's lock scenes and shows the office when every answer came back as given.
set -euo pipefail
game=$1
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
cp -r "$2" "$work/game"
demo="$work/game"
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"
fail() { echo "FAIL: $*"; cat "$work/puzzles.log" 2>/dev/null || true; exit 1; }
shot() { import -window "$id" "$shots/$1.png"; }
# "r g b" of a pixel of a screenshot (or of another picture).
pixel() { convert "$1" -crop "1x1+$2+$3" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info:; }
key() { xdotool key --window "$id" "$@"; sleep 0.5; }
click() { xdotool mousemove --window "$id" "$1" "$2" click 1; sleep 0.5; }

iconv -f UTF-8 -t CP932 > "$demo/scenario/mainScript.adv" <<'ADV'
<WINDOW NAME=語り>
<SCRIPT SRC=lock.adv>
<IF COND="chart == 3">
<IF COND="TIMER_SELECT == 1">
<IF COND="K == 1">
<IMG SRC=..\bg\office.png>
<END>
<END>
<END>
解けた。<KEYWAIT>
<EXIT TYPE=GAME>
ADV

start_game "$work/puzzles.log" puzzles
answer_names "$id" || exit 1
xdotool mousemove --window "$id" 10 10
# The waits pass with Enter; at the choice Enter alone takes nothing (no option is lit yet).
for _ in $(seq 8); do key Return; done
shot lock-choice
key Down Down Return  # the second option: look at the lock
sleep 1
shot riddle
read -r r g b < <(pixel "$shots/riddle.png" 100 110)
[ "$r" -gt 200 ] && [ "$g" -gt 190 ] || fail "no riddle panel ($r $g $b)"
click 624 242  # か
click 272 286  # ぎ
shot riddle-typed
click 617 480  # 決定
sleep 0.5
key Return     # the lock opens
sleep 0.5
key Return     # footsteps
sleep 1
shot timer
read -r r g b < <(pixel "$shots/timer.png" 160 440)
[ "$r" -gt 150 ] && [ "$g" -lt 110 ] || fail "the first choice is not lit ($r $g $b)"
key Down
shot timer-second
key Return     # 鍵を開けて中へ
sleep 0.5
key Return
sleep 1
shot items
read -r r1 g1 b1 < <(pixel "$shots/items.png" 634 121)
key Right      # the key
shot items-key
read -r r2 g2 b2 < <(pixel "$shots/items.png" 740 121)
read -r r3 g3 b3 < <(pixel "$shots/items-key.png" 740 121)
[ "$r3" -gt 200 ] && [ "$r2" -lt 200 ] || fail "the cursor did not move onto the key ($r2 $g2 $b2 -> $r3 $g3 $b3)"
key Return
sleep 0.3
key Return     # the lock comes off; the target follows
sleep 0.4
shot target
sleep 1.5
key Return
sleep 1
xdotool mousemove --window "$id" 615 230
sleep 0.5
shot chart
read -r r g b < <(pixel "$shots/chart.png" 617 232)
[ "$r" -gt 150 ] && [ "$g" -lt 100 ] || fail "no chart cursor at the pointer ($r $g $b)"
click 615 230  # the lighthouse
sleep 0.5
key Return
sleep 1
shot solved
read -r r g b < <(pixel "$shots/solved.png" 100 100)
read -r er eg eb < <(pixel "$demo/bg/office.png" 100 100)
[ "$r $g $b" = "$er $eg $eb" ] || fail "the answers did not all come back (the screen shows $r $g $b, not the office)"
kill -0 "$pid" 2>/dev/null || fail "the game ended early"
echo "1 passed, 0 failed"
