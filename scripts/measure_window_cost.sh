#!/usr/bin/env bash
# What ROTAVEX's window costs, under an Xvfb of its own: the title and section D's build-up at
# --speed=1 on each presenting path at zoom 1 and 2, beside a minimal SDL program of ours that
# only clears its window 70 times a second (the floor of presenting through SDL here).
#
# usage: scripts/measure_window_cost.sh [path/to/rotavex] [build dir with the tools]
#        (defaults: build/rotavex, the program's own folder; PATHS="auto software gpu",
#        ZOOMS="1 2"; the floor is run beside software and gpu)
#
# Per run: CPU as % of one core while animating (all threads, from /proc/PID/stat, over the
# stretches of drawing; the waits for our keys left out), the time from starting the program to
# the first painted pixel in the middle of the window (rotavex_first_paint, on a black root),
# peak RSS (VmHWM), the most threads seen and the shared objects mapped. A program that does not
# know --renderer (an older build) is run on its default path for "auto" and "gpu" and with
# SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 for "software".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ROTAVEX=$(readlink -f "${1:-$here/../build/rotavex}")
TOOLS=$(readlink -f "${2:-$(dirname "$ROTAVEX")}")
PATHS=${PATHS:-auto software gpu}
ZOOMS=${ZOOMS:-1 2}
FLOOR=$TOOLS/rotavex_sdl_floor
WATCH=$TOOLS/rotavex_first_paint
for t in "$ROTAVEX" "$FLOOR" "$WATCH"; do
  [ -x "$t" ] || { echo "missing $t (build the default preset)" >&2; exit 2; }
done
source "$here/xvfb_common.sh"
start_xvfb -br

knows_renderer=false
"$ROTAVEX" --help 2>&1 | grep -q -- --renderer && knows_renderer=true

now_ns() { date +%s%N; }
# CPU of the whole process so far (all threads, also ended ones), in nanoseconds.
cpu_ns() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.0f", ($12 + $13) * 1e9 / hz }' /proc/"$APP_PID"/stat; }
status_field() { awk -v f="$1:" '$1 == f { print $2 }' /proc/"$APP_PID"/status; }
shared_objects() { awk '$6 ~ /\.so/ { print $6 }' /proc/"$APP_PID"/maps | sort -u | wc -l; }

# watched OUT PROGRAM [ARGS...]: starts PROGRAM under the first-paint watch, which writes to
# OUT; sets WATCH_PID and APP_PID.
watched() {
  local out=$1
  shift
  "$WATCH" -- "$@" >"$out" 2>/dev/null &
  WATCH_PID=$!
  APP_PID=
  for _ in $(seq 200); do
    APP_PID=$(sed -n 's/^pid //p' "$out")
    [ -n "$APP_PID" ] && return 0
    sleep 0.01
  done
  echo "$1 did not start" >&2
  exit 1
}

threads_max=0
note_threads() {
  local n
  n=$(status_field Threads)
  [ "$n" -gt "$threads_max" ] && threads_max=$n
  return 0
}

printf '%-30s %6s %9s %12s %9s %8s %5s  %s\n' run zoom "CPU %" "first paint" "peak RSS" threads ".so" "presenting"
row() {   # name zoom cpu% first-paint rss-kB threads sos presenting
  printf '%-30s %6s %8.2f%% %9s ms %6.1f MB %8s %5s  %s\n' "$1" "$2" "$3" "$4" "$(awk -v k="$5" 'BEGIN { print k / 1024 }')" "$6" "$7" "$8"
}

cd "$MEASURE_WORK"
# Waits until the program rests at a wait; `end` is when it came to rest, in ns.
come_to_rest() {
  end=$(wait_idle "$log") || { echo "the program never came to rest" >&2; exit 1; }
  note_threads
}

for path in $PATHS; do
  for zoom in $ZOOMS; do
    log=$MEASURE_WORK/pace-$path-$zoom.log
    out=$MEASURE_WORK/watch-$path-$zoom.txt
    rm -f "$log"
    args=(--speed=1 --zoom="$zoom")
    envs=(ROTAVEX_PACE_LOG="$log")
    if $knows_renderer; then
      args+=(--renderer="$path")
    elif [ "$path" = software ]; then
      envs+=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
    fi
    t0=$(now_ns)
    watched "$out" env "${envs[@]}" "$ROTAVEX" "${args[@]}"
    wait_for_window
    # The title's animation, then Enter; the menu, then D; D's build-up up to its wait.
    come_to_rest
    busy=$((end - t0)); cpu=$(cpu_ns)
    press Return
    t1=$(now_ns); c1=$(cpu_ns)
    come_to_rest
    busy=$((busy + end - t1)); cpu=$((cpu + $(cpu_ns) - c1))
    press d
    t1=$(now_ns); c1=$(cpu_ns)
    come_to_rest
    busy=$((busy + end - t1)); cpu=$((cpu + $(cpu_ns) - c1))
    rss=$(status_field VmHWM); sos=$(shared_objects)
    presenting=$(sed -n 's/^# presenting: //p' "$log" | head -1)
    kill "$APP_PID" 2>/dev/null || true
    wait "$WATCH_PID" 2>/dev/null || true
    APP_PID=
    paint=$(sed -n 's/^first_paint_ms //p' "$out")
    row "rotavex $path" "$zoom" "$(awk -v c="$cpu" -v b="$busy" 'BEGIN { print 100 * c / b }')" \
      "$paint" "$rss" "$threads_max" "$sos" "${presenting:-(not logged)}  animating $(awk -v b="$busy" 'BEGIN { printf "%.1f s", b / 1e9 }')"
    threads_max=0
    seconds=$(awk -v b="$busy" 'BEGIN { printf "%.2f", b / 1e9 }')
    [ "$path" = auto ] && continue

    # The floor at the same size for as long.
    w=$((640 * zoom)); h=$((480 * zoom))
    out=$MEASURE_WORK/floor-$path-$zoom.txt
    t0=$(now_ns)
    watched "$out" "$FLOOR" "$path" "$w" "$h" "$seconds"
    sleep "$(awk -v s="$seconds" 'BEGIN { print s - 0.3 }')"
    note_threads
    cpu=$(cpu_ns); t1=$(now_ns); rss=$(status_field VmHWM); sos=$(shared_objects)
    wait "$WATCH_PID" 2>/dev/null || true
    APP_PID=
    paint=$(sed -n 's/^first_paint_ms //p' "$out")
    row "sdl_floor $path" "$zoom" "$(awk -v c="$cpu" -v b="$((t1 - t0))" 'BEGIN { print 100 * c / b }')" \
      "$paint" "$rss" "$threads_max" "$sos" "clears ${w}x${h} 70 times a second"
    threads_max=0
  done
done
