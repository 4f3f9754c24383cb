# Shared by the tests that drive the program's window in an X server of their own
# (tests/e2e/window_e2e.sh, tests/wine/window.sh): finding the window by its title, waiting for
# its title, and pressing keys in it. Source it after defining fail(); set APP_PID (the
# program), APP_ERR (its standard error, quoted when it ends early), APP_NAME (how failures name
# it) and, for a slow start, WINDOW_TRIES (tenths of a second, default 50).

# find_window TITLE: WIN is the visible window titled TITLE.
find_window() {
  WIN=
  for _ in $(seq "${WINDOW_TRIES:-50}"); do
    WIN=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$WIN" ] && return 0
    kill -0 "$APP_PID" 2>/dev/null || fail "$APP_NAME ended without a window: $(cat "$APP_ERR")"
    sleep 0.1
  done
  fail "no window titled '$1' appeared"
}

# expect_title TITLE WHAT: the window's title comes to TITLE within five seconds.
expect_title() {
  local got
  for _ in $(seq 50); do
    got=$(xdotool getwindowname "$WIN" 2>/dev/null)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the title is '$got', expected '$1'"
}

# press KEY: KEY (as xdotool names it) pressed in the window, without modifiers held.
press() {
  xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
  xdotool key --clearmodifiers "$1"
}
