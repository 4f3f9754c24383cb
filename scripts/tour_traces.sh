#!/usr/bin/env bash
# The call traces of a whole walk through the essay (every screen of every section, then Q at
# the menu) in the three modes, written as DIR/vga.txt, ega.txt and cga.txt. Two trees that
# draw the same thing write the same files, so a restructuring can be checked with
#
#   scripts/tour_traces.sh /tmp/before OLD/build/rotavex
#   scripts/tour_traces.sh /tmp/after  build/rotavex
#   diff -r /tmp/before /tmp/after
#
#   scripts/tour_traces.sh DIR [BINARY]    (default build/rotavex)
set -euo pipefail
out=${1:?usage: scripts/tour_traces.sh DIR [BINARY]}
bin=${2:-build/rotavex}
mkdir -p "$out"
repeat() { local s=""; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
for adapter in vga ega cga; do
  case $adapter in vga) descent=13 ;; ega) descent=9 ;; cga) descent=5 ;; esac
  a="AS{Enter}{Enter}{Space}{Right}$(repeat '{Right}' 23){Enter}$(repeat '{Down}' $((descent + 1))){Enter}$(repeat '{Enter}' 13)"
  b="B{Enter}{Enter}{Enter}{Enter}"
  c="C$(repeat '{Enter}' 21)"
  keys="{Enter}${a}${b}${c}D{Enter}xE{Space}Q"
  "$bin" --headless --adapter=$adapter --keys="$keys" --trace="$out/$adapter.txt"
done
wc -l "$out"/*.txt
