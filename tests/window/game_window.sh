# Sourced by the window tests: game_window PID prints the id of the shown window of that process,
# waiting up to 30 seconds, and fails without one (at once when the process has ended). Only a
# shown window counts: SDL replaces the hidden window it makes first when it sets up its
# renderer, and the first may already be gone.
game_window() {
  local id
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || return 1
    id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The demo's title: its item "終了" (left 60, top 476, 200 x 36), idle, stands where the logos and
# the scenario show other things. title_crop ID FILE cuts that place out of the window.
title_crop() { import -window "$1" -crop 200x36+60+476 +repage "$2" 2>/dev/null; }

# at_title ID: whether the window shows the title, as it looked when start_game reached it.
at_title() {
  title_crop "$1" "$work/title_now.png" || return 1
  [ "$(compare -metric AE -fuzz 3% "$work/title_ref.png" "$work/title_now.png" null: 2>&1 || true)" = 0 ]
}

# wait_for_title ID [quiet]: passes the logos and the opening movie with Enter (with quiet, it
# only watches) until the title stands still (the same picture twice, not black); fails after 30
# seconds. The first time it keeps the title's look for at_title.
wait_for_title() {
  local previous="" mean now
  for _ in $(seq 120); do
    if [ -s "$work/title_ref.png" ]; then
      at_title "$1" && return 0
      [ -n "${2:-}" ] || xdotool key --window "$1" Return
      sleep 0.25
      continue
    fi
    title_crop "$1" "$work/title_try.png" || { sleep 0.25; continue; }
    mean=$(convert "$work/title_try.png" -format '%[fx:mean]' info:)
    now=$(md5sum <"$work/title_try.png")
    if awk "BEGIN{exit !($mean > 0.08)}" && [ "$now" = "$previous" ]; then
      cp "$work/title_try.png" "$work/title_ref.png"
      return 0
    fi
    previous=$now
    [ -n "${2:-}" ] || xdotool key --window "$1" Return
    sleep 0.25
  done
  return 1
}

# new_game ID: from the title, "はじめから" (the item "スタート") is pointed at and clicked: the
# hero's names are asked next.
new_game() {
  xdotool mousemove --window "$1" 400 100 sleep 0.1 mousemove --window "$1" 160 318 sleep 0.1 click 1
}

# start_game LOG WHAT starts "$game" "$demo" with its output in LOG, and leaves its process id in
# $pid and its shown window in $id; without a window it says so (for WHAT), shows the log and
# fails. The logos are skipped and a new game chosen on the title, so the game stands at the
# name dialog of its start, as a player finds it; START_AT_TITLE=1 stops at the title instead.
start_game() {
  "$game" "$demo" >"$1" 2>&1 &
  pid=$!
  id=$(game_window "$pid") || { echo "FAIL: no window ($2)"; cat "$1"; return 1; }
  wait_for_title "$id" || { echo "FAIL: no title ($2)"; cat "$1"; return 1; }
  [ "${START_AT_TITLE:-0}" = 1 ] || new_game "$id"
}

# box_shown ID: whether the window shows one of the engine's boxes or dialogs (their frame's
# colour on more than 500 pixels).
box_shown() {
  import -window "$1" "$work/peek.png" 2>/dev/null || return 1
  [ "$(convert "$work/peek.png" +transparent "#A8B4CC" -alpha extract -format '%[fx:round(mean*w*h)]' info:)" -gt 500 ]
}

# wait_for_box ID: waits up to 30 seconds for a box or dialog in the window; fails without one.
wait_for_box() {
  for _ in $(seq 150); do box_shown "$1" && return 0; sleep 0.2; done
  return 1
}

# answer_names ID: the demo asks for the hero's names as a new game starts; the dialog is answered
# with Enter (the names offered). Fails when it does not show within 30 seconds or stays.
answer_names() {
  wait_for_box "$1" || { echo "FAIL: no name dialog"; return 1; }
  xdotool key --window "$1" Return
  for _ in $(seq 50); do box_shown "$1" || return 0; sleep 0.1; done
  echo "FAIL: the name dialog stayed after Enter"
  return 1
}

# fail WHY: says why, shows the game's log ($work/game.log) and ends the test.
fail() {
  echo "FAIL: $*"
  cat "$work/game.log"
  exit 1
}
# shot NAME: the picture of the window $id into $shots/NAME.png.
shot() { import -window "$id" "$shots/$1.png"; }
# cpu_in_two_seconds: the clock ticks the game $pid uses in the next two seconds.
cpu_in_two_seconds() {
  local t0
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 2
  echo $(( $(awk '{print $14 + $15}' "/proc/$pid/stat") - t0 ))
}
# differ A B: the pixels that differ between the shots $shots/A.png and $shots/B.png (a little
# colour noise allowed).
differ() { compare -metric AE -fuzz 8% "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true; }
# settle NAME: waits until the picture stands still (only the click-wait icon moves), the last
# shot left as $shots/NAME.png.
settle() {
  for _ in $(seq 30); do
    shot settle-a
    sleep 0.7
    shot "$1"
    [ "$(differ settle-a "$1")" -lt 1500 ] && { rm -f "$shots/settle-a.png"; return 0; }
  done
  fail "the picture never stood still"
}
