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

# start_game LOG WHAT starts "$game" "$demo" with its output in LOG, and leaves its process id in
# $pid and its shown window in $id; without a window it says so (for WHAT), shows the log and
# fails.
start_game() {
  "$game" "$demo" >"$1" 2>&1 &
  pid=$!
  id=$(game_window "$pid") || { echo "FAIL: no window ($2)"; cat "$1"; return 1; }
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

# answer_names ID: the demo asks for the hero's names as its game starts; the dialog is answered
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
