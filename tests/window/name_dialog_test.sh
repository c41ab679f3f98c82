#!/usr/bin/env bash
# The hero's names typed into the demo's name dialog in the real program's window under Xvfb,
# with xdotool: the dialog opens as the game starts, over a black picture, and waits without
# using the processor; the family name typed in Japanese, the given name in letters past its
# limit of 8 bytes; Enter starts the game with them, the keyword of the given name is kept in
# system.dat, and the line of the scenario that names the hero is shot for a person to look at.
# Screenshots go to the folder given as the third argument.
set -euo pipefail
game=$1
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
cp -r "$2" "$work/game"
demo="$work/game"
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"

# field SHOT RECT: a part of a shot (a field of the dialog); differ A B: how many of its pixels
# differ between two shots.
field() { convert "$shots/$1.png" -crop "$2" +repage "$work/$1-field.png"; }
differ() { compare -metric AE "$work/$1-field.png" "$work/$2-field.png" null: 2>&1 || true; }

start_game "$work/game.log" "names"
wait_for_box "$id" || fail "no name dialog as the game starts"
xdotool mousemove --window "$id" 5 5
shot opened

used=$(cpu_in_two_seconds)
[ "$used" -lt "$(getconf CLK_TCK)" ] || fail "the program used $used clock ticks in 2 seconds under the dialog"
echo "processor under the dialog: $used ticks in 2 seconds"

# The family name's field (selected as the dialog opens) is typed over.
# A long delay: xdotool lends each character a spare key only until the delay ends.
xdotool type --delay 300 "霧島"
sleep 0.8
shot family
field opened 120x20+320+292
field family 120x20+320+292
changed=$(differ opened family)
[ "${changed%%.*}" -gt 20 ] || fail "the family name's field did not change ($changed pixels)"

xdotool key Tab
xdotool type --delay 80 "Renabcdefgh"
sleep 0.5
shot given
xdotool key Return
for _ in $(seq 50); do box_shown "$id" || break; sleep 0.1; done
box_shown "$id" && fail "the dialog stayed after Enter"

# To the line where the hero answers the client: the window shows his given name, the text his
# family name.
for _ in $(seq 7); do
  xdotool key Return
  sleep 1.2
done
shot hero-line

kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
pid=""
[ -s "$demo/save/system.dat" ] || fail "no system.dat"
# The keyword's text, as a string field (bytes complemented, a length byte first): 8 bytes kept.
perl -0777 -ne 'exit(index($_, ~"\x08Renabcde") < 0 || index($_, ~"\x09Renabcdef") >= 0)' "$demo/save/system.dat" ||
  fail "system.dat does not keep the given name cut at 8 bytes"
echo "1 passed, 0 failed"
