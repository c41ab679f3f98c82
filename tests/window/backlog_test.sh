#!/usr/bin/env bash
# The real program under Xvfb, played as a player would: clicks through the opening pages to the
# first choice, the wheel rolled away opens the backlog on the newest page, one more notch
# scrolls it back to the first page, a click on the client's page plays her line again (the
# picture shows it chosen), a click on the page in the second window style shows it in that
# style's layout, and the wheel rolled toward the player closes it onto the choice as it was.
# The screenshots stay in the folder given as the third argument.
set -euo pipefail
game=$1
demo=$2
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"
cp -r "$demo" "$work/game"
rm -rf "$work/game/save"
demo="$work/game"

click() { xdotool mousemove --window "$id" "$1" "$2" click "${3:-1}"; sleep "${4:-0.8}"; }

start_game "$work/game.log" "the backlog"
answer_names "$id" || exit 1
# A click above the choice window's rows passes every wait (and the rain clip) but picks no
# choice: the clicks end at the first choice.
for _ in $(seq 24); do click 400 120 1 0.6; done
settle 00-choice
click 400 120 4 1  # the wheel rolled away: the backlog
shot 01-backlog
[ "$(differ 00-choice 01-backlog)" -gt 100000 ] || fail "the wheel did not open the backlog"
click 400 120 4 1  # one notch more: back to the first page
shot 02-scrolled
[ "$(differ 01-backlog 02-scrolled)" -gt 3000 ] || fail "the wheel did not scroll the backlog"
# Rows of 106 pixels from y = 40: the client's page (the third) lies in row 2.
click 400 300 1 1
shot 03-client-chosen
[ "$(differ 02-scrolled 03-client-chosen)" -gt 3000 ] || fail "the client's page was not chosen"
kill -0 "$pid" 2>/dev/null || fail "the game ended when the voice played again"
# Row 4: the hero's thought in the window at the top, "‥‥‥" until a click shows it in its style.
click 400 500 1 1
shot 04-second-style
[ "$(differ 03-client-chosen 04-second-style)" -gt 100000 ] || fail "the page of the second style did not bring its layout"
click 400 120 5 1  # rolled toward the player at the end: back to the choice
shot 05-closed
[ "$(differ 00-choice 05-closed)" -lt 3000 ] || fail "the backlog did not close onto the choice ($(differ 00-choice 05-closed) pixels differ)"
echo "opened, scrolled, chosen, shown in its style and closed"
