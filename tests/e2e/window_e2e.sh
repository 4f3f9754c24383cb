#!/usr/bin/env bash
# The program in its window, in a real X server: real key events (xdotool), the window's pixels
# read back (xwd), the exit code.
#
# Each screen the window shows at a wait must be, pixel for pixel, the screen a headless run of
# the same keys records there; a few named points are checked besides, so that a failure says
# what is wrong. The presenting path chosen here (no GPU) is the window surface; the title and
# the menu are also checked on both presenting paths at zoom 2. The window carries the program's
# icon, the package's 48 x 48 drawing. Then the player's keys: Alt+Enter twice leaves the
# picture where and as big as it was (no window manager acts on full screen here); PrintScreen
# and Ctrl+F5 save the screen into --screenshot-dir, Ctrl+Alt+F5 records there; Ctrl+F12 and
# Ctrl+F11 step the speed and the title shows it; the run leaves its settings in
# $XDG_CONFIG_HOME; Pause holds the drawing until a key, which the program never sees. Last,
# the end of a run by SIGINT (130) and SIGTERM (143) in the middle of the title animation.
#
# usage: window_e2e.sh path/to/rotavex
# Outside CI a machine without Xvfb, xdotool, xwd, xprop, setxkbmap or ImageMagick skips the test
# (exit 0).
set -uo pipefail

ROTAVEX=${1:?usage: window_e2e.sh path/to/rotavex}
HERE=$(cd "$(dirname "$0")" && pwd)

missing=()
for tool in Xvfb xdotool xwd xprop setxkbmap convert compare; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: ${missing[*]} missing; .ci/run installs them" >&2
    exit 1
  fi
  echo "SKIP: ${missing[*]} not installed (apt-get install xvfb xdotool x11-apps x11-utils x11-xkb-utils imagemagick)"
  exit 0
fi

ROTAVEX=$(readlink -f "$ROTAVEX")
[ -x "$ROTAVEX" ] || { echo "FAIL: no program at $ROTAVEX" >&2; exit 1; }
WORK=$(mktemp -d)
# The settings a window's run remembers go here, never into the home folder of whoever runs it.
export XDG_CONFIG_HOME="$WORK/config"
SETTINGS="$XDG_CONFIG_HOME/rotavex/rotavex.conf"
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
APP_NAME=rotavex
APP_ERR="$WORK/err.txt"
source "$HERE/x_window.sh"

# ----------------------------------------------------------------- an X server of our own
# start_x FILE SCREEN: an Xvfb on a free display, its number written to FILE, its process in
# XPID.
start_x() {
  exec 3>"$1"
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp >"$1.log" 2>&1 &
  XPID=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$1" ] && break
    sleep 0.05
  done
  [ -s "$1" ] || fail "Xvfb did not start: $(cat "$1.log")"
}
start_x "$WORK/display" 1280x1024x24
XVFB_PID=$XPID
export DISPLAY=":$(head -1 "$WORK/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# The window keeps its place for --resume; here in a folder of the test's own.
export XDG_STATE_HOME="$WORK/state"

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
grab_root() { xwd -silent -root 2>/dev/null | convert xwd:- "png:$1" 2>/dev/null; }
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
# Its window is found by its title, which names the speed when it is not 1.

SHOTS="$WORK/saved"
ROTAVEX_PACE_LOG="$WORK/pace.log" "$ROTAVEX" --speed=max --zoom=1 --screenshot-dir=saved \
  >"$WORK/out.txt" 2>"$WORK/err.txt" &
APP_PID=$!
find_window 'ROTAVEX - speed max'
geometry=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x480" ] || fail "window is $geometry, expected 640x480 at --zoom=1"

# The window's icon: 48 x 48, and (when the build's icons are beside the program) the package's
# 48 x 48 icon pixel for pixel, as the ARGB numbers _NET_WM_ICON holds.
xprop -id "$WIN" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' |
  tr ',' '\n' >"$WORK/icon.txt"
[ "$(head -2 "$WORK/icon.txt" | tr '\n' ' ')" = "48 48 " ] &&
  [ "$(wc -l <"$WORK/icon.txt")" -eq $((2 + 48 * 48)) ] ||
  fail "the window's icon is not 48 x 48: $(xprop -id "$WIN" _NET_WM_ICON | head -c 200)"
