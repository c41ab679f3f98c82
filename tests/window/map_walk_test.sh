#!/usr/bin/env bash
# The real program walks the demo's town map under Xvfb as a player does, leaving screenshots in
# the folder given as the third argument: the map by day, a hovered place with its name plate,
# the after-move message, the map again with the hour moved on and in its night layout, a quick
# save on the map and a quick load that comes back onto it at the saved hour.
set -euo pipefail
game=$1
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
cp -r "$2" "$work/game"
demo="$work/game"
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"

fail() { echo "FAIL: $*"; cat "$work/map.log" 2>/dev/null || true; exit 1; }
shot() { import -window "$id" "$shots/$1.png"; }
# "r g b" of a pixel of a screenshot.
pixel() { convert "$shots/$1.png" -crop "1x1+$2+$3" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info:; }
# The first action point mark (an orange disc at the top right) shows only on the map.
on_map() {
  shot probe
  read -r r g b < <(pixel probe 674 30)
  [ "$r" -gt 40 ] && [ $((r * 2)) -gt $((b * 3)) ] && [ "$g" -gt "$b" ]
}
# Clicks at a point until the map shows (the waits pass, the first option of a choice is taken).
click_to_map() {
  for _ in $(seq 1 "$2"); do
    on_map && { sleep 1; return 0; }
    # In the warehouse: the icon of 見る (at a point clear of the window's and the map's
    # buttons), then (at 400 240) its first place.
    xdotool mousemove --window "$id" 744 50 click 1
    xdotool mousemove --window "$id" $1 click 1
    sleep 0.3
  done
  fail "the map did not come ($3)"
}
# The hour and minute digits of a screenshot, as a checksum of their pixels.
clock_of() { convert "$shots/$1.png" -crop 70x24+28+49 +repage -format '%#' info:; }
visit() {
  xdotool mousemove --window "$id" $1
  sleep 0.4
  xdotool click 1
  sleep 1
}

start_game "$work/map.log" map
answer_names "$id" || exit 1
click_to_map "400 240" 300 "from the start"
shot map-day
read -r r g b < <(pixel map-day 10 130)
[ "$g" -gt 120 ] || fail "the first map is not the day layout ($r $g $b)"

# The harbour under the pointer: lit, with its name plate over the sailor.
xdotool mousemove --window "$id" 400 540
sleep 0.5
shot map-hover
read -r r g b < <(pixel map-hover 352 461)
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] || fail "no name plate over the hovered harbour ($r $g $b)"

# Chosen: the after-move message is typed, then clicked away; the sailor talks.
xdotool click 1
sleep 1.2
shot map-message
xdotool click 1
sleep 1
click_to_map "770 400" 100 "after the harbour and the telephone"
shot map-night
read -r r g b < <(pixel map-night 10 130)
[ "$g" -lt 80 ] || fail "at six the map is not the night layout ($r $g $b)"
[ "$(clock_of map-day)" != "$(clock_of map-night)" ] || fail "the hour did not move"

# A quick save on the map (answered yes in its prompt), a second visit (the police box), then the
# quick load from the button.
xdotool key --window "$id" s
sleep 0.5
xdotool key --window "$id" Left Return
sleep 0.5
[ -s "$demo/save/qsave.dat" ] || fail "no quick save from the map"
visit "400 260"
xdotool click 1
sleep 1
click_to_map "770 400" 100 "after the police box"
shot map-later
[ "$(clock_of map-later)" != "$(clock_of map-night)" ] || fail "the second visit did not move the hour"
xdotool mousemove --window "$id" 700 96 click 1
sleep 0.5
xdotool key --window "$id" Left Return
sleep 1.5
click_to_map "770 400" 10 "after the quick load"
shot map-loaded
[ "$(clock_of map-loaded)" = "$(clock_of map-night)" ] || fail "the quick load did not come back to the saved hour"
kill -0 "$pid" 2>/dev/null || fail "the game ended"
echo "walked the map: day, hover, message, night, save, visit, load"
