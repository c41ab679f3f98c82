#!/usr/bin/env bash
# The logos, the title and its extras in the real program under Xvfb, on a copy of the demo with
# nothing seen yet: the logos skipped, a new game from the title played to its end and back to
# the title (now at dawn), then the album with a picture opened, the flashback list with a scene
# replayed and left, and the music room with a piece played. Screenshots go to the folder given
# as the third argument.
set -euo pipefail
game=$1
source_demo=$2
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
stop_games() {
  [ -n "${pid:-}" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
mkdir -p "$shots"
demo="$work/demo"
cp -r "$source_demo" "$demo"
rm -rf "$demo/save"

# press X Y: the pointer comes onto the point (so that what lies there lights up) and clicks.
press() {
  xdotool mousemove --window "$id" 5 5 sleep 0.1 mousemove --window "$id" "$1" "$2" sleep 0.1 click 1
  sleep "${3:-1}"
}
back() { xdotool mousemove --window "$id" 400 300 click 3; sleep 1.2; }
# changed A B: the two shots differ in more than 1% of their pixels.
changed() {
  local d
  d=$(compare -metric AE -fuzz 2% "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true)
  [ "${d%%.*}" -gt 4800 ]
}

START_AT_TITLE=1 start_game "$work/game.log" title || exit 1
shot title-night
press 160 450  # おまけ
shot extras-empty
back
changed extras-empty title-night || fail "おまけ did not open the extras page"
at_title "$id" || fail "the back action did not close the extras page"

new_game "$id"
answer_names "$id" || exit 1
ended=0
for step in $(seq 1 400); do
  # As the demo's play: a click where the command select glided the pointer, then one that passes
  # a wait and lies on the first option of a choice.
  xdotool click 1
  xdotool mousemove --window "$id" 400 240 click 1
  sleep 0.3
  if [ "$step" -gt 5 ] && at_title "$id"; then ended=1; break; fi
done
[ "$ended" -eq 1 ] || fail "the game did not come back to the title"
sleep 1.5
shot title-dawn
changed title-night title-dawn || fail "the title did not change after the first episode"

press 160 450  # おまけ
press 160 278 1.5  # アルバム
shot album
press 190 190 1.5  # the first slot: the office
shot album-viewer
changed album album-viewer || fail "the album's picture did not open"
back
back
shot album-left
at_title "$id" && fail "the album went further back than the extras page"

press 160 322 1.5  # フラッシュバック
shot flashback
press 390 190 2  # the second slot: the night scene
shot flashback-replay
changed flashback flashback-replay || fail "no replay"
back
sleep 1
shot flashback-after
changed flashback flashback-after && fail "the replay did not come back to the flashback list"
back

press 160 366 1.5  # ミュージック
shot music
press 650 364 1  # 次の曲
shot music-playing
changed music music-playing || fail "no piece played"
back
kill -0 "$pid" || fail "the game ended"
echo "logos skipped; a game from the title to its end and back; album, flashback replay and music room shown"
