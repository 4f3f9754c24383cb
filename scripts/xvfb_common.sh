# Shared by the measuring scripts: an Xvfb display of our own and the ROTAVEX window on it (its
# title names the speed when it is not 1).
# Source it; it defines start_xvfb, wait_for_window, press, wait_idle and stops what it started
# on exit.

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "needs Xvfb and xdotool (apt-get install xvfb xdotool)" >&2
  exit 2
}

MEASURE_WORK=$(mktemp -d)
# A window's run remembers its settings: here in a folder of our own, so that none of the
# runs measured starts from another's (or from the settings of whoever measures).
export XDG_CONFIG_HOME="$MEASURE_WORK/config"
XVFB_PID=
APP_PID=
stop_all() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$MEASURE_WORK"
}
trap stop_all EXIT

# start_xvfb [XVFB ARGS...]: extra arguments go to Xvfb (-br: a black root window).
start_xvfb() {
  exec 3>"$MEASURE_WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" >"$MEASURE_WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$MEASURE_WORK/display" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(head -1 "$MEASURE_WORK/display")"
  unset WAYLAND_DISPLAY
}

wait_for_window() {
  WIN=
  for _ in $(seq 200); do
    WIN=$(xdotool search --onlyvisible --name '^ROTAVEX( - .*)?$' 2>/dev/null | head -1 || true)
    [ -n "$WIN" ] && return 0
    sleep 0.05
  done
  echo "no ROTAVEX window appeared" >&2
  exit 1
}

press() {
  xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
  xdotool key --clearmodifiers "$1"
}

# wait_idle LOG: returns once the program has sat at a wait for 0.4 s (its pace log LOG ends
# with a sync and stopped growing) and prints when the log was last written, in ns. Fails when
# the program ended first or never came to rest.
wait_idle() {
  local log=$1 size last
  for _ in $(seq 600); do
    size=$(stat -c %s "$log" 2>/dev/null || echo 0)
    sleep 0.4
    last=$(tail -1 "$log" 2>/dev/null | cut -d' ' -f1)
    if [ "$size" -gt 0 ] && [ "$size" = "$(stat -c %s "$log")" ] && [ "$last" = sync ]; then
      stat -c %.9Y "$log" | tr -d .
      return 0
    fi
    kill -0 "$APP_PID" 2>/dev/null || return 1
  done
  return 1
}
