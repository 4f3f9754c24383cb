#!/usr/bin/env bash
# Builds the Windows program and its zip (scripts/build_windows.sh) into BUILD_WINDOWS_DIR and
# checks what a person downloading it gets: one rotavex.exe that needs no DLL of its own beside
# it, a zip under 2 MB with the program, its README and its licence notes. Then makes the Wine
# prefix the other checks run in. The test wine.build, which wine.headless and wine.window need.
set -uo pipefail
source "$(dirname "$0")/wine_common.sh"

SECONDS=0
mkdir -p "$OUT"
BUILD_WINDOWS_DIR="$OUT" "$ROOT/scripts/build_windows.sh" >"$OUT/build.log" 2>&1 || {
  tail -40 "$OUT/build.log"; fail "the Windows build failed (log: $OUT/build.log)"; }
echo "built in ${SECONDS} s: $(tail -1 "$OUT/build.log")"

# A 64-bit Windows program that imports from Windows' own libraries only.
file "$EXE" | grep -q 'PE32+ executable (console) x86-64' || fail "$EXE is $(file -b "$EXE")"
imports=$(x86_64-w64-mingw32-objdump -p "$EXE" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $imports; do
  case "$dll" in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | msvcrt.dll) ;;
    *) fail "rotavex.exe needs $dll, which Windows does not have" ;;
  esac
done

zip=$(ls "$OUT"/rotavex-*-windows-x86_64.zip 2>/dev/null | head -1)
[ -s "$zip" ] || fail "no rotavex-VERSION-windows-x86_64.zip in $OUT"
size=$(stat -c %s "$zip")
[ "$size" -lt $((2 * 1024 * 1024)) ] || fail "$(basename "$zip") is $size bytes, over 2 MB"
name=$(basename "$zip" .zip)
listing=$(cmake -E tar tf "$zip" | sort | tr '\n' ' ')
want="$name/ $name/LICENCES.txt $name/README.txt $name/rotavex.exe "
[ "$listing" = "$want" ] || fail "the zip holds: $listing; expected: $want"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
cmp -s "$unpacked/$name/rotavex.exe" "$EXE" || fail "the zip's rotavex.exe is not the one built"
for text in README.txt LICENCES.txt; do
  [ "$(grep -c $'\r$' "$unpacked/$name/$text")" = "$(wc -l <"$unpacked/$name/$text")" ] ||
    fail "$text has lines without Windows' line end"
done
grep -q 'Hershey' "$unpacked/$name/LICENCES.txt" && grep -q 'winpthreads' "$unpacked/$name/LICENCES.txt" ||
  fail "LICENCES.txt lacks the fonts' or the runtime's notes"
echo "rotavex.exe: $(stat -c %s "$EXE") bytes; $(basename "$zip"): $size bytes"

# Wine's prefix, made once (it takes some seconds).
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  "$WINE" wineboot -i >"$OUT/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$OUT/wineboot.log")"
  "$WINESERVER" -w
fi
echo "PASS: the Windows build (${SECONDS} s with Wine's prefix)"
