#!/usr/bin/env bash
# The speed of the program and of the page, each figure beside a previous build's, taken in the
# same run: the machines this runs on are shared and their speed drifts, so only figures taken
# together are compared, and the ratios are what to read. Prints one table.
#
#   scripts/measure_speed.sh [--previous=REV|PROGRAM] [--previous-page=REV|DIR] [--runs=N]
#                            [--no-page]
#
#   --previous       the previous program: a git revision, built into build/measure/<commit>/
#                    (kept for the next run), or the path of a program; default: ce7dd50, the
#                    build the goals of the tour and of the page are set against
#   --previous-page  the previous page: a git revision, built likewise (scripts/build_web.sh of
#                    that revision), or a folder holding index.html and its program (rotavex.js
#                    and rotavex.wasm, or versioned names rotavex-*.js and rotavex-*.wasm);
#                    default: the revision of --previous (with a program given there, the same
#                    default as --previous)
#   --runs           runs of each native figure (default 21) and of each page figure (a fifth of
#                    it, at least 3); the medians are printed
#   --no-page        the native figures only
#
# The program measured is ROTAVEX (default build/rotavex), the page BUILD_WEB_DIR/web (default
# build-web/web, as scripts/build_web.sh builds it). The native figures time whole processes:
# wall time, and CPU time (user and system) as the kernel counts it for each child. The page is
# timed in headless Chromium through playwright-core (installed as tests/web/run_in_chromium.sh
# installs it) by scripts/measure_page.mjs:
#   - the headless VGA tour (the walk of tests/golden/tour.keys), CPU time
#   - a replay of that tour to its last wait (--replay), natively and on the page (from the
#     program's start to its end; the previous build has no replay mode when it says n/a)
#   - start-up: --version, wall time, and its CPU time against an empty C program compiled and
#     linked with the program's flags (rotavex_empty_program, built with the benchmarks beside
#     the program)
#   - the page's unpaced tour (speed=max): its time from the program's start to its end, less
#     the Delays' own milliseconds, and that against the native headless tour's wall time; and
#     the same tour with Chromium compiling the whole program as it loads
#     (--js-flags=--no-wasm-lazy-compilation), which shows what compiling each function at its
#     first call costs the tour (a switch of the browser's: a page cannot ask for it)
#   - the page's first screen in the canvas, after navigation (no keys, speed 1)
#   - a first visit of the page: the bytes its server sent, as they went over the wire
#   - the size of the page's program (rotavex.wasm, or rotavex-*.wasm), as built and with brotli
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

die() { echo "measure_speed.sh: $*" >&2; exit 2; }

previous="" previous_page="" runs=21 page=1
for arg in "$@"; do
  case $arg in
    --previous=*) previous=${arg#*=} ;;
    --previous-page=*) previous_page=${arg#*=} ;;
    --runs=*) runs=${arg#*=} ;;
    --no-page) page=0 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown argument '$arg' (--help says what it takes)" ;;
  esac
done
[[ $runs =~ ^[0-9]+$ ]] && [ "$runs" -ge 1 ] || die "--runs takes a whole number from 1"

program=$(readlink -f "${ROTAVEX:-build/rotavex}")
[ -x "$program" ] || die "no program at $program: build it first (cmake --preset default -B build && cmake --build build)"
empty_program=$(dirname "$program")/rotavex_empty_program
[ -x "$empty_program" ] ||
  die "no empty program at $empty_program: build it beside the program (cmake --build build --target rotavex_empty_program)"
