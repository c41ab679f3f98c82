#!/usr/bin/env bash
# The real program plays the demo's warehouse investigation under Xvfb as a player does, leaving
# screenshots in the folder given as the third argument: the command bar, a verb hovered, an
# area framed after the move, the next area by the keys, the keyword panels with the kana
# keyboard, and the ship's name typed as kana through the window; the game then shows a white
# picture that only a found name leads to. The investigation is cut from the demo's warehouse
# scene into a game of its own, so that it starts at once.
set -euo pipefail
game=$1
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
cp -r "$2" "$work/game"
demo="$work/game"
rm -rf "$demo/save"  # the names and panels of earlier plays
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"

iconv -f CP932 -t UTF-8 "$demo/scenario/warehouse.adv" |
  awk '/倉庫の中を調べる/{p=1} p{print} /倉庫の謎解き/{exit}' >"$work/main.adv"
[ -s "$work/main.adv" ] || { echo "FAIL: no investigation in the warehouse scene"; exit 1; }
printf '<IF COND="found == 1">\r\n<IMG SRC=..\\bg\\found.png>\r\n<END>\r\n終わり。<KEYWAIT>\r\n' >>"$work/main.adv"
iconv -f UTF-8 -t CP932 "$work/main.adv" >"$demo/scenario/mainScript.adv"
convert -size 800x600 xc:white "$demo/bg/found.png"

# "r g b" of a pixel of a screenshot.
pixel() { convert "$shots/$1.png" -crop "1x1+$2+$3" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info:; }
# Whether the command bar shows with entry $1 lit (the amber edge of its frame).
bar_on() {
  shot probe
  read -r r g b < <(pixel probe 701 $((60 + 76 * $1)))
  [ "$r" -gt 200 ] && [ "$g" -gt 150 ] && [ "$b" -lt 140 ]
}
# Clicks where the pointer stands until the bar shows entry $1 (the waits pass).
until_bar() {
  for _ in $(seq 1 40); do
    bar_on "$1" && return 0
    xdotool click 1
    sleep 0.4
  done
  fail "no command bar on entry $1"
}
click_at() { xdotool mousemove --window "$id" "$1" "$2" click 1; }

start_game "$work/game.log" investigation
answer_names "$id"
sleep 1
xdotool mousemove --window "$id" 400 300
until_bar 0
shot 01-commands
# The pointer over 話す makes it current; a click on it frames the client after the move.
xdotool mousemove --window "$id" 744 136
sleep 0.5
bar_on 1 || fail "hovering 話す did not light it"
shot 02-hover
xdotool click 1
sleep 0.8
shot 03-area
# The pointer glided into the frame: a click where it stands decides; the client speaks.
xdotool click 1
sleep 0.5
until_bar 1
# With the keys: 見る, its first area, the next one.
xdotool key --window "$id" Left
sleep 0.4
xdotool key --window "$id" Return
sleep 0.6
xdotool key --window "$id" Right
sleep 0.6
shot 04-next-area
xdotool key --window "$id" Return
sleep 0.5
until_bar 0
# 文字入力: left from the first verb wraps to the last; its area opens the keyword panels at
# (160, 40).
xdotool key --window "$id" Left
sleep 0.4
xdotool key --window "$id" Return
sleep 0.6
xdotool key --window "$id" Return
sleep 0.6
shot 05-keyword
# The kana keyboard, one of its keys, and Backspace taking it away again.
click_at 485 64
sleep 0.4
click_at 609 112
sleep 0.4
shot 06-kana-keyboard
xdotool key BackSpace
sleep 0.3
# The name typed as kana through the window. xdotool lends each kana a spare key until the delay
# ends; a long delay lets a program slowed by a loaded machine read the key while it is lent.
xdotool type --delay 300 'かもめ'
sleep 0.8
shot 07-typed
xdotool key Return
sleep 0.5
for _ in $(seq 1 20); do
  shot probe
  read -r r g b < <(pixel probe 400 150)
  [ "$r" -gt 250 ] && [ "$g" -gt 250 ] && [ "$b" -gt 250 ] && break
  xdotool click 1
  sleep 0.4
done
shot 08-found
read -r r g b < <(pixel 08-found 400 150)
[ "$r" -gt 250 ] && [ "$g" -gt 250 ] && [ "$b" -gt 250 ] || fail "the typed name was not found"
kill -0 "$pid" || fail "the game ended"
echo "PASS: the investigation played with the pointer, the keys and typed kana"
