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
# advance_until NAME X Y CONDITION: passes waits with Enter until the pixel (X, Y) meets the
# condition (shell arithmetic on r, g and b), then leaves the screenshot NAME; fails after 15.
advance_until() {
  for _ in $(seq 15); do
    shot "$1"
    read -r r g b < <(pixel "$shots/$1.png" "$2" "$3")
    if (( $4 )); then return 0; fi
    key Return
    sleep 0.5
  done
  fail "no $1 ($r $g $b)"
}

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
# The lock opens, footsteps; then the choice with its first option lit.
advance_until timer 160 280 'r > 150 && g < 110'
key Down
shot timer-second
key Return     # 鍵を開けて中へ
# The item window: the first place's frame in the cursor's amber.
advance_until items 586 140 'r > 200 && g > 120 && b < 100'
key Right      # the key
shot items-key
read -r r2 g2 b2 < <(pixel "$shots/items.png" 692 140)
read -r r3 g3 b3 < <(pixel "$shots/items-key.png" 692 140)
[ "$r3" -gt 200 ] && [ "$r2" -lt 200 ] || fail "the cursor did not move onto the key ($r2 $g2 $b2 -> $r3 $g3 $b3)"
# The lock comes off; the target's frame settles on the lock (its left bar, half white).
advance_until target 333 200 'r > 110 && b > 110'
# The chart's paper.
advance_until chart-open 680 80 'r > 90 && g > 60 && b < 60'
xdotool mousemove --window "$id" 615 230
sleep 0.5
shot chart
read -r r g b < <(pixel "$shots/chart.png" 617 232)
[ "$r" -gt 150 ] && [ "$g" -lt 100 ] || fail "no chart cursor at the pointer ($r $g $b)"
click 615 230  # the lighthouse
# The main script shows the office when V, TIMER_SELECT and K came back as given.
read -r er eg eb < <(pixel "$demo/bg/office.png" 100 100)
advance_until solved 100 100 "r == $er && g == $eg && b == $eb"
kill -0 "$pid" 2>/dev/null || fail "the game ended early"
echo "1 passed, 0 failed"
