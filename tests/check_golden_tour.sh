#!/usr/bin/env bash
# The whole walk in one mode against its golden trace: scripts/tour_traces.sh runs BINARY with
# the walk of tests/golden/tour.keys, and its trace must equal tests/golden/MODE.txt byte for
# byte. When it differs, the trace is kept as ACTUAL_DIR/MODE.txt and the first line that
# differs is named with both versions; when it agrees, an ACTUAL_DIR/MODE.txt of an earlier
# run is removed.
#
# usage: check_golden_tour.sh MODE BINARY ACTUAL_DIR
set -euo pipefail
usage="usage: check_golden_tour.sh MODE BINARY ACTUAL_DIR"
mode=${1:?$usage}
bin=${2:?$usage}
actual_dir=${3:?$usage}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
expected=$root/tests/golden/$mode.txt
actual=$actual_dir/$mode.txt

mkdir -p "$actual_dir"
run=$(mktemp -d "$actual_dir/.run-$mode.XXXXXX")
trap 'rm -rf "$run"' EXIT
if ! bash "$root/scripts/tour_traces.sh" "$run" "$bin" "$mode" >/dev/null; then
  echo "FAIL: the walk in $mode did not end with Q at the menu (what it said is above)" >&2
  exit 1
fi

if cmp -s "$expected" "$run/$mode.txt"; then
  rm -f "$actual"
  echo "the walk in $mode: $(wc -l <"$expected") lines, as in tests/golden/$mode.txt"
  exit 0
fi

mv "$run/$mode.txt" "$actual"
if [ ! -f "$expected" ]; then
  echo "FAIL: there is no tests/golden/$mode.txt; the run's trace is $actual" >&2
  echo "  scripts/tour_traces.sh --accept $bin   writes the golden traces" >&2
  exit 1
fi
# The first line that differs, or the first line one of the two files lacks. Files whose lines
# are all the same differ only in the end of the last line.
awk -v e="$expected" -v a="$actual" 'BEGIN {
  for (n = 1; ; n++) {
    he = (getline le < e) > 0
    ha = (getline la < a) > 0
    if (!he && !ha) { print "FAIL: the same lines, but the end of the last line differs"; exit }
    if (he && ha && le == la) continue
    printf "FAIL: the trace differs from the golden one at line %d\n", n
    printf "  expected: %s\n", he ? le : "(the end: the golden trace has no more lines)"
    printf "  actual:   %s\n", ha ? la : "(the end: the run drew no more)"
    exit
  }
}' >&2
{
  echo "  lines: $(wc -l <"$expected") expected, $(wc -l <"$actual") actual"
  echo "  the whole trace: $actual"
  echo "    diff $expected $actual"
  echo "  a change meant to draw differently accepts it with"
  echo "    scripts/tour_traces.sh --accept $bin"
} >&2
exit 1
