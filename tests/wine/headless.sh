#!/usr/bin/env bash
# The headless backend in rotavex.exe under Wine against this machine's build (NATIVE_ROTAVEX):
# the whole walk in the three modes gives the same trace and transcript, byte for byte, and the
# same shots, pixel for pixel (the two PNG encoders write different bytes); a recording is the
# same GIF file; a run that cannot go on says the same line and ends with the same code.
set -uo pipefail
source "$(dirname "$0")/wine_common.sh"
NATIVE=$(readlink -f "${NATIVE_ROTAVEX:-$ROOT/build/rotavex}")
[ -x "$EXE" ] || fail "no $EXE: wine.build makes it"
[ -x "$NATIVE" ] || fail "no native program at $NATIVE"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"; wine_done' EXIT
cd "$WORK"
SECONDS=0

for mode in vga ega cga; do
  keys=$(bash "$ROOT/scripts/tour_traces.sh" --keys "$mode")
  "$NATIVE" --headless --adapter="$mode" --keys="$keys" --trace="linux-$mode.txt" \
    --transcript="linux-$mode.words" --shots="linux-$mode" >/dev/null 2>&1 ||
    fail "the native walk in $mode failed"
  "$WINE" "$EXE" --headless --adapter="$mode" --keys="$keys" --trace="windows-$mode.txt" \
    --transcript="windows-$mode.words" --shots="windows-$mode" >"out-$mode.txt" 2>"err-$mode.txt"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the walk in $mode under Wine ended with $rc: $(cat "err-$mode.txt")"
  cmp "linux-$mode.txt" "windows-$mode.txt" ||
    fail "$mode: the traces differ; first: $(diff "linux-$mode.txt" "windows-$mode.txt" | head -4)"
  cmp -s "$ROOT/tests/golden/$mode.txt" "windows-$mode.txt" || fail "$mode: the trace is not tests/golden/$mode.txt"
  cmp "linux-$mode.words" "windows-$mode.words" || fail "$mode: the transcripts differ"
  shots=0
  for shot in "linux-$mode"/*.png; do
    other="windows-$mode/$(basename "$shot")"
    [ -s "$other" ] || fail "$mode: no $(basename "$shot") under Wine"
    [ "$(compare -metric AE "$shot" "$other" null: 2>&1)" = 0 ] ||
      fail "$mode: $(basename "$shot") differs by $(compare -metric AE "$shot" "$other" null: 2>&1) pixels"
    shots=$((shots + 1))
  done
  [ "$(ls "windows-$mode" | wc -l)" -eq "$shots" ] || fail "$mode: Wine's run left other shots besides"
  echo "$mode: $(wc -l <"windows-$mode.txt") trace lines and $shots shots, as on Linux"
done

# A recording: the encoder of the Windows build writes giflib's bytes.
"$NATIVE" --headless --keys='{Enter}ExQ' --record=linux.gif >/dev/null 2>&1 || fail "the native recording failed"
"$WINE" "$EXE" --headless --keys='{Enter}ExQ' --record=windows.gif >/dev/null 2>&1 ||
  fail "the recording under Wine failed"
cmp linux.gif windows.gif || fail "the recordings differ"

# A key script that ends before the program does: the same line (with Windows' line end) and
# exit code 2; a file that cannot be written: the same, and nothing left half-written.
for args in "--keys={Enter}" "--trace=no-such-folder/t.txt"; do
  "$NATIVE" --headless $args >/dev/null 2>linux-err.txt
  want=$?
  "$WINE" "$EXE" --headless $args >/dev/null 2>windows-err.txt
  got=$?
  if [ "$got" -eq 1 ] && ! grep -q '^rotavex: ' windows-err.txt; then
    # Wine itself failed to start the program (exit code 1, no line of the program's): said, and
    # tried once more, so that a hiccup of a prefix still settling is not taken for the program's.
    echo "note: $args: Wine ended with 1 before the program spoke ($(head -c 300 windows-err.txt)); again"
    wine_done
    "$WINE" "$EXE" --headless $args >/dev/null 2>windows-err.txt
    got=$?
  fi
  [ "$got" -eq "$want" ] || fail "$args: exit code $got under Wine, $want on Linux"
  [ "$(tr -d '\r' <windows-err.txt)" = "$(cat linux-err.txt)" ] ||
    fail "$args: Wine's run said '$(cat windows-err.txt)', Linux's '$(cat linux-err.txt)'"
done
"$WINE" "$EXE" --headless --keys='{Enter}ExQ' --trace=t.txt --shots=s >/dev/null 2>&1
[ -s t.txt ] && ! ls -a | grep -q '\.part$' || fail "a finished run left $(ls -a)"

echo "PASS: the headless program under Wine (${SECONDS} s)"
