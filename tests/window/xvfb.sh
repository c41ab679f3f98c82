# Sourced by the window tests: a scratch folder $work and a bare X server (no window manager, no
# X core fonts: what many players' systems look like to SDL) made current as DISPLAY, sound to
# SDL's dummy driver. When the test ends, its stop_games (if it defines one) runs, then the
# server and the folder go. The server is waited for: while it dies it still holds its sockets,
# and the next test's server, given the same display number, would be reached through them.
# The server never resets: by default it does when its last client leaves, and a game connecting
# in that moment (a tool's lookup has just disconnected) is refused its display.
work=$(mktemp -d)
trap 'declare -F stop_games >/dev/null && stop_games; kill "$xvfb" 2>/dev/null && { wait "$xvfb" 2>/dev/null || true; }; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
