#!/usr/bin/env bash
# The real program plays the demo to its end under Xvfb, once with the mouse and once with the
# keyboard, leaving screenshots for a person to look at in the folder given as the third argument.
set -euo pipefail
game=$1
demo=$2
shots=$3
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$shots"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

# Mean brightness of the screen, 0 (black) to 1.
brightness() { import -window root "$1" && convert "$1" -format '%[fx:mean]' info:; }

source "$(dirname "$0")/game_window.sh"
play() {
  local how=$1
  start_game "$work/$how.log" "$how"
  sleep 1
  local seen=0 ended=0
  for step in $(seq 1 400); do
    if [ "$how" = mouse ]; then
      # A click anywhere passes a wait; this point lies on the first option of a choice.
      xdotool mousemove --window "$id" 400 240 click 1
    else
      xdotool key --window "$id" Down Return
    fi
    sleep 0.3
    if [ $((step % 10)) -eq 0 ]; then
      local shot
      shot=$(printf '%s/%s-%03d.png' "$shots" "$how" "$step")
      local mean
      mean=$(brightness "$shot")
      kill -0 "$pid" 2>/dev/null || { echo "FAIL: the game ended by itself ($how)"; cat "$work/$how.log"; return 1; }
      if awk "BEGIN{exit !($mean > 0.05)}"; then seen=$((seen + 1)); fi
      # The end of the demo leaves the screen black (the title screen is still to come).
      if [ "$seen" -gt 0 ] && awk "BEGIN{exit !($mean == 0)}"; then ended=1; break; fi
    fi
  done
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
