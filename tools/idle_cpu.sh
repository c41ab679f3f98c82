#!/usr/bin/env bash
# Measures what a waiting game costs: the real program under Xvfb on two scenes of the demo's
# pictures (a click wait where nothing moves, and one with the blinking click-wait icon and a
# cat that blinks its eyes), each for SECONDS: the share of one core it takes, its resident
# memory and threads at the wait; and the time from its start to its first picture that is not
# black, the median of RUNS starts timed by build/tools/kov_first_frame (the screen is read
# whenever the X server reports drawing). With --compare the same is measured for the other
# engine of Debian's `onscripter` package on an equivalent scene (installed for the measurement
# when missing), the starts of both taken in turns, and the figures are printed side by side.
#   tools/idle_cpu.sh [--compare] [BUILD_DIR] [SECONDS] [RUNS]
set -euo pipefail
compare=0
[ "${1:-}" = --compare ] && { compare=1; shift; }
build=$(cd "${1:-build}" && pwd)
seconds=${2:-20}
runs=${3:-9}
game=$build/app/kov_game
demo=$build/demo-game
timer=$build/tools/kov_first_frame
[ -x "$game" ] && [ -d "$demo" ] && [ -x "$timer" ] || { echo "build first: $game, $demo and $timer are needed"; exit 1; }
for tool in Xvfb xdotool import convert iconv; do command -v $tool >/dev/null || { echo "$tool is missing"; exit 1; }; done

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "${xvfb:-}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# A black screen without a window manager: the first picture is the first pixel that is not black.
Xvfb -displayfd 3 -noreset -br -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
# measure NAME COMMAND...: starts the program, answers what it asks at once (Enter; not with
# answer=0), lets it settle, then measures it while it waits. Sets cpu, mb and threads.
measure() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pid=$!
  sleep 2
  local id
  id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  [ -n "$id" ] && [ "${answer:-1}" = 1 ] && xdotool key --window "$id" Return
  sleep 4
  local rss c0 c1
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  threads=$(ls /proc/$pid/task | wc -l)
  c0=$(cpu_ns "$pid")
  sleep "$seconds"
  c1=$(cpu_ns "$pid")
  [ -n "$id" ] && import -window "$id" "$shots/$name.png" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  cpu=$(awk -v d=$((c1 - c0)) -v s="$seconds" 'BEGIN {printf "%.3f", d / (s * 1e9) * 100}')
  mb=$((rss / 1024))
  printf '%-34s %8s %% of a core  %6d MB  %3d threads\n' "$name" "$cpu" "$mb" "$threads"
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

other=()
if [ "$compare" = 1 ]; then
  export PATH=$PATH:/usr/games  # where Debian puts it
  if ! command -v onscripter >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends onscripter >/dev/null ||
      { echo "onscripter could not be installed: only this engine is measured"; compare=0; }
  fi
fi
if [ "$compare" = 1 ]; then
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
  # Its scripts are Shift_JIS text; ";mode800" gives the 800 x 600 screen.
  printf ';mode800\r\n*define\r\ngame\r\n*start\r\nbg "office.png",1\r\n%s雨の音だけが響いていた。@\r\nend\r\n' "" |
    iconv -f UTF-8 -t CP932 >"$work/ons-static/0.txt"
  printf ';mode800\r\n*define\r\ngame\r\n*start\r\nbg "office.png",1\r\n%s\r\n雨の音だけが響いていた。@\r\nend\r\n' \
    'setcursor 0,":l/4,200,0;cursor0.png",0,0' | iconv -f UTF-8 -t CP932 >"$work/ons-animated/0.txt"
  other=(-- "$(command -v onscripter)" -r "$work/ons-static")
fi

# The first picture: the starts of both programs in turns, on the still scene (this engine
# shows its logos first, the other its background at once).
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$timer" --runs "$runs" -- "$game" "$static" "${other[@]}" 2>"$work/first.log" >"$work/first.txt" ||
  { cat "$work/first.log"; exit 1; }
read -r ours_first ours_window _ ours_runs <<<"$(sed -n 1p "$work/first.txt")"
printf 'first picture, median of %d starts: engine %s ms (window shown at %s ms; runs: %s)\n' "$runs" "$ours_first" \
  "$ours_window" "$ours_runs"
if [ "$compare" = 1 ]; then
  read -r other_first other_window _ other_runs <<<"$(sed -n 2p "$work/first.txt")"
  printf '                                     onscripter %s ms (window shown at %s ms; runs: %s)\n' "$other_first" \
    "$other_window" "$other_runs"
fi

# The opening movie plays after the logos only: these scenes start the scenario at once.
echo "over $seconds s each at the wait:"
measure "engine-still" "$game" "$static"
ours=("$cpu" "$mb" "$threads")
measure "engine-animated" "$game" "$animated"
ours+=("$cpu" "$mb" "$threads")
if [ "$compare" = 1 ]; then
  answer=0 measure "onscripter-still" onscripter -r "$work/ons-static"
  others=("$cpu" "$mb" "$threads")
  answer=0 measure "onscripter-animated" onscripter -r "$work/ons-animated"
  others+=("$cpu" "$mb" "$threads")
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

[ "$compare" = 1 ] || exit 0
echo
printf '%-36s %14s %14s\n' "" "engine" "onscripter"
printf '%-36s %11s ms %11s ms\n' "first picture (median of $runs)" "$ours_first" "$other_first"
printf '%-36s %12s %% %12s %%\n' "click wait, nothing moves: CPU" "${ours[0]}" "${others[0]}"
printf '%-36s %11s MB %11s MB\n' "click wait, nothing moves: memory" "${ours[1]}" "${others[1]}"
printf '%-36s %14s %14s\n' "click wait, nothing moves: threads" "${ours[2]}" "${others[2]}"
printf '%-36s %12s %% %12s %%\n' "click wait, icon animates: CPU" "${ours[3]}" "${others[3]}"
printf '%-36s %11s MB %11s MB\n' "click wait, icon animates: memory" "${ours[4]}" "${others[4]}"
printf '%-36s %14s %14s\n' "click wait, icon animates: threads" "${ours[5]}" "${others[5]}"
