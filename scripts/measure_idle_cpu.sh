#!/usr/bin/env bash
# CPU used by ROTAVEX while it waits for a key at the main menu, in its window under Xvfb.
#
# usage: scripts/measure_idle_cpu.sh [path/to/rotavex] [seconds]   (defaults: build/rotavex, 5)
# Prints the share of one core taken over the interval, all threads counted, and how often the
# program woke up.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ROTAVEX=$(readlink -f "${1:-$here/../build/rotavex}")
SECONDS_IDLE=${2:-5}
source "$here/xvfb_common.sh"

# Nanoseconds on a CPU, summed over the process's threads.
cpu_ns() {
  local total=0 t
  for t in /proc/"$APP_PID"/task/*/schedstat; do
    total=$((total + $(cut -d' ' -f1 "$t")))
  done
  echo "$total"
}
wakeups() { awk '/^voluntary_ctxt_switches/ {v=$2} /^nonvoluntary_ctxt_switches/ {n=$2} END {print v+n}' /proc/"$APP_PID"/status; }

start_xvfb
cd "$MEASURE_WORK"
"$ROTAVEX" --speed=max >/dev/null 2>&1 &
APP_PID=$!
wait_for_window
sleep 1
press Return   # the title waits for Enter; the menu then waits for a letter
sleep 1

c0=$(cpu_ns); w0=$(wakeups); t0=$(date +%s%N)
sleep "$SECONDS_IDLE"
c1=$(cpu_ns); w1=$(wakeups); t1=$(date +%s%N)

awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v w=$((w1 - w0)) 'BEGIN {
  printf "idle at the menu: %.3f%% of a core over %.1f s (%.2f ms of CPU), %.1f wake-ups/s\n",
         100 * c / t, t / 1e9, c / 1e6, w / (t / 1e9)
}'
press q
wait "$APP_PID" || true
APP_PID=
