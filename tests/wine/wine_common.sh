# Shared by the Wine checks: where the Windows build is, and Wine run quietly in a prefix of the
# build's own (made by build.sh), without the prompts for its .NET and HTML runtimes.
# Source it; it sets ROOT, OUT (BUILD_WINDOWS_DIR), EXE, WINE, WINESERVER and the WINE*
# variables.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
OUT=${BUILD_WINDOWS_DIR:-$ROOT/build-windows}
EXE=$OUT/rotavex.exe
# Debian's wine64 package puts its loader and server in /usr/lib/wine (the wine package would
# add the commands wine and wineserver).
WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX=$OUT/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

# Waits for the prefix's server to end after the last program (a few seconds), so that the next
# check starts a server of its own, with its own display.
wine_done() { "$WINESERVER" -w 2>/dev/null || true; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
