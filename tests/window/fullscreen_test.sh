#!/usr/bin/env bash
# Alt+Enter twice gives the window back with its exact picture: the client area at the game's
# size again and the picture shown 1:1, not scaled. Once on a bare X server, once under a small
# window manager; full screen covers the whole screen in both.
set -euo pipefail
game=$1
demo=$2
command -v evilwm >/dev/null || { echo "FAIL: evilwm is not installed (tools/install-deps.sh)"; exit 1; }
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
stop_games() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
}

# The window's client size and place: "WIDTHxHEIGHT+X+Y".
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                           /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}'
}
# Waits until the window has the size $2 ("WIDTHxHEIGHT"); $3 says when, for the failure.
wait_size() {
  for _ in $(seq 50); do case "$(geometry "$1")" in "$2"+*) return 0 ;; esac; sleep 0.1; done
  echo "FAIL: the window is $(geometry "$1"), not $2 ($3)"
  return 1
}
# Waits until two shots of the window half a second apart are the same, the last left in $2.
# A window not yet shown cannot be read: the shots are tried again.
settle() {
  for _ in $(seq 60); do
    import -window "$1" "$work/earlier.png" 2>/dev/null || { sleep 0.2; continue; }
    sleep 0.5
    import -window "$1" "$2" 2>/dev/null || continue
    [ "$(compare -metric AE "$work/earlier.png" "$2" null: 2>&1)" = 0 ] && return 0
  done
  echo "FAIL: the picture never settled"
  return 1
}

toggle_twice() {
  local how=$1
  start_game "$work/game.log" "$how"
  wait_size "$id" 800x600 "$how, at the start"
  settle "$id" "$work/before.png"
  xdotool key --window "$id" alt+Return
  wait_size "$id" 1024x768 "$how, full screen"
  [ "$(geometry "$id")" = "1024x768+0+0" ] || { echo "FAIL: full screen is $(geometry "$id") ($how)"; return 1; }
  xdotool key --window "$id" alt+Return
  wait_size "$id" 800x600 "$how, back in the window"
  settle "$id" "$work/after.png"
  local differ
  differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  [ "$differ" = 0 ] || { echo "FAIL: $differ pixels differ after full screen and back ($how)"; return 1; }
  echo "the picture came back 1:1 ($how)"
}

toggle_twice "no window manager"
# evilwm on a bare X server has only the server's built-in font.
evilwm -fn fixed 2>"$work/wm.log" &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "FAIL: evilwm did not start"; cat "$work/wm.log"; exit 1; }
toggle_twice "evilwm"
echo "2 passed, 0 failed"
