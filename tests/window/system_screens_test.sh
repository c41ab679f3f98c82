#!/usr/bin/env bash
# The real program under Xvfb, played as a player would with the mouse and the keys: the right
# button opens the menu, the menu opens the save screen, a slot is saved after its question; a
# setting is changed; the menu quits with one question; a new start loads the slot through the
# message window's button and shows the game as it was saved, with the setting kept. The
# screenshots stay in the folder given as the third argument.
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

shot() { import -window "$id" "$shots/$1.png"; }
click() { xdotool mousemove --window "$id" "$1" "$2" click "${3:-1}"; sleep "${4:-1}"; }
key() { xdotool key --window "$id" "$@"; sleep 1; }
fail() { echo "FAIL: $*"; exit 1; }

start_game "$work/first.log" "the first start"
answer_names "$id" || exit 1
settle 00-start
click 400 200  # the rest of the first page at once: a wait the game can be saved in
settle 01-game
click 400 200 3  # the right button: the menu
shot 02-menu
[ "$(differ 01-game 02-menu)" -gt 20000 ] || fail "the right button showed no menu"
click 400 132 1 1.5  # "セーブ"
shot 03-save-screen
click 200 110  # slot 00: the question
shot 04-save-question
click 325 322 1 1.5  # "はい"
shot 05-saved
[ -s "$demo/save/save0.dat" ] || fail "slot 0 was not saved"
key Escape  # back to the game
key Escape  # the menu again
click 400 411 1 1.5  # "コンフィグ"
click 482 356  # the read text in its own colour: "しない"
shot 06-config
key Escape
key Escape
click 400 504  # "ゲーム終了"
shot 07-quit-question
click 325 322 1 0.5  # "はい": the game ends without asking again
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { shot 08-still-running; fail "the game asked a second time or did not end"; }
wait "$pid" || true
pid=""

start_game "$work/second.log" "the second start"
answer_names "$id" || exit 1
settle 08-second-start  # the pictures have faded in
click 400 200  # on to the next page (the first click may only finish typing the first)
click 400 200
settle 09-played-on
[ "$(differ 01-game 09-played-on)" -gt 3000 ] || fail "the game did not go on to another page"
click 656 446 1 1.5  # the window's "ロード" button
shot 10-load-screen
key Return  # slot 00: the question
key Left Return
sleep 1
shot 11-loaded
[ "$(differ 01-game 11-loaded)" -lt 3000 ] || fail "the loaded game does not look as it was saved ($(differ 01-game 11-loaded) pixels differ)"
key Escape
click 400 411 1 1.5  # "コンフィグ"
xdotool mousemove --window "$id" 482 356  # where the pointer stood the first time
sleep 0.5
shot 12-config-again
[ "$(differ 06-config 12-config-again)" -lt 3000 ] || fail "the setting was not kept"
echo "saved, quit with one question, loaded and kept the setting"
