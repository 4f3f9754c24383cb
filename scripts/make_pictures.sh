#!/usr/bin/env bash
# The README's pictures: one screen of the title, the menu and each section, from headless
# runs of the program with --shots, stored as palette PNGs in docs/pictures/.
#
#   scripts/make_pictures.sh [BINARY]           regenerate docs/pictures (default build/rotavex)
#   scripts/make_pictures.sh --check [BINARY]   regenerate into a scratch directory and compare
#                                               with docs/pictures pixel for pixel (a ctest)
#
# Needs ImageMagick (convert, compare) to store the shots as 16-colour palette images.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
ROTAVEX=${1:-build/rotavex}
case "$ROTAVEX" in /*) ;; *) ROTAVEX="$PWD/$ROTAVEX" ;; esac
[ -x "$ROTAVEX" ] || { echo "no program at $ROTAVEX (build it first)" >&2; exit 1; }
for tool in convert compare; do
  command -v "$tool" >/dev/null || { echo "$tool missing (apt-get install imagemagick)" >&2; exit 1; }
done

DEST=docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="$DEST"
$check && out="$work/pictures"
mkdir -p "$out"

# name | key script | which shot of the run
PICTURES=(
  "title|{Enter}Q|1"
  "menu|{Enter}Q|2"
  "section-a|{Enter}AS{Enter}{Enter}{Space}xQQ|6"
  "section-b|{Enter}B{Space}QQ|3"
  "section-c|{Enter}C{Space}{Space}{Space}{Space}{Space}{Space}{Space}QQ|10"
  "section-d|{Enter}D{Enter}{Enter}xQ|3"
  "section-e|{Enter}E{Space}Q|3"
)

for entry in "${PICTURES[@]}"; do
  IFS='|' read -r name keys shot <<<"$entry"
  shots="$work/shots-$name"
  "$ROTAVEX" --headless --keys="$keys" --shots="$shots" ||
    { echo "$name: the run with keys $keys failed" >&2; exit 1; }
  src=$(printf '%s/%04d.png' "$shots" "$shot")
  [ -f "$src" ] || { echo "$name: the run wrote no shot $shot" >&2; exit 1; }
  convert "$src" -strip PNG8:"$out/$name.png"
  # The palette image must show exactly what the shot shows.
  [ "$(compare -metric AE "$src" "$out/$name.png" null: 2>&1)" = "0" ] ||
    { echo "$name: the palette image differs from the shot" >&2; exit 1; }
done

if ! $check; then
  echo "wrote ${#PICTURES[@]} pictures to $DEST"
  exit 0
fi

status=0
for entry in "${PICTURES[@]}"; do
  name=${entry%%|*}
  if [ ! -f "$DEST/$name.png" ]; then
    echo "$DEST/$name.png is missing (run scripts/make_pictures.sh)" >&2
    status=1
  elif [ "$(compare -metric AE "$DEST/$name.png" "$out/$name.png" null: 2>&1)" != "0" ]; then
    echo "$DEST/$name.png differs from what the program shows (run scripts/make_pictures.sh)" >&2
    status=1
  fi
done
for f in "$DEST"/*.png; do
  [ -f "$out/$(basename "$f")" ] || { echo "$f is no longer made by the script" >&2; status=1; }
done
[ $status -eq 0 ] && echo "docs/pictures match the program (${#PICTURES[@]} pictures)"
exit $status
