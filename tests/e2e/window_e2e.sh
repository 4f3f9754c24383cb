#!/usr/bin/env bash
# The program in its window, in a real X server: real key events (xdotool), the window's pixels
# read back (xwd), the exit code.
#
# Each screen the window shows at a wait must be, pixel for pixel, the screen a headless run of
# the same keys records there; a few named points are checked besides, so that a failure says
# what is wrong. The path chosen here (no GPU) is the window surface; the title and the menu
# are then checked on both presenting paths at zoom 2. Then PrintScreen, and the end of a run
# by SIGTERM in the middle of the title animation.
#
# usage: window_e2e.sh path/to/rotavex
# Outside CI a machine without Xvfb, xdotool, xwd or ImageMagick skips the test (exit 0).
set -uo pipefail

ROTAVEX=${1:?usage: window_e2e.sh path/to/rotavex}

missing=()
for tool in Xvfb xdotool xwd convert compare; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: ${missing[*]} missing; .ci/run installs them" >&2
    exit 1
  fi
  echo "SKIP: ${missing[*]} not installed (apt-get install xvfb xdotool x11-apps imagemagick)"
  exit 0
fi

ROTAVEX=$(readlink -f "$ROTAVEX")
[ -x "$ROTAVEX" ] || { echo "FAIL: no program at $ROTAVEX" >&2; exit 1; }
WORK=$(mktemp -d)
XVFB_PID=
APP_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ----------------------------------------------------------------- an X server of our own
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.05
done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -1 "$WORK/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# ----------------------------------------------------------------- helpers
# The colour of pixel (x, y) of a PNG as "r,g,b".
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# How many pixels of the rectangle w x h at (x, y) have the colour #rrggbb.
count_colour() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- | grep -ci "#$6\b"
}
expect_pixel() {   # file x y r,g,b what
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: pixel ($2, $3) is $got, expected $4"
}
grab() { xwd -silent -id "$WIN" 2>/dev/null | convert xwd:- "png:$1" 2>/dev/null; }
# Waits until the window shows exactly the reference screen $1, saving the last grab as $2.
wait_for_screen() {
  for _ in $(seq 100); do
    grab "$2" || true
    if [ -s "$2" ] && [ "$(compare -metric AE "$2" "$1" null: 2>&1)" = "0" ]; then return 0; fi
    kill -0 "$APP_PID" 2>/dev/null || fail "rotavex ended early while waiting for $(basename "$1")"
    sleep 0.1
  done
  fail "the window never showed $(basename "$1") (last grab kept differs by $(compare -metric AE "$2" "$1" null: 2>&1) pixels)"
}
press() {
  xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
  xdotool key --clearmodifiers "$1"
}

BLUE=0,0,170
YELLOW=255,255,85

# ----------------------------------------------------------------- no display to open
# The program ends as on a PC without graphics, after one line that says why and what to do.
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:nowhere "$ROTAVEX" >"$WORK/none.out" 2>"$WORK/none.err"
rc=$?
if [ "$rc" -eq 2 ] && grep -q "this build has no window" "$WORK/none.err"; then
  echo "SKIP: $ROTAVEX was built without the window (ROTAVEX_WITH_SDL=OFF)"
  exit 0
fi
[ "$rc" -eq 1 ] || fail "without a display: exit code $rc, expected 1"
grep -q "BGI Error: Graphics not initialized (use InitGraph)" "$WORK/none.out" ||
  fail "without a display: no BGI message on standard output: $(cat "$WORK/none.out")"
[ "$(wc -l <"$WORK/none.err")" -eq 1 ] && grep -q -- "--headless" "$WORK/none.err" ||
  fail "without a display: expected one line naming --headless, got: $(cat "$WORK/none.err")"

# ----------------------------------------------------------------- what the screens must be
cd "$WORK"
"$ROTAVEX" --headless --keys='{Enter}ExQ' --shots=ref >/dev/null 2>&1 || fail "headless reference run failed"
for n in 0001 0002 0003 0004; do [ -s "ref/$n.png" ] || fail "headless run wrote no ref/$n.png"; done

