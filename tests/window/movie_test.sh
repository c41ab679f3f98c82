#!/usr/bin/env bash
# The demo's movies in the real program under Xvfb: the opening movie that follows the logos shows
# and ends by itself in the title; the clip of the MOVIE tag plays with its sound (rain: far more
# high-frequency energy than the music) and a click skips it; the end of the game leads back to
# the title. Screenshots go to the folder given as the third argument.
set -euo pipefail
game=$1
demo=$2
shots=$3
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
# The game is waited for: the next test's server may get the same display, and a game still
# on its way out would take the next game for a second copy of itself.
stop_games() {
  [ -n "${pid:-}" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
mkdir -p "$shots"
# What the game plays, written to a file at the pace of a real device.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

pixel() { import -window "$id" -crop 1x1+"$1"+"$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' || true; }
brightness() { import -window "$id" "$1" && convert "$1" -format '%[fx:mean]' info:; }
dark() { awk "BEGIN{exit !($1 < $2)}"; }
# The clip looks out through the office window: its frame is one brown at both top corners.
in_clip() {
  local a b
  a=$(pixel 20 20)
  b=$(pixel 780 20)
  [ -n "$a" ] && [ "$a" = "$b" ] && [ "$a" != "$office" ] && [ "$((16#${a:1:2}))" -gt "$((16#${a:3:2}))" ]
}
audio_bytes() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }
# Mean absolute step between samples of the left channel in a byte range of the recording.
roughness() {
  dd if="$work/audio.raw" iflag=skip_bytes,count_bytes skip="$1" count="$(($2 - $1))" status=none | od -An -v -td2 -w4 |
    awk '{ if (n++) s += ($1 > p ? $1 - p : p - $1); p = $1 } END { print (n > 1 ? int(s / (n - 1)) : 0) }'
}

"$game" "$demo" >"$work/game.log" 2>&1 &
pid=$!
id=$(game_window "$pid") || { echo "FAIL: no window"; cat "$work/game.log"; exit 1; }
# Enter skips each of the two logos; the opening movie follows, fading in from black.
sleep 1
xdotool key --window "$id" Return
sleep 0.6
xdotool key --window "$id" Return
shown=0
for _ in $(seq 1 40); do
  mean=$(brightness "$shots/opening.png")
  if ! dark "$mean" 0.03; then shown=1; break; fi
  sleep 0.25
done
[ "$shown" -eq 1 ] || { echo "FAIL: no opening movie after the logos ($mean)"; exit 1; }
# Nothing is pressed: the movie ends by itself and the title stands.
wait_for_title "$id" quiet || { echo "FAIL: the opening movie did not end in the title"; exit 1; }
import -window "$id" "$shots/title.png"
new_game "$id"
answer_names "$id" || exit 1
sleep 2
office=$(pixel 20 20)
music_from=$(audio_bytes)
sleep 1
music_to=$(audio_bytes)
found=0
for step in $(seq 1 30); do
  if in_clip; then found=1; break; fi
  xdotool mousemove --window "$id" 400 300 click 1
  sleep 0.8
done
[ "$found" -eq 1 ] || { echo "FAIL: the clip never showed"; cat "$work/game.log"; exit 1; }
clip_from=$(audio_bytes)
sleep 1
import -window "$id" "$shots/clip.png"
clip_to=$(audio_bytes)
in_clip || { echo "FAIL: the clip ended before its time"; exit 1; }
music=$(roughness "$music_from" "$music_to")
rain=$(roughness "$clip_from" "$clip_to")
echo "sound: music $music, clip $rain"
[ "$rain" -gt $((music * 3 + 100)) ] || { echo "FAIL: the clip's sound was not heard"; exit 1; }

xdotool mousemove --window "$id" 400 300 click 1
sleep 1
[ "$(pixel 20 20)" = "$office" ] || { echo "FAIL: a click did not skip the clip"; exit 1; }
import -window "$id" "$shots/after-clip.png"

# On to the end with the keys (Down passes a wait and lights a choice, Return picks it), until
# the title is back.
ended=0
for step in $(seq 1 300); do
  key=Down
  [ $((step % 2)) -eq 0 ] && key=Return
  if at_title "$id"; then ended=1; break; fi
  xdotool key --window "$id" "$key"
  sleep 0.3
done
[ "$ended" -eq 1 ] || { echo "FAIL: the demo did not reach its end"; exit 1; }
import -window "$id" "$shots/end.png"
kill -0 "$pid" || { echo "FAIL: the game ended"; exit 1; }
echo "the opening movie played to its end; the clip played with its sound and was skipped; the game ended at the title"
