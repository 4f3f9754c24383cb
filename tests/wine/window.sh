#!/usr/bin/env bash
# rotavex.exe's window under Wine in an X server of our own, as a person would use it: real key
# events (xdotool), the window's pixels read back (xwd), the exit code.
#
# The title and the menu must be, pixel for pixel, what the Linux build's headless run shows
# there (NATIVE_ROTAVEX), at zoom 1 and, every pixel doubled, at zoom 2. Keys reach the essay
# (Enter, E, a key to go back); Ctrl+F11 and Ctrl+F12 step the speed and the title says it;
# PrintScreen saves the screen into --screenshot-dir and says where; Alt+Enter fills the screen
# and gives the window back as it was; closing the window (Alt+F4, Windows' own way) ends the
# program with exit code 0. Root screenshots are left in SCREENS_DIR when it is given.
set -uo pipefail
source "$(dirname "$0")/wine_common.sh"
APP_NAME=rotavex.exe
WINDOW_TRIES=200  # Wine takes its time to start
source "$(dirname "$0")/../e2e/x_window.sh"
NATIVE=$(readlink -f "${NATIVE_ROTAVEX:-$ROOT/build/rotavex}")
[ -x "$EXE" ] || fail "no $EXE: wine.build makes it"
for tool in Xvfb xdotool xwd convert compare; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool missing (./go test installs it)"
done

WORK=$(mktemp -d)
XVFB_PID=
APP_PID=
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  wine_done
  rm -rf "$WORK"
}
trap cleanup EXIT
APP_ERR="$WORK/err.txt"
cd "$WORK"
SECONDS=0

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.05
done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -1 "$WORK/display")"

grab() { xwd -silent -id "$WIN" 2>/dev/null | convert xwd:- "png:$1" 2>/dev/null; }
grab_root() {
  xwd -silent -root 2>/dev/null | convert xwd:- "png:$1" 2>/dev/null
  [ -n "${SCREENS_DIR:-}" ] && mkdir -p "$SCREENS_DIR" && cp "$1" "$SCREENS_DIR/"
  return 0
}
differs() { compare -metric AE "$1" "$2" null: 2>&1; }
wait_for_screen() {   # reference grab-name (Wine on a busy machine: up to 30 s)
  for _ in $(seq 300); do
    grab "$2" || true
    [ -s "$2" ] && [ "$(differs "$2" "$1")" = 0 ] && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "rotavex.exe ended early while waiting for $(basename "$1")"
    sleep 0.1
  done
  grab_root "root-$2"
  fail "the window never showed $(basename "$1") (the last grab differs by $(differs "$2" "$1") pixels)"
}
geometry() { xdotool getwindowgeometry "$WIN" | sed -n 's/.*Geometry: //p'; }
close_and_expect_0() {   # what
  press alt+F4
  for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$APP_PID" 2>/dev/null && fail "rotavex.exe still runs 10 s after Alt+F4 ($1)"
  wait "$APP_PID"
  local rc=$?
  APP_PID=
  [ "$rc" -eq 0 ] || fail "exit code $rc after closing the window ($1): $(cat err.txt)"
}

"$NATIVE" --headless --keys='{Enter}ExQ' --shots=ref >/dev/null 2>&1 || fail "the headless reference run failed"
mkdir -p ref2
for n in 0001 0002; do convert "ref/$n.png" -scale 200% "ref2/$n.png"; done

# The settings a window's run remembers, in the prefix's %APPDATA%: each run here starts without
# them.
SETTINGS="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/rotavex/rotavex.conf"
rm -f "$SETTINGS"

# ----------------------------------------------------------------- zoom 1, unpaced
ROTAVEX_PACE_LOG="$WORK/pace.log" "$WINE" "$EXE" --speed=max --zoom=1 --screenshot-dir=saved \
  >out.txt 2>err.txt &
APP_PID=$!
find_window 'ROTAVEX - speed max'
[ "$(geometry)" = 640x480 ] || fail "the window is $(geometry), expected 640x480 at --zoom=1"
wait_for_screen ref/0001.png title.png
grab_root wine-title.png
grep -q '^# presenting: gdi' pace.log || fail "the pace log says: $(grep presenting pace.log)"

# Alt+Enter: the whole screen, then the window as it was, showing the same.
press alt+Return
for _ in $(seq 50); do [ "$(geometry)" = 1600x1200 ] && break; sleep 0.1; done
[ "$(geometry)" = 1600x1200 ] || fail "after Alt+Enter the window is $(geometry), not the screen"
grab_root wine-fullscreen.png
press alt+Return
for _ in $(seq 50); do [ "$(geometry)" = 640x480 ] && break; sleep 0.1; done
[ "$(geometry)" = 640x480 ] || fail "after Alt+Enter twice the window is $(geometry)"
wait_for_screen ref/0001.png title-again.png

press Return
wait_for_screen ref/0002.png menu.png
grab_root wine-menu.png
press Print
for _ in $(seq 50); do ls saved/rotavex-*.png >/dev/null 2>&1 && break; sleep 0.1; done
saved=$(ls saved/rotavex-*.png 2>/dev/null | head -1)
[ -n "$saved" ] || fail "PrintScreen saved nothing in --screenshot-dir: $(cat err.txt)"
[ "$(differs "$saved" ref/0002.png)" = 0 ] || fail "$saved differs from the menu"
grep -q "^rotavex: screen saved as .*\\\\saved\\\\$(basename "$saved")"$'\r$' err.txt ||
  fail "PrintScreen was not reported with its path: $(cat err.txt)"
press ctrl+F11
expect_title 'ROTAVEX - speed 8x' "Ctrl+F11 at max"
press ctrl+F12
expect_title 'ROTAVEX - speed max' "Ctrl+F12 at 8"
press e
wait_for_screen ref/0003.png reference.png
press x
wait_for_screen ref/0004.png menu-again.png
close_and_expect_0 "zoom 1"
# It has left its settings: the zoom and the speed it had (max after the steps), no full screen.
for line in 'zoom = 1' 'speed = max' 'fullscreen = no' 'renderer = auto'; do
  tr -d '\r' <"$SETTINGS" 2>/dev/null | grep -qxF "$line" ||
    fail "the settings left lack '$line': $(cat "$SETTINGS" 2>&1)"
done
rm -f "$SETTINGS"

# ----------------------------------------------------------------- zoom 2, at the era's pace
"$WINE" "$EXE" --zoom=2 >out.txt 2>err.txt &
APP_PID=$!
find_window ROTAVEX
[ "$(geometry)" = 1280x960 ] || fail "the window is $(geometry), expected 1280x960 at --zoom=2"
press ctrl+F12
expect_title 'ROTAVEX - speed 2x' "Ctrl+F12 at speed 1"
wait_for_screen ref2/0001.png title2.png
grab_root wine-title-zoom2.png
press Return
wait_for_screen ref2/0002.png menu2.png
close_and_expect_0 "zoom 2"

echo "PASS: the window under Wine (${SECONDS} s)"
