#!/usr/bin/env bash
# How long Back takes from the last screen of the whole tour, in the window (under an Xvfb of
# its own) and headless. Going back is a new run that replays the record to the wait before,
# unshown and unpaced; the window's pace log (ROTAVEX_PACE_LOG) says, for every Back, the real
# time from the control being taken to the wait before being on the screen ("replayed").
#
# usage: scripts/measure_back.sh [path/to/rotavex] [MODE]   (defaults: build/rotavex, vga)
# Prints the window's figures (each Back of ten, then the median) and the headless cost of one
# Back: the median difference between a run to the last screen with and without a {Back}.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ROTAVEX=$(readlink -f "${1:-$here/../build/rotavex}")
MODE=${2:-vga}
keys=$("$here/tour_traces.sh" --keys "$MODE")
to_last=${keys%Q}  # every screen of the tour; the last one waits for Q
source "$here/xvfb_common.sh"
start_xvfb -br

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

log="$MEASURE_WORK/pace.log"
ROTAVEX_PACE_LOG="$log" "$ROTAVEX" --adapter="$MODE" --zoom=1 --speed=max \
  --keys="$to_last{Back}{Forward}{Back}{Forward}{Back}{Forward}{Back}{Forward}{Back}{Forward}" \
  >/dev/null 2>&1 &
APP_PID=$!
for _ in $(seq 400); do
  [ "$(grep -c '^replayed' "$log" 2>/dev/null || true)" -ge 10 ] && break
  sleep 0.05
done
kill "$APP_PID" 2>/dev/null || true
wait "$APP_PID" 2>/dev/null || true
APP_PID=
grep '^replayed' "$log" | awk '{printf "%.1f ms\n", $2 / 1000}' >"$MEASURE_WORK/window"
[ -s "$MEASURE_WORK/window" ] || { echo "the window logged no Back" >&2; exit 1; }
echo "window, $MODE: Back and Forward from the last screen of the tour:" $(cat "$MEASURE_WORK/window")
echo "window, $MODE: median $(cut -d' ' -f1 "$MEASURE_WORK/window" | median) ms"

now() { date +%s%N; }
for _ in $(seq 21); do
  t0=$(now); "$ROTAVEX" --headless --adapter="$MODE" --keys="$to_last" >/dev/null 2>&1 || true
  t1=$(now); "$ROTAVEX" --headless --adapter="$MODE" --keys="$to_last{Back}" >/dev/null 2>&1 || true
  t2=$(now)
  echo $(( (t2 - t1) - (t1 - t0) ))
done | median | awk -v m="$MODE" '{printf "headless, %s: one Back costs %.1f ms (median of 21)\n", m, $1 / 1e6}'
