#!/usr/bin/env bash
# The call traces of a whole walk through the essay (every screen of every section, then Q at
# the menu; the keys are in tests/golden/tour.keys) in the three modes.
#
#   scripts/tour_traces.sh DIR [BINARY [MODE...]]
#       writes DIR/vga.txt, ega.txt and cga.txt (or those of the MODEs); BINARY defaults to
#       build/rotavex. Two trees that draw the same thing write the same files.
#   scripts/tour_traces.sh --accept [BINARY]
#       writes them into tests/golden/, which the ctests golden.tour_* compare with: after a
#       change that is meant to draw differently (read `git diff tests/golden` before committing).
#   scripts/tour_traces.sh --keys MODE
#       prints the walk's key script for MODE (vga, ega or cga), as --keys takes it.
#
# A file is written only when its run ended with Q at the menu (exit code 0); --accept changes
# tests/golden/ only when all three did.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
walk=$root/tests/golden/tour.keys
modes=(vga ega cga)
usage="usage: scripts/tour_traces.sh DIR [BINARY [MODE...]] | --accept [BINARY] | --keys MODE"

die() { echo "tour_traces.sh: $*" >&2; exit 2; }

# The key script of the walk in mode $1, read from tour.keys (its opening notes say how).
walk_keys() {
  local mode=$1 line word key n i number=0 keys=""
  local -a words
  local -A counts=()
  local repeat='^(.+)\*([A-Za-z0-9_]+)$'
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    read -ra words <<<"$line"
    [ ${#words[@]} -eq 0 ] && continue
    [[ ${words[0]} == '#'* ]] && continue
    if [ "${words[0]}" = count ]; then
      [ ${#words[@]} -ge 2 ] || die "$walk:$number: a count needs a name"
      for word in "${words[@]:2}"; do
        [[ $word == "$mode="* ]] && counts[${words[1]}]=${word#*=}
      done
      [[ ${counts[${words[1]}]:-} =~ ^[0-9]+$ ]] ||
        die "$walk:$number: the count ${words[1]} gives no number for $mode"
      continue
    fi
    for word in "${words[@]}"; do
      key=$word n=1
      if [[ $word =~ $repeat ]]; then
        key=${BASH_REMATCH[1]} n=${BASH_REMATCH[2]}
        if ! [[ $n =~ ^[0-9]+$ ]]; then
          [ -n "${counts[$n]:-}" ] || die "$walk:$number: no count named $n before this line"
          n=${counts[$n]}
        fi
      fi
      for ((i = 0; i < 10#$n; i++)); do keys+=$key; done
    done
  done <"$walk"
  [ -n "$keys" ] || die "$walk holds no keys"
  printf '%s\n' "$keys"
}

# What to remove when the script ends, however it ends: unfinished traces, the staging folder.
leftovers=()
trap 'rm -rf "${leftovers[@]}"' EXIT

# Writes the traces of the walk in the modes $3... with binary $2 into folder $1; a run that
# does not end with exit code 0 leaves no file and ends the script.
write_traces() {
  local out=$1 bin=$2 mode keys status
  shift 2
  mkdir -p "$out"
  for mode in "$@"; do
    keys=$(walk_keys "$mode")
    leftovers+=("$out/.$mode.txt.part")
    status=0
    "$bin" --headless --adapter="$mode" --keys="$keys" --trace="$out/.$mode.txt.part" || status=$?
    if [ $status -ne 0 ]; then
      echo "tour_traces.sh: the walk in $mode ended with exit code $status, not 0" >&2
      exit 1
    fi
    mv "$out/.$mode.txt.part" "$out/$mode.txt"
  done
}

case ${1:-} in
  -h | --help) echo "$usage" ;;
  "") die "$usage" ;;
  --keys)
    [ $# -eq 2 ] || die "$usage"
    walk_keys "$2" ;;
  --accept)
    [ $# -le 2 ] || die "$usage"
    bin=${2:-build/rotavex}
    golden=$root/tests/golden
    staging=$(mktemp -d "$golden/.accept.XXXXXX")
    leftovers+=("$staging")
    write_traces "$staging" "$bin" "${modes[@]}"
    for mode in "${modes[@]}"; do
      if cmp -s "$staging/$mode.txt" "$golden/$mode.txt"; then
        echo "tests/golden/$mode.txt: unchanged"
      else
        mv "$staging/$mode.txt" "$golden/$mode.txt"
        echo "tests/golden/$mode.txt: rewritten ($(wc -l <"$golden/$mode.txt") lines)"
      fi
    done ;;
  -*) die "$usage" ;;
  *)
    out=$1
    bin=${2:-build/rotavex}
    [ $# -gt 2 ] && set -- "${@:3}" || set -- "${modes[@]}"
    write_traces "$out" "$bin" "$@"
    files=()
    for mode in "$@"; do files+=("$out/$mode.txt"); done
    wc -l "${files[@]}" ;;
esac
