#!/usr/bin/env bash
# Where the start-up goes, stage by stage, for rumoka-calc and the text
# window beside it: builds with the start-up time marks
# (RUMOKA_STARTUP_TIMELINE, in build-bench-timeline/) started RUNS times each
# (default 15), interleaved, each a first start with fresh folders. Prints
# the medians of the wall time since the start, the CPU time and the
# resident memory at each mark, then the window's map and first complete
# frame as mapwait sees them (with the peak memory). Raw marks in
# startup_timeline.tsv. EXTRA_ENV_WORDS adds environment assignments to
# every run (e.g. XDG_CURRENT_DESKTOP=GNOME).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$top/build-bench-timeline}
source "$(dirname "$0")/common.sh"
runs=${RUNS:-15}

need_packages xvfb libxdamage-dev qt6-gtk-platformtheme
CMAKE_EXTRA=(-DRUMOKA_STARTUP_TIMELINE=ON)
build_targets rumoka-calc text_window mapwait
mkdir -p "$work/app"
cp "$build/ui/rumoka-calc" "$build/ui/QOBAG01.bmp" "$work/app/"

start_xvfb
raw="$results/startup_timeline.tsv"
printf 'round\tprogram\tstage\twall_ms\tcpu_ms\trss_kib\n' >"$raw"
read -r -a EXTRA_ENV <<<"${EXTRA_ENV_WORDS:-}"
for round in $(seq 0 "$runs"); do
  for program in rumoka-calc text-window; do
    case $program in
      rumoka-calc) cmd=$work/app/rumoka-calc ;;
      text-window) cmd=$build/bench/text_window ;;
    esac
    rm -f "$work/app/QOBAGRP.bmp" # saved at the SIGTERM: every run a first start
    out=$(run_fresh "$build/bench/mapwait" -T -- "$cmd" 2>"$work/marks") || continue
    [ "$round" -eq 0 ] && continue  # warm-up
    python3 - "$round" "$program" "$out" "$work/marks" >>"$raw" <<'PY'
import sys
round_, program, out, marks = sys.argv[1], sys.argv[2], sys.argv[3].split(), sys.argv[4]
t0 = None
for line in open(marks):
    f = line.rstrip('\n').split('\t') if line.startswith('mark\t') else line.split()
    if f and f[0] == 't0':
        t0 = float(f[1])
    elif f and f[0] == 'mark' and t0 is not None:
        print(f'{round_}\t{program}\t{f[1]}\t{float(f[2]) - t0:.1f}\t{f[3]}\t{f[4]}')
print(f'{round_}\t{program}\twindow mapped (X server)\t{out[0]}\t\t')
print(f'{round_}\t{program}\tfirst complete frame (X server), peak memory\t{out[1]}\t\t{out[2]}')
PY
  done
done
python3 - "$raw" <<'PY'
import csv, statistics, sys
rows = list(csv.DictReader(open(sys.argv[1]), delimiter='\t'))
programs = list(dict.fromkeys(r['program'] for r in rows))
stages = list(dict.fromkeys(r['stage'] for r in rows if r['program'] == programs[0]))
stages += [s for s in dict.fromkeys(r['stage'] for r in rows) if s not in stages]
def med(program, stage, key):
    v = [float(r[key]) for r in rows
         if r['program'] == program and r['stage'] == stage and r[key] not in ('', None)]
    return statistics.median(v) if v else None
def cell(v, scale=1.0):
    return '' if v is None else f'{v / scale:.1f}'
head = ' | '.join(f'{p} wall ms | CPU ms | MiB' for p in programs)
print(f'| stage | {head} |')
print('|---|' + '---:|' * (3 * len(programs)))
for s in stages:
    cells = ' | '.join(f"{cell(med(p, s, 'wall_ms'))} | {cell(med(p, s, 'cpu_ms'))} | "
                       f"{cell(med(p, s, 'rss_kib'), 1024)}" for p in programs)
    print(f'| {s} | {cells} |')
n = len(set(r['round'] for r in rows))
print(f'\n{n} runs each, medians; wall times from the fork, CPU time and resident memory at the mark.')
PY
