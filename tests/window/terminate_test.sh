#!/usr/bin/env bash
# The real program told to stop by a signal (SIGTERM, SIGHUP from a logout, SIGINT): it closes as
# after a confirmed quit, writing system.dat, and exits on its own, also with the quit question
# standing.
set -euo pipefail
game=$1
source "$(dirname "$0")/xvfb.sh"
source "$(dirname "$0")/game_window.sh"
cp -r "$2" "$work/game"
demo="$work/game"
stop_games() { [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null || true; }

stops() {
  local sig=$1 question=$2
  start_game "$work/$sig.log" "$sig"
  sleep 1
  rm -f "$demo/save/system.dat"
  # With the question standing, the stop must not wait for an answer.
  [ "$question" = yes ] && { xdotool key --window "$id" alt+F4; sleep 0.5; }
  kill -"$sig" "$pid"
  local status=""
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; break; }
    sleep 0.1
  done
  [ -n "$status" ] || { echo "FAIL: SIG$sig did not end the game"; return 1; }
  [ "$status" -eq 0 ] || { echo "FAIL: SIG$sig ended the game with status $status"; cat "$work/$sig.log"; return 1; }
  [ -s "$demo/save/system.dat" ] || { echo "FAIL: no system.dat after SIG$sig"; return 1; }
  pid=""
  echo "SIG$sig (question $question): closed and wrote system.dat"
}

stops TERM no
stops HUP no
stops INT yes
echo "3 passed, 0 failed"