ICON_PNG="$(dirname "$ROTAVEX")/icons/48x48/rotavex.png"
if [ -s "$ICON_PNG" ]; then
  convert "$ICON_PNG" -depth 8 rgba:- | od -An -v -tu1 |
    awk '{ for (i = 1; i <= NF; i++) v[n++] = $i }
         END { print 48; print 48
               for (i = 0; i < n; i += 4)
                 printf "%.0f\n", v[i+3] * 16777216 + v[i] * 65536 + v[i+1] * 256 + v[i+2] }' \
    >"$WORK/icon-want.txt"
  cmp -s "$WORK/icon.txt" "$WORK/icon-want.txt" || fail "the window's icon differs from $ICON_PNG"
fi

# Title screen, after the animation: the title box's yellow frame on blue.
wait_for_screen ref/0001.png title.png
expect_pixel title.png 126 337 "$YELLOW" "title box frame"
expect_pixel title.png 600 300 "$BLUE" "title background"

# Alt+Enter twice: full screen and back. No window manager runs here, so nobody acts on the
# request for full screen; the window must still end where it was, as big as it was, showing the
# same picture. (The first Alt+Enter changes what the screen shows; that is waited for, so the
# comparison after the second is not made before the keys were taken.)
grab_root root-before.png
press alt+Return
for _ in $(seq 50); do
  grab_root root-full.png
  [ "$(compare -metric AE root-full.png root-before.png null: 2>&1)" != "0" ] && break
  sleep 0.1
done
[ "$(compare -metric AE root-full.png root-before.png null: 2>&1)" != "0" ] ||
  fail "Alt+Enter changed nothing on the screen"
press alt+Return
for _ in $(seq 50); do
  grab_root root-after.png
  [ "$(compare -metric AE root-after.png root-before.png null: 2>&1)" = "0" ] && break
  sleep 0.1
done
[ "$(compare -metric AE root-after.png root-before.png null: 2>&1)" = "0" ] ||
  fail "after Alt+Enter twice the screen differs from before by $(compare -metric AE root-after.png root-before.png null: 2>&1) pixels"
geometry=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "640x480" ] || fail "after Alt+Enter twice the window is $geometry, expected 640x480"

# Enter: the menu, white letters on blue, the title gone.
press Return
wait_for_screen ref/0002.png menu.png
expect_pixel menu.png 126 337 "$BLUE" "menu where the title box was"
[ "$(count_colour menu.png 218 302 180 16 ffffff)" -gt 0 ] || fail "menu: no white in the 'Q. Quit' line"

# PrintScreen and Ctrl+F5 never reach the program: each saves the screen at mode resolution
# into --screenshot-dir (relative here, said as an absolute path), under a name of its own.
saved_files() { ls "$SHOTS"/rotavex-*.png 2>/dev/null; }
for key in Print ctrl+F5; do
  before=$(saved_files | wc -l)
  press "$key"
  for _ in $(seq 50); do
    [ "$(saved_files | wc -l)" -gt "$before" ] && break
    sleep 0.1
  done
  [ "$(saved_files | wc -l)" -gt "$before" ] || fail "$key saved no rotavex-*.png in --screenshot-dir"
done
for saved in $(saved_files); do
  [[ "$(basename "$saved")" =~ ^rotavex-[0-9]{8}-[0-9]{6}(-2)?\.png$ ]] || fail "screenshot named $saved"
  [ "$(compare -metric AE "$saved" ref/0002.png null: 2>&1)" = "0" ] || fail "$saved differs from the menu"
  grep -qxF "rotavex: screen saved as $saved" "$WORK/err.txt" ||
    fail "$saved not reported with its absolute path: $(cat "$WORK/err.txt")"
