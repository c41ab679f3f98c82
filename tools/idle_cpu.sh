#!/usr/bin/env bash
# Measures what a waiting game costs: the real program under Xvfb on two scenes of the demo's
# pictures (a click wait where nothing moves, and one with the blinking click-wait icon and a
# cat that blinks its eyes), each for SECONDS: the share of one core it takes, its resident
# memory and threads at the wait, and the time from its start to its first picture that is not
# black. With --compare the same is measured for the other engine of Debian's `onscripter`
# package on an equivalent scene (installed for the measurement when missing).
#   tools/idle_cpu.sh [--compare] [BUILD_DIR] [SECONDS]
set -euo pipefail
compare=0
[ "${1:-}" = --compare ] && { compare=1; shift; }
build=$(cd "${1:-build}" && pwd)
seconds=${2:-20}
game=$build/app/kov_game
demo=$build/demo-game
[ -x "$game" ] && [ -d "$demo" ] || { echo "build first: $game and $demo are needed"; exit 1; }
for tool in Xvfb xdotool import convert iconv; do command -v $tool >/dev/null || { echo "$tool is missing"; exit 1; }; done

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "${xvfb:-}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
# Waits for the first picture on the screen that is not all black; prints the milliseconds.
first_frame_ms() {
  local start=$1
  for _ in $(seq 400); do
    if import -window root "$work/shot.png" 2>/dev/null &&
       [ "$(convert "$work/shot.png" -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info:)" = 1 ]; then
      echo $(( ($(date +%s%N) - start) / 1000000 ))
      return
    fi
  done
  echo "none"
}
# measure NAME COMMAND...: starts the program, answers what it asks at once (Enter), lets it
# settle, then measures it while it waits.
measure() {
  local name=$1
  shift
  local start
  start=$(date +%s%N)
  "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  local first
  first=$(first_frame_ms "$start")
  sleep 2
  local id
  id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$id" ] && xdotool key --window "$id" Return
  sleep 4
  local rss threads c0 c1
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  threads=$(ls /proc/$pid/task | wc -l)
  c0=$(cpu_ns "$pid")
  sleep "$seconds"
  c1=$(cpu_ns "$pid")
  [ -n "$id" ] && import -window "$id" "$shots/${name%%:*}-$(echo "${name#*: }" | tr -c 'a-z\n' '_').png" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  printf '%-34s %8s %% of a core  %6d MB  %3d threads  first picture %s ms\n' "$name" \
    "$(awk -v d=$((c1 - c0)) -v s="$seconds" 'BEGIN {printf "%.3f", d / (s * 1e9) * 100}')" $((rss / 1024)) "$threads" "$first"
}

# What each scene showed at the end of its measurement.
shots=$build/idle-shots
mkdir -p "$shots"

# Our scenes: the demo game with a scenario of its own.
scene() {
  local folder=$work/$1
  cp -r "$demo" "$folder"
  rm -f "$folder"/save/*
  printf '%s' "$2" | iconv -f UTF-8 -t CP932 >"$folder/scenario/mainScript.adv"
  echo "$folder"
}
static=$(scene static $'<IMG SRC=..\\bg\\office.png>\r\n<WINDOW NAME=語り>\r\n雨の音だけが響いていた。<KEYWAIT CURSOR=OFF>\r\n')
animated=$(scene animated $'<IMG SRC=..\\bg\\office.png>\r\n<IMG SRC=..\\chara\\cat.anm PLACE=PERSON2 X=440 Y=305>\r\n<WINDOW NAME=語り>\r\n雨の音だけが響いていた。<KEYWAIT>\r\n')
# The opening movie plays after the logos only: these scenes start the scenario at once.
echo "over $seconds s each, one run:"
measure "engine: click wait, nothing moves" "$game" "$static"
measure "engine: click wait, icon and eyes" "$game" "$animated"

[ "$compare" = 1 ] || exit 0
if ! command -v onscripter >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends onscripter >/dev/null ||
    { echo "onscripter could not be installed: only this engine was measured"; exit 0; }
fi
# The same pictures in its script language: the background, the text, a click wait; the
# animated scene adds its click-wait cursor (a 16x16 picture of four cells).
font=$(fc-match -f '%{file}' 'IPAGothic:lang=ja')
for s in static animated; do
  d=$work/ons-$s
  mkdir -p "$d"
  cp "$demo/bg/office.png" "$d/office.png"
  ln -s "$font" "$d/default.ttf"
done
convert -size 64x16 xc:none -fill white -draw 'rectangle 2,2 13,13' -draw 'rectangle 20,4 27,11' \
  -draw 'rectangle 36,2 45,13' -draw 'rectangle 52,4 59,11' "$work/ons-animated/cursor0.png"
cat >"$work/ons-static/0.txt" <<'ONS'
*define
game
*start
bg "office.png",1
@
end
ONS
cat >"$work/ons-animated/0.txt" <<'ONS'
*define
game
*start
bg "office.png",1
setcursor 0,":l/4,200,0;cursor0.png",0,0
@
end
ONS
measure "onscripter: click wait, still" onscripter -r "$work/ons-static"
measure "onscripter: click wait, icon" onscripter -r "$work/ons-animated"