web_dir=${BUILD_WEB_DIR:-build-web}
case "$web_dir" in /*) ;; *) web_dir="$root/$web_dir" ;; esac

default_revision() { echo ce7dd50; }

# The previous build of revision $1 in build/measure/<commit>/: its source, its program
# (build/) and, when asked for with $2 = page, its page (build-web/). Prints the folder.
previous_tree() {
  local rev=$1 what=$2 commit dir
  commit=$(git rev-parse --verify --quiet "$rev^{commit}") || die "'$rev' is no program and no git revision"
  dir="$root/build/measure/$commit"
  if [ ! -f "$dir/src/CMakeLists.txt" ]; then
    rm -rf "$dir/src"
    mkdir -p "$dir/src"
    git archive "$commit" | tar -x -C "$dir/src"
  fi
  if [ "$what" = program ] && [ ! -x "$dir/build/rotavex" ]; then
    echo "building the program of $rev ($commit) in $dir/build" >&2
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTAVEX_BUILD_TESTS=OFF \
      -DROTAVEX_BUILD_BENCH=OFF -DROTAVEX_WEB_TEST=OFF >"$dir/program.log" 2>&1 &&
      cmake --build "$dir/build" -j"$(( $(nproc) > 8 ? 8 : $(nproc) ))" --target rotavex >>"$dir/program.log" 2>&1 ||
      die "the program of $rev did not build (log: $dir/program.log)"
  fi
  if [ "$what" = page ] && ! has_program "$dir/build-web/web"; then
    echo "building the page of $rev ($commit) in $dir/build-web" >&2
    (cd "$dir/src" && BUILD_WEB_DIR="$dir/build-web" JOBS=4 scripts/build_web.sh) >"$dir/page.log" 2>&1 ||
      die "the page of $rev did not build (log: $dir/page.log)"
  fi
  echo "$dir"
}

# Whether folder $1 holds a page's program.
has_program() { compgen -G "$1/rotavex*.wasm" >/dev/null; }

[ -n "$previous" ] || previous=$(default_revision)
if [ -f "$previous" ] && [ -x "$previous" ]; then
  previous_program=$(readlink -f "$previous")
  previous_name=$previous
  [ -n "$previous_page" ] || previous_page=$(default_revision)
else
  previous_program="$(previous_tree "$previous" program)/build/rotavex"
  previous_name="$previous ($(git rev-parse --short "$previous^{commit}"))"
  [ -n "$previous_page" ] || previous_page=$previous
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rotavex-measure.XXXXXX")
trap 'rm -rf "$work"' EXIT

# What the walk needs: its keys, the number of its last wait (its shots) and the Delays' total
# (from its trace), as the program measured walks it.
keys=$(scripts/tour_traces.sh --keys vga)
status=0
"$program" --headless --adapter=vga --keys="$keys" --shots="$work/shots" --trace="$work/trace.txt" || status=$?
[ $status -eq 0 ] || die "the walk ended with exit code $status in $program"
last_wait=$(find "$work/shots" -name '*.png' | wc -l)
delay_ms=$(sed -n 's/^Delay(\([0-9]*\))$/\1/p' "$work/trace.txt" | awk '{s += $1} END {print s + 0}')

page_json="" eager_json=""
if [ $page -eq 1 ]; then
  if [ -d "$previous_page" ] && has_program "$previous_page"; then
    previous_web=$(readlink -f "$previous_page")
  else
    previous_web="$(previous_tree "$previous_page" page)/build-web/web"
  fi
  has_program "$web_dir/web" || die "no page in $web_dir/web: build it first (scripts/build_web.sh)"
  command -v chromium >/dev/null && command -v node >/dev/null && command -v npm >/dev/null ||
    die "the page is timed in chromium with node and npm (apt-get install chromium nodejs npm), or give --no-page"
  npm_dir="$web_dir/npm"
  if [ ! -f "$npm_dir/node_modules/playwright-core/package.json" ]; then
    mkdir -p "$npm_dir"
    [ -f "$npm_dir/package.json" ] || echo '{"name":"rotavex-web-check","private":true}' >"$npm_dir/package.json"
    (cd "$npm_dir" && npm install --no-audit --no-fund --silent playwright-core@1)
  fi
  query_keys=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$keys")
  page_runs=$(( runs / 5 > 3 ? runs / 5 : 3 ))
  echo "timing the page: $page_runs runs of each figure, this build's and the previous one's in turn" >&2
  PLAYWRIGHT_CORE_DIR="$npm_dir/node_modules/playwright-core" node scripts/measure_page.mjs \
    "$page_runs" "$web_dir/web" "$previous_web" "?speed=max&keys=$query_keys" \
    "?speed=max&replay=$last_wait&keys=$query_keys" "" >"$work/page.json"
  page_json="$work/page.json"
  # The unpaced tour again, with Chromium compiling each function of a program as it loads
  # rather than at its first call: what the first calls' compiling costs the tour. A switch of
  # the browser's, which a page cannot set.
  echo "timing the page's tour again, with every function compiled as the program loads" >&2
  EXTRA_CHROMIUM_ARGS="${EXTRA_CHROMIUM_ARGS:+$EXTRA_CHROMIUM_ARGS }--js-flags=--no-wasm-lazy-compilation" \
    FIRST_VISITS=0 PLAYWRIGHT_CORE_DIR="$npm_dir/node_modules/playwright-core" node scripts/measure_page.mjs \
    "$page_runs" "$web_dir/web" "$previous_web" "?speed=max&keys=$query_keys" >"$work/page_eager.json"
  eager_json="$work/page_eager.json"
fi

echo "timing the program: $runs runs of each figure, this build's and the previous one's in turn" >&2
python3 - "$runs" "$program" "$previous_program" "$keys" "$last_wait" "$delay_ms" \
  "${page_json:-}" "$web_dir/web" "${previous_web:-}" "$previous_name" "$empty_program" "${eager_json:-}" <<'EOF'
import json, os, statistics, subprocess, sys, time

runs, a_prog, b_prog, keys, last_wait, delay_ms, page_json, a_web, b_web, b_name, empty, eager_json = sys.argv[1:]
runs, last_wait, delay_ms = int(runs), int(last_wait), int(delay_ms)

def once(argv):
    """Wall and CPU seconds of one run of argv, its output thrown away, and its exit code."""
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)

def pair(a_args, b_args, what, b_program=None):
    """Runs A and B in turn, after one run of each not counted: the medians of each (None for a
    build whose runs do not end with exit code 0) and the median of the ratios pair by pair. B is
    the previous build, or b_program."""
    a_argv, b_argv = [a_prog] + a_args, [b_program or b_prog] + b_args
    once(a_argv), once(b_argv)
    got = {'a': [], 'b': []}
    for _ in range(runs):
        got['a'].append(once(a_argv))
        got['b'].append(once(b_argv))
    out = {}
    for side in 'ab':
        ok = all(code == 0 for _, _, code in got[side])
        out[side] = {k: statistics.median(r[i] for r in got[side]) if ok else None
                     for i, k in enumerate(('wall', 'cpu'))}
    out['ratio'] = {k: (statistics.median(a[i] / b[i] for a, b in zip(got['a'], got['b']) if b[i] > 0)
                        if out['a'][k] is not None and out['b'][k] is not None else None)
                    for i, k in enumerate(('wall', 'cpu'))}
    return out

tour = ['--headless', '--adapter=vga', '--keys=' + keys]
native = {
    'tour': pair(tour, tour, 'tour'),
    'replay': pair(tour + ['--replay=%d' % last_wait], tour + ['--replay=%d' % last_wait], 'replay'),
    'version': pair(['--version'], ['--version'], 'version'),
    'empty': pair(['--version'], [], 'empty', empty),
}

rows = []   # figure, previous, now, now/previous, goal, met
def ms(v):
    return 'n/a' if v is None else ('%.1f ms' % (v * 1000) if v < 10 else '%.0f ms' % (v * 1000))
def ratio(r):
    return 'n/a' if r is None else '%.2fx' % r

t = native['tour']
rows.append(('headless VGA tour, CPU', ms(t['b']['cpu']), ms(t['a']['cpu']), ratio(t['ratio']['cpu']),
             'at most 0.2x', t['ratio']['cpu'] is not None and t['ratio']['cpu'] <= 0.2))
r = native['replay']
rows.append(('replay of the tour to wait %d, native, wall' % last_wait, ms(r['b']['wall']),
             ms(r['a']['wall']), ratio(r['ratio']['wall']), 'under 20 ms',
             r['a']['wall'] is not None and r['a']['wall'] < 0.020))
v = native['version']
rows.append(('start-up (--version), wall', ms(v['b']['wall']), ms(v['a']['wall']),
             ratio(v['ratio']['wall']), 'under 3 ms', v['a']['wall'] is not None and v['a']['wall'] < 0.003))
e = native['empty']
rows.append(('start-up (--version), CPU; previous: an empty C program', ms(e['b']['cpu']), ms(e['a']['cpu']),
             ratio(e['ratio']['cpu']), 'within 1.5x', e['ratio']['cpu'] is not None and e['ratio']['cpu'] <= 1.5))

if page_json:
    page = json.load(open(page_json))
    visits = page.pop('first visit')
    queries = list(page)
    def med(side, query, f):
        runs_ = page[query][side]
        if any(x['exit'] != 0 for x in runs_) and f != 'first':
            return None
        vals = [f(x) if callable(f) else x[f] for x in runs_]
        vals = [x for x in vals if x is not None]
        return statistics.median(vals) / 1000 if vals else None
    def page_ratio(a, b):
        return None if a is None or b is None or b == 0 else a / b
    beyond = lambda x: (x['end'] - x['start']) - delay_ms
    span = lambda x: x['end'] - x['start']
    tour_q, replay_q, first_q = queries
    a_beyond, b_beyond = med('a', tour_q, beyond), med('b', tour_q, beyond)
    native_tour = t['a']['wall']
    rows.append(('page, unpaced tour beyond its %d ms of Delays' % delay_ms, ms(b_beyond), ms(a_beyond),
                 ratio(page_ratio(a_beyond, b_beyond)), 'within 4x native (%s)' % ms(native_tour),
                 a_beyond is not None and native_tour is not None and a_beyond <= 4 * native_tour))
    rows.append(('  the same against the native tour', ratio(page_ratio(b_beyond, t['b']['wall'])),
                 ratio(page_ratio(a_beyond, native_tour)), '', '', None))
    if eager_json:
        eager = json.load(open(eager_json))
        eager_q = list(eager)[0]
        def med_eager(side):
            runs_ = eager[eager_q][side]
            return None if any(x['exit'] != 0 for x in runs_) else statistics.median(beyond(x) for x in runs_) / 1000
        e_a, e_b = med_eager('a'), med_eager('b')
        rows.append(('  the same, compiled whole as it loads (a switch of the browser\'s)', ms(e_b), ms(e_a),
                     ratio(page_ratio(e_a, e_b)), '', None))
        rows.append(('    against the native tour', ratio(page_ratio(e_b, t['b']['wall'])),
                     ratio(page_ratio(e_a, native_tour)), '', '', None))
    a_replay, b_replay = med('a', replay_q, span), med('b', replay_q, span)
    rows.append(('page, replay of the tour to wait %d' % last_wait, ms(b_replay), ms(a_replay),
                 ratio(page_ratio(a_replay, b_replay)), 'under 200 ms',
                 a_replay is not None and a_replay < 0.200))
    a_first, b_first = med('a', first_q, 'first'), med('b', first_q, 'first')
    first_ratio = page_ratio(a_first, b_first)
    rows.append(('page, first screen after navigation', ms(b_first), ms(a_first), ratio(first_ratio),
                 'ahead of previous, under 50 ms', a_first is not None and a_first < 0.050 and
                 first_ratio is not None and first_ratio < 1))
    def size(d, suffix):
        names = sorted(n for n in os.listdir(d) if n.startswith('rotavex') and n.endswith(suffix))
        return os.path.getsize(os.path.join(d, names[0])) if names else None
    def kb(v):
        return 'n/a' if v is None else '%.0f KB' % (v / 1000)
    a_visit, b_visit = statistics.median(visits['a']), statistics.median(visits['b'])
    rows.append(('page, a first visit over the wire', kb(b_visit), kb(a_visit),
                 ratio(page_ratio(a_visit, b_visit)), 'under 160 KB', a_visit < 160_000))
    a_wasm, b_wasm = size(a_web, '.wasm'), size(b_web, '.wasm')
    rows.append(("page, the program's .wasm as built", kb(b_wasm), kb(a_wasm), ratio(page_ratio(a_wasm, b_wasm)),
                 'under 450 KB', a_wasm is not None and a_wasm < 450_000))
    a_br, b_br = size(a_web, '.wasm.br'), size(b_web, '.wasm.br')
    rows.append(('  with brotli', kb(b_br), kb(a_br), ratio(page_ratio(a_br, b_br)), 'under 130 KB',
                 a_br is not None and a_br < 130_000))

print('previous: %s; now: this tree (%d native runs each; medians)' % (b_name, runs))
head = ('figure', 'previous', 'now', 'now/previous', 'goal', 'met')
table = [head] + [(f, p, n, q, g, '' if m is None else ('yes' if m else 'NO')) for f, p, n, q, g, m in rows]
widths = [max(len(r[i]) for r in table) for i in range(len(head))]
for i, r in enumerate(table):
    print('| ' + ' | '.join(c.ljust(w) for c, w in zip(r, widths)) + ' |')
    if i == 0:
        print('|' + '|'.join('-' * (w + 2) for w in widths) + '|')
EOF