done
# The speed steps down from max and back; the program still waits at the menu.
press ctrl+F11
expect_title 'ROTAVEX - speed 8x' "Ctrl+F11 at max"
press ctrl+F12
expect_title 'ROTAVEX - speed max' "Ctrl+F12 at 8"
# Ctrl+R starts a GIF recording into the same folder under the X server's own keymap, which
# switches virtual terminals on Ctrl+Alt+F1..F12 and never delivers them; once that is turned
# off, Ctrl+Alt+F5 stops it. Each says where in one line; the recording decodes, at the mode's
# size.
said_line() {  # waits up to 5 s for a line of err.txt matching the extended regex $1
  for _ in $(seq 50); do
    grep -Eq "$1" "$WORK/err.txt" && return 0
    sleep 0.1
  done
  fail "no line '$1' on standard error: $(cat "$WORK/err.txt")"
}
press ctrl+r
said_line "^rotavex: recording into $SHOTS/rotavex-[0-9]{8}-[0-9]{6}\\.gif; Ctrl\\+R stops it\$"
setxkbmap -option "" -option srvrkeys:none 2>/dev/null || fail "setxkbmap could not turn off the server's keys"
press ctrl+alt+F5
said_line "^rotavex: recording saved as $SHOTS/rotavex-[0-9]{8}-[0-9]{6}\\.gif\$"
gif=$(sed -n 's/^rotavex: recording saved as //p' "$WORK/err.txt")
[ "$(identify -format '%w x %h\n' "$gif" 2>/dev/null | head -1)" = "640 x 480" ] ||
  fail "the recording $gif does not decode as 640 x 480: $(identify "$gif" 2>&1 | head -3)"

# E: the reference screen; the menu lines are gone, text stands at the top.
press e
wait_for_screen ref/0003.png reference.png
[ "$(count_colour reference.png 218 302 180 16 ffffff)" -eq 0 ] || fail "reference screen still shows the menu"
[ "$(count_colour reference.png 10 50 600 20 ffffff)" -gt 0 ] || fail "reference screen: no text at y = 50"

# Alt+Left: back to the menu as it stood when its wait began; Alt+Right: forward to the
# reference screen again. Neither reaches the program.
press alt+Left
wait_for_screen ref/0002.png menu-back.png
press alt+Right
wait_for_screen ref/0003.png reference-forward.png

# Any key: back to the menu. Q: the end, exit code 0.
press x
wait_for_screen ref/0004.png menu2.png
# Waits up to $2 tenths of a second for the program to end after $1; its exit code in rc.
wait_for_end() {
  for _ in $(seq "$2"); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$APP_PID" 2>/dev/null && fail "rotavex still runs $(($2 / 10)) s after $1"
  wait "$APP_PID"
  rc=$?
  APP_PID=
}
press q
wait_for_end Q 50
[ "$rc" -eq 0 ] || fail "exit code $rc after Q, expected 0: $(cat "$WORK/err.txt")"
# The run has left its settings: the zoom and the speed it had (the steps took it back to max),
# no full screen (Alt+Enter twice) and the renderer. The runs below start afresh.
for line in 'zoom = 1' 'speed = max' 'fullscreen = no' 'renderer = auto'; do
  grep -qxF "$line" "$SETTINGS" || fail "the settings left lack '$line': $(cat "$SETTINGS" 2>&1)"
done
rm -rf "$XDG_CONFIG_HOME"
ROTAVEX_WITH_SETTINGS=$ROTAVEX
printf '#!/bin/sh\nexec "%s" --no-settings "$@"\n' "$ROTAVEX_WITH_SETTINGS" >"$WORK/rotavex-no-settings"
chmod +x "$WORK/rotavex-no-settings"
ROTAVEX="$WORK/rotavex-no-settings"
# The place the run ended at (the menu) is kept, and --resume opens there.
[ -s "$XDG_STATE_HOME/rotavex/place" ] || fail "no place kept in $XDG_STATE_HOME/rotavex/place"
"$ROTAVEX" --resume --zoom=1 --renderer=software >"$WORK/resume.out" 2>"$WORK/resume.err" &
APP_PID=$!
find_window ROTAVEX
wait_for_screen ref/0004.png resumed.png
press q
wait_for_end "Q after --resume" 50
[ "$rc" -eq 0 ] || fail "exit code $rc after Q in the resumed run: $(cat "$WORK/resume.err")"
[ ! -s "$WORK/resume.err" ] || fail "the resumed run said: $(cat "$WORK/resume.err")"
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
  find_window 'ROTAVEX - speed max'
  wait_for_screen ref2/0001.png "title-$path.png"
  grep -q "^# presenting: $path (asked for with --renderer=$path)" "$WORK/pace-$path.log" ||
    fail "--renderer=$path: the pace log says $(grep '^# presenting' "$WORK/pace-$path.log" || echo nothing)"
  press Return
  wait_for_screen ref2/0002.png "menu-$path.png"
  press q
  wait_for_end "Q on the $path path" 50
  [ "$rc" -eq 0 ] || fail "exit code $rc after Q on the $path path: $(cat "$WORK/err.txt")"