# ----------------------------------------------------------------- the window run
find_window() {
  WIN=
  for _ in $(seq 100); do
    WIN=$(xdotool search --onlyvisible --name '^ROTAVEX$' 2>/dev/null | head -1)
    [ -n "$WIN" ] && break
    kill -0 "$APP_PID" 2>/dev/null || fail "rotavex ended without a window: $(cat "$WORK/err.txt")"
    sleep 0.05
  done
  [ -n "$WIN" ] || fail "no window titled ROTAVEX appeared"
}
wait_for_end() {   # what ended it, [tries of 0.05 s]
  for _ in $(seq "${2:-100}"); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$APP_PID" 2>/dev/null && fail "rotavex still runs after $1"
  wait "$APP_PID"
  rc=$?
  APP_PID=
  [ "$rc" -eq 0 ] || fail "exit code $rc after $1, expected 0: $(cat "$WORK/err.txt")"
}

ROTAVEX_PACE_LOG="$WORK/pace.log" "$ROTAVEX" --speed=max --zoom=1 >"$WORK/out.txt" 2>"$WORK/err.txt" &
APP_PID=$!
find_window
geometry=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x480" ] || fail "window is $geometry, expected 640x480 at --zoom=1"

# Title screen, after the animation: the title box's yellow frame on blue.
wait_for_screen ref/0001.png title.png
expect_pixel title.png 126 337 "$YELLOW" "title box frame"
expect_pixel title.png 600 300 "$BLUE" "title background"

# Enter: the menu, white letters on blue, the title gone.
press Return
wait_for_screen ref/0002.png menu.png
expect_pixel menu.png 126 337 "$BLUE" "menu where the title box was"
[ "$(count_colour menu.png 218 302 180 16 ffffff)" -gt 0 ] || fail "menu: no white in the 'Q. Quit' line"

# PrintScreen never reaches the program: it saves the screen at mode resolution.
press Print
for _ in $(seq 50); do
  saved=$(ls rotavex-*.png 2>/dev/null | head -1)
  [ -n "$saved" ] && break
  sleep 0.1
done
[ -n "$saved" ] || fail "PrintScreen saved no rotavex-*.png"
[[ "$saved" =~ ^rotavex-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "PrintScreen file named $saved"
[ "$(compare -metric AE "$saved" ref/0002.png null: 2>&1)" = "0" ] || fail "PrintScreen file differs from the menu"
grep -q "$saved" "$WORK/err.txt" || fail "PrintScreen not reported on standard error"

# E: the reference screen; the menu lines are gone, text stands at the top.
press e
wait_for_screen ref/0003.png reference.png
[ "$(count_colour reference.png 218 302 180 16 ffffff)" -eq 0 ] || fail "reference screen still shows the menu"
[ "$(count_colour reference.png 10 50 600 20 ffffff)" -gt 0 ] || fail "reference screen: no text at y = 50"

# Any key: back to the menu. Q: the end, exit code 0.
press x
wait_for_screen ref/0004.png menu2.png
press q
wait_for_end Q
# An X server without a GPU: the picture goes through the window surface, without OpenGL.
grep -Eq '^# presenting: software \((no GPU device|OpenGL renders in software)' "$WORK/pace.log" ||
  fail "under Xvfb the window chose: $(grep '^# presenting' "$WORK/pace.log" || echo nothing)"

# ----------------------------------------------------------------- both paths, at zoom 2
# Each presenting path shows the title and the menu as the headless run has them, every pixel
# doubled.
mkdir -p ref2
for n in 0001 0002; do convert "ref/$n.png" -scale 200% "ref2/$n.png"; done
for path in software gpu; do
  ROTAVEX_PACE_LOG="$WORK/pace-$path.log" "$ROTAVEX" --speed=max --zoom=2 --renderer=$path \
    >"$WORK/out.txt" 2>"$WORK/err.txt" &
  APP_PID=$!
  find_window
  wait_for_screen ref2/0001.png "title-$path.png"
  grep -q "^# presenting: $path (asked for with --renderer=$path)" "$WORK/pace-$path.log" ||
    fail "--renderer=$path: the pace log says $(grep '^# presenting' "$WORK/pace-$path.log" || echo nothing)"
  press Return
  wait_for_screen ref2/0002.png "menu-$path.png"
  press q
  wait_for_end "Q on the $path path"
done

# ----------------------------------------------------------------- SIGTERM mid-animation
"$ROTAVEX" --zoom=1 >/dev/null 2>&1 &
APP_PID=$!
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^ROTAVEX$' >/dev/null 2>&1 && break
  sleep 0.05
done
sleep 0.5   # the title animation takes some seconds at --speed=1
kill -0 "$APP_PID" 2>/dev/null || fail "paced run ended before SIGTERM"
kill -TERM "$APP_PID"
wait_for_end "SIGTERM (2 s)" 40

echo "PASS: window e2e on $DISPLAY"
