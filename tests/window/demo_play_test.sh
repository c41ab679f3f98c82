#!/usr/bin/env bash
# The real program plays the demo to its end under Xvfb, once with the mouse and once with the
# keyboard, leaving screenshots for a person to look at in the folder given as the third argument.
set -euo pipefail
game=$1
demo=$2
shots=$3
source "$(dirname "$0")/xvfb.sh"
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"

# Mean brightness of the screen, 0 (black) to 1.
brightness() { import -window root "$1" && convert "$1" -format '%[fx:mean]' info:; }

source "$(dirname "$0")/game_window.sh"
play() {
  local how=$1
  start_game "$work/$how.log" "$how"
  answer_names "$id"
  local seen=0 ended=0
  for step in $(seq 1 400); do
    if [ "$how" = mouse ]; then
      # A click anywhere passes a wait; this point lies on the first option of a choice, and in
      # the warehouse on the first place of 見る, whose icon is clicked first (at a point
      # clear of the window's and the map's buttons).
      xdotool mousemove --window "$id" 744 50 click 1
      xdotool mousemove --window "$id" 400 240 click 1
    else
      # The pointer is put back in the corner first: the command select glides it onto its
      # places, and an option it rests on would be the one Down starts from.
      xdotool mousemove --window "$id" 4 4
      xdotool key --window "$id" Down Return
    fi
    sleep 0.3
    # The end of the demo leads back to the title.
    if [ "$seen" -gt 0 ] && at_title "$id"; then ended=1; break; fi
    if [ $((step % 10)) -eq 0 ]; then
      local shot
      shot=$(printf '%s/%s-%03d.png' "$shots" "$how" "$step")
      local mean
      mean=$(brightness "$shot")
      kill -0 "$pid" 2>/dev/null || { echo "FAIL: the game ended by itself ($how)"; cat "$work/$how.log"; return 1; }
      if awk "BEGIN{exit !($mean > 0.05)}"; then seen=$((seen + 1)); fi
    fi
  done
  [ "$ended" -eq 1 ] && import -window root "$shots/$how-end.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  [ "$seen" -gt 0 ] || { echo "FAIL: nothing was shown ($how)"; return 1; }
  [ "$ended" -eq 1 ] || { echo "FAIL: the demo did not reach its end ($how)"; return 1; }
  echo "played to the end with the $how after $step steps"
}

play mouse
play keys
echo "2 passed, 0 failed"