done

# ----------------------------------------------------------------- a person's keys, replayed
# At speed 1, keys typed while the program draws: Enter during the title's animation, the menu's
# A, S at section A's prompt, Space into section D's blinking, Right into section A's spinning.
# The run's trace, to the place it kept, is the trace of that place replayed headless: the keys
# reached the program at the same points, byte for byte.
export XDG_STATE_HOME="$WORK/state-live"
"$ROTAVEX" --zoom=1 --speed=4 --trace="$WORK/live.txt" >/dev/null 2>"$WORK/live.err" &
APP_PID=$!
find_window 'ROTAVEX - speed 4x'
sleep 0.2
press Return
wait_for_screen ref/0002.png live-menu.png
for key in a s Return Return space Right Right Right Right Right; do
  sleep 0.8
  kill -0 "$APP_PID" 2>/dev/null || fail "the live run ended early: $(cat "$WORK/live.err")"
  press "$key"
done
sleep 1.5
kill -TERM "$APP_PID"
wait_for_end "SIGTERM in the live run" 20
[ "$rc" -eq 143 ] || fail "live run: exit code $rc after SIGTERM: $(cat "$WORK/live.err")"
place=$(sed -n 's/^keys //p' "$XDG_STATE_HOME/rotavex/place")
case "$place" in "{Replay "[4-9]"}"*"{@"*) ;; *) fail "the live run kept no place past section A's start with keys typed ahead: '$place'" ;; esac
"$ROTAVEX" --headless --keys="$place" --trace="$WORK/replayed.txt" >/dev/null 2>&1
head -n -1 "$WORK/replayed.txt" >"$WORK/replayed-way.txt"
lines=$(wc -l <"$WORK/replayed-way.txt")
[ "$lines" -gt 1000 ] || fail "the live run's place leads only $lines calls in: '$place'"
head -n "$lines" "$WORK/live.txt" | cmp -s - "$WORK/replayed-way.txt" ||
  fail "the place of the live run ($place) replays otherwise: $(head -n "$lines" "$WORK/live.txt" | diff - "$WORK/replayed-way.txt" | head -4)"
export XDG_STATE_HOME="$WORK/state"

# ----------------------------------------------------------------- the player's keys, signals
# In the title animation at speed 1: Ctrl+F12 and Ctrl+F11 change and restore the title; Pause
# holds the drawing until a key, and that key does not reach the program. Then a signal ends the
# run: SIGINT with 130, SIGTERM with 143. (A shell without job control starts a program in the
# background with SIGINT ignored; env gives it back the default a terminal's Ctrl+C finds.)
for sig in INT TERM; do
  env --default-signal=INT "$ROTAVEX" --zoom=1 >/dev/null 2>"$WORK/err.txt" &
  APP_PID=$!
  find_window ROTAVEX
  if [ "$sig" = INT ]; then
    press ctrl+F12
    expect_title 'ROTAVEX - speed 2x' "Ctrl+F12 at speed 1"
    press ctrl+F11
    expect_title 'ROTAVEX' "Ctrl+F11 at speed 2"
    press Pause
    expect_title 'ROTAVEX - paused' "Pause"
    grab paused1.png
    sleep 0.5
    grab paused2.png
    [ "$(compare -metric AE paused1.png paused2.png null: 2>&1)" = "0" ] || fail "the screen changed while paused"
    press x
    expect_title 'ROTAVEX' "a key after Pause"
  fi
  sleep 0.5   # the title animation takes some seconds at --speed=1
  kill -0 "$APP_PID" 2>/dev/null || fail "paced run ended before SIG$sig"
  kill -"$sig" "$APP_PID"
  wait_for_end "SIG$sig" 20
  want=$([ "$sig" = INT ] && echo 130 || echo 143)
  [ "$rc" -eq "$want" ] || fail "exit code $rc after SIG$sig, expected $want: $(cat "$WORK/err.txt")"
