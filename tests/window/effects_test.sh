#!/usr/bin/env bash
# The real program under Xvfb plays a short scene of the demo game's pictures: rain, a flash of
# lightning, the date change's wipe and the detective panels, leaving a screenshot of each in the
# folder given as the third argument and checking what each shows.
set -euo pipefail
game=$1
demo=$2
shots=$3
source "$(dirname "$0")/xvfb.sh"
stop_games() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true; }
mkdir -p "$shots"
source "$(dirname "$0")/game_window.sh"

# The demo game with a scene of its own as the first script.
cp -r "$demo" "$work/game"
rm -rf "$work/game/save"
iconv -f UTF-8 -t CP932 > "$work/game/scenario/mainScript.adv" <<'ADV'
<IMG SRC=..\bg\office.png>
<IMG SRC=..\chara\cat.anm PLACE=PERSON2 X=440 Y=305>
<SCREEN EFFECT=RAIN DIR=OUT LEVEL=HIGH TIME=10>
<WINDOW NAME=語り>
雨。<KEYWAIT>
<SCREEN EFFECT=FLASH DIR=OUT TIME=1>
稲光。<KEYWAIT>
<SCREEN EFFECT=FLASH DIR=IN TIME=1>
<CLEAR>
<DATE YEAR=2007 MONTH=6 DAY=12 HOUR=6 MINUTE=30 SCREEN=TRUE BG=..\bg\dawn.png>
<DATE_WINDOW VISIBLE=TRUE>
<SYSTEM COMMAND="meter_on 兄の行方">
<SYSTEM COMMAND="meter_set 85">
<SYSTEM COMMAND="set_date 612">
<SYSTEM COMMAND="set_time 630 0">
<SYSTEM COMMAND="clock_start">
パネル。<KEYWAIT>
<EXIT TYPE=GAME>
ADV

# Mean brightness of a region (WxH+X+Y) of a screenshot, 0 to 1.
mean() { convert "$1" -crop "$2" +repage -format '%[fx:mean]' info:; }
shot() { import -window "$id" "$shots/$1.png"; }
check() {  # check NAME REGION OP VALUE WHAT
  local m
  m=$(mean "$shots/$1.png" "$2")
  awk "BEGIN{exit !($m $3 $4)}" || { echo "FAIL: $5 (mean $m of $2 in $1)"; fail=1; }
}

fail=0
game="$game"
demo="$work/game"
start_game "$work/effects.log" effects
answer_names "$id"
sleep 2
shot rain
sleep 0.4
shot rain2
xdotool key --window "$id" Return
sleep 1
shot flash
xdotool key --window "$id" Return
sleep 0.5
shot date_wipe
sleep 4.5
shot panels
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

# The rain moves: two moments differ; the flash lights the whole office; the wipe leaves the
# corners black and the middle lit; the meter (top left) and the clock (top right) show.
[ "$(compare -metric AE "$shots/rain.png" "$shots/rain2.png" null: 2>&1 || true)" != 0 ] || { echo "FAIL: the rain stands still"; fail=1; }
check flash 800x420+0+0 '>' "$(mean "$shots/rain.png" 800x420+0+0) + 0.08" "the flash is not brighter than the rain"
check date_wipe 60x60+0+0 '<' 0.01 "the wipe's corner is not black"
check date_wipe 100x100+350+250 '>' 0.1 "the wipe's middle is dark"
check panels 280x80+18+16 '>' 0.08 "no meter"
check panels 180x80+606+16 '>' 0.08 "no clock"
[ "$fail" -eq 0 ] || { cat "$work/effects.log"; exit 1; }
echo "rain, flash, date wipe and panels shown"
