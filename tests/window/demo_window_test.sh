#!/usr/bin/env bash
# The real program in a real window: start the demo under Xvfb, read the window's caption,
# check the log lists the archives, and check that a second start makes no window and ends.
set -euo pipefail
game=$1
demo=$2
source "$(dirname "$0")/xvfb.sh"
stop_games() {
  [ -n "${second:-}" ] && kill "$second" 2>/dev/null || true
  [ -n "${first:-}" ] && kill "$first" 2>/dev/null || true
}

# How many windows carry the caption.
title_windows() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | wc -l
}

rm -f "$demo/system.log"
"$game" "$demo" >"$work/first.log" 2>&1 &
first=$!
caption=""
for _ in $(seq 300); do
  id=$(xwininfo -root -tree 2>/dev/null | awk '/"/ && $0 !~ /has no name/ {print $1; exit}')
  if [ -n "$id" ]; then
    caption=$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    [ -n "$caption" ] && break
  fi
  sleep 0.1
done
echo "caption: $caption"
want="霧ヶ丘探偵事務所 体験版"
if [ "$caption" != "$want" ]; then
  echo "FAIL: the window caption is '$caption', not '$want'"
  cat "$work/first.log"
  exit 1
fi

# The log is complete once the game has initialised.
for _ in $(seq 300); do grep -q '^system [0-9]*B$' "$demo/system.log" 2>/dev/null && break; sleep 0.1; done
if ! grep -q '^system [0-9]*B$' "$demo/system.log"; then
  echo "FAIL: system.log does not list the system archive"
  cat "$demo/system.log" || true
  exit 1
fi

# A second start finds the first and ends without a window of its own.
"$game" "$demo" >"$work/second.log" 2>&1 &
second=$!
for _ in $(seq 300); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$second" 2>/dev/null; then
  echo "FAIL: the second start is still running"
  exit 1
fi
second=""
count=$(title_windows "$want")
if [ "$count" -ne 1 ]; then
  echo "FAIL: $count windows carry the caption, expected 1"
  exit 1
fi
kill -0 "$first" || { echo "FAIL: the first copy ended"; exit 1; }
echo "1 passed, 0 failed"
