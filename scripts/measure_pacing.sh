#!/usr/bin/env bash
# Times ROTAVEX's animations in its window under Xvfb, paced as on the PC of the era.
#
# usage: scripts/measure_pacing.sh [path/to/rotavex] [speed]   (defaults: build/rotavex, 1)
#
# The run goes title -> menu -> B (four screens) -> C (first screen) -> D (first showing) -> Q,
# each key sent once the program waits. The pacer's log (ROTAVEX_PACE_LOG, docs/window.md) gives
# for every stretch of drawing between two waits its real duration, the emulated drawing time
# the model charged for it and how often the screen was shown.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ROTAVEX=$(readlink -f "${1:-$here/../build/rotavex}")
SPEED=${2:-1}
source "$here/xvfb_common.sh"

LOG=$MEASURE_WORK/pace.log

start_xvfb
cd "$MEASURE_WORK"
ROTAVEX_PACE_LOG=$LOG "$ROTAVEX" --speed="$SPEED" --zoom=1 >/dev/null 2>&1 &
APP_PID=$!
wait_for_window
for key in Return b Return Return Return Return c q d Return Return; do
  wait_idle "$LOG" >/dev/null || true
  press "$key"
done
sleep 1.5       # the note's particle blinks until a key is pressed
press q         # ends the blinking; the menu reads the same q and the program ends
wait "$APP_PID" || true
APP_PID=

# A stretch ends at a wait after which the program sat for more than 0.3 s.
awk -v speed="$SPEED" '
  BEGIN {
    n = split("title screen and animation, up to its Enter wait|menu|B screen 1: lattice, 5 frames, particle, text|B screen 2: 14 frames turning and sliding, text|B screen 3: second spinner, text|B screen 4: text|menu|C screen 1: captions, 15 frames turning|menu|D first showing: 48 balls, chart, summary, up to PRESS ENTER|D: colour change only|D note and blinking particle (Delay 100 per blink)", label, "|")
    seg = 0; prevEnd = 0; prevCost = 0; prevRef = 0; prevPen = 0; prevBlock = 0; prevFill = 0
    printf "speed %s\n%-72s %9s %9s %6s\n", speed, "stretch of drawing", "real s", "model s", "shown"
  }
  /^#/ { next }
  {
    t = $2 / 1e6
    if (seg == 0 || (lastEvent == "sync" && t - last > 0.3)) { if (seg > 0) flush(); seg++; first = t }
    last = t; lastEvent = $1
    if ($1 == "sync") { endT = t; cost = $3; pen = $4; block = $5; fill = $6; ref = $7 }
  }
  function flush() {
    printf "%-72s %9.3f %9.3f %6d\n", (seg <= n ? label[seg] : "stretch " seg), endT - first,
           (cost - prevCost) / 1e6 / (speed > 0 ? speed : 1), ref - prevRef
    prevCost = cost; prevRef = ref
  }
  END { if (seg > 0) flush() }
' "$LOG"
block=$(sed -n 's/.*kEraModel{[^,]*, *\([0-9.]*\),.*/\1/p' "$here/../platform/machine/pacing_model.h")
[ -n "$block" ] && echo "(a turn of 15 stored frames of 241 x 228 alone, by the model: $(awk -v s="$SPEED" -v b="$block" 'BEGIN { printf "%.3f", 15 * 241 * 228 * b / 1e6 / s }') s)"
