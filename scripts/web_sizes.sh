#!/usr/bin/env bash
# Writes the sizes of the built page's files into docs/web.md, between the lines
# "<!-- sizes: written by scripts/build_web.sh -->" and "<!-- /sizes -->": each file as it is,
# gzip'd and brotli'd (the .gz and .br copies beside it), and the served page's total. The file
# is replaced only when the table changes, and never half-written.
#
#   scripts/web_sizes.sh WEB_DIR [DOC]     (scripts/build_web.sh runs it; DOC: docs/web.md)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WEB=${1:?usage: scripts/web_sizes.sh WEB_DIR [DOC]}
DOC=${2:-$ROOT/docs/web.md}
BEGIN='<!-- sizes: written by scripts/build_web.sh -->'
END='<!-- /sizes -->'

# Bytes as KB (1000 bytes): whole ones from 10 KB, else with a tenth.
kb() {
  if [ "$1" -ge 10000 ]; then echo "$(( ($1 + 500) / 1000 )) KB"
  else echo "$(( ($1 + 50) / 100 / 10 )).$(( ($1 + 50) / 100 % 10 )) KB"; fi
}
size() {
  [ -f "$WEB/$1" ] || { echo "web_sizes.sh: $WEB/$1 is missing" >&2; return 1; }
  stat -c %s "$WEB/$1"
}

# The script and the program are named by their contents (rotavex-<hash>.js, .wasm): the one of
# each that the build left.
versioned() {
  local found=("$WEB"/rotavex-*."$1")
  [ "${#found[@]}" -eq 1 ] && [ -f "${found[0]}" ] ||
    { echo "web_sizes.sh: $WEB needs one rotavex-*.$1 (found ${found[*]})" >&2; return 1; }
  basename "${found[0]}"
}
script=$(versioned js)
program=$(versioned wasm)
declare -A bytes
for f in index.html "$script" "$program" rotavex.html; do
  for s in "" .gz .br; do bytes[$f$s]=$(size "$f$s"); done
done
row() { echo "| $1 | $(kb "$2") | $(kb "$3") | $(kb "$4") |"; }
table=$(
  echo '| file | as built | gzip -9 | brotli -q 11 |'
  echo '|---|--:|--:|--:|'
  total=(0 0 0)
  for f in index.html "$script" "$program"; do
    row "\`${f/-*./-HASH.}\`" "${bytes[$f]}" "${bytes[$f.gz]}" "${bytes[$f.br]}"
    total=($(( total[0] + bytes[$f] )) $(( total[1] + bytes[$f.gz] )) $(( total[2] + bytes[$f.br] )))
  done
  row 'the served page (the three above)' "${total[@]}"
  row '`rotavex.html`, the page in one file' "${bytes[rotavex.html]}" "${bytes[rotavex.html.gz]}" \
      "${bytes[rotavex.html.br]}"
)

tmp=$(mktemp "$DOC.XXXXXX")
trap 'rm -f "$tmp"' EXIT
TABLE=$table awk -v begin="$BEGIN" -v end="$END" '
  $0 == begin { print; print ENVIRON["TABLE"]; skip = 1; ++begins; next }
  $0 == end { if (!skip) bad = 1; skip = 0; ++ends }
  !skip { print }
  END { exit (begins == 1 && ends == 1 && !bad) ? 0 : 1 }' "$DOC" >"$tmp" || {
  echo "web_sizes.sh: $DOC needs one line '$BEGIN' and after it one '$END'" >&2; exit 1; }
if cmp -s "$tmp" "$DOC"; then
  echo "Sizes in $DOC are current."
else
  chmod --reference="$DOC" "$tmp"
  mv "$tmp" "$DOC"
  echo "Sizes written into $DOC:"
  echo "$table"
fi