done

# SIGHUP (the terminal the program runs in closed) ends the run as the other two do, with 129,
# and so does any other signal whose default is to end the program (SIGUSR1 here, 138): the
# recording and the trace are finished, a GIF that decodes, a trace that ends with the end.
for sig in HUP USR1; do
  want=$([ "$sig" = HUP ] && echo 129 || echo 138)
  "$ROTAVEX" --zoom=1 --record="$WORK/$sig.gif" --trace="$WORK/$sig.txt" >/dev/null 2>"$WORK/err.txt" &
  APP_PID=$!
  find_window ROTAVEX
  sleep 0.5
  kill -"$sig" "$APP_PID"
  wait_for_end "SIG$sig" 20
  [ "$rc" -eq "$want" ] || fail "exit code $rc after SIG$sig, expected $want: $(cat "$WORK/err.txt")"
  [ "$(tail -1 "$WORK/$sig.txt")" = "EndProgram($want)" ] ||
    fail "the trace after SIG$sig ends: $(tail -1 "$WORK/$sig.txt")"
  identify "$WORK/$sig.gif" >/dev/null 2>&1 || fail "the recording after SIG$sig does not decode"
done

# ----------------------------------------------------------------- a zoom larger than the screen
# --zoom=4 asks for 2560 x 1920 on a 1280 x 1024 screen: the window is the largest that fits,
# and the pace log says why it is smaller.
ROTAVEX_PACE_LOG="$WORK/pace-zoom.log" "$ROTAVEX" --zoom=4 --speed=max >/dev/null 2>"$WORK/err.txt" &
APP_PID=$!
find_window 'ROTAVEX - speed max'
size=$(xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p')
[ "$size" = "1280x960" ] || fail "--zoom=4 on a 1280 x 1024 screen made a window of $size"
grep -q '^# presenting: .*--zoom=4 lowered to fit the screen' "$WORK/pace-zoom.log" ||
  fail "the pace log does not say the zoom was lowered: $(grep '^# presenting' "$WORK/pace-zoom.log")"
press Return
press q
wait_for_end "Enter and Q at zoom 4" 50

# ----------------------------------------------------------------- a display that goes away
# The X server ends under the program: it says so in its own line and ends with exit code 1,
# its recording and trace finished, rather than with the X library's message and a cut file.
start_x "$WORK/display2" 800x600x24
LOST_PID=$XPID
LOST=":$(head -1 "$WORK/display2")"
DISPLAY=$LOST "$ROTAVEX" --zoom=1 --record="$WORK/lost.gif" --trace="$WORK/lost.txt" \
  >/dev/null 2>"$WORK/err.txt" &
APP_PID=$!
for _ in $(seq 100); do
  [ -n "$(DISPLAY=$LOST xdotool search --onlyvisible --name '^ROTAVEX$' 2>/dev/null)" ] && break
  sleep 0.05
done
sleep 0.3
kill "$LOST_PID"
wait "$LOST_PID" 2>/dev/null
wait_for_end "the display went away" 50
[ "$rc" -eq 1 ] || fail "exit code $rc when the display went away, expected 1: $(cat "$WORK/err.txt")"
grep -qxF "rotavex: the connection to the display $LOST was lost" "$WORK/err.txt" ||
  fail "when the display went away the program said: $(cat "$WORK/err.txt")"
[ "$(tail -1 "$WORK/lost.txt")" = "EndProgram(1)" ] || fail "the trace after the display went away ends: $(tail -1 "$WORK/lost.txt")"
identify "$WORK/lost.gif" >/dev/null 2>&1 || fail "the recording after the display went away does not decode"

echo "PASS: window e2e on $DISPLAY"
