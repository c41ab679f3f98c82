# Sourced by the window tests: a scratch folder $work and a bare X server (no window manager, no
# X core fonts: what many players' systems look like to SDL) made current as DISPLAY, sound to
# SDL's dummy driver. When the test ends, its stop_games (if it defines one) runs, then the
# server and the folder go. The server is waited for: while it dies it still holds its sockets,
# and the next test's server, given the same display number, would be reached through them.
# The server never resets: by default it does when its last client leaves, and a game connecting
# in that moment (a tool's lookup has just disconnected) is refused its display.
# The games are waited for too, before the server goes: a game holds its single-instance socket,
# named for the display, until it has ended (slowly under the sanitizers), and the next test's
# game on a display of the same number would take it for a first copy and end.
work=$(mktemp -d)
reap_games() {
  local job
  for job in $(jobs -p); do
    [ "$job" = "$xvfb" ] && continue
    for _ in $(seq 150); do kill -0 "$job" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$job" 2>/dev/null || true
    wait "$job" 2>/dev/null || true
  done
}
trap 'declare -F stop_games >/dev/null && stop_games; reap_games; kill "$xvfb" 2>/dev/null && { wait "$xvfb" 2>/dev/null || true; }; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
