#!/usr/bin/env bash
# Start-up time (program start to its window mapped, under a private Xvfb)
# and peak RSS of rumoka-calc, a bare Qt 6 window of the same size and three
# calculators of other toolkits, interleaved round by round. Each run gets
# fresh home/XDG folders and no desktop session. RUNS=20 by default; prints
# a Markdown table and keeps the raw figures in $RESULTS_DIR/startup.tsv.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=${RUNS:-20}

need_packages xvfb x11-apps galculator speedcrunch
build_targets rumoka-calc bare_qt mapwait

# The calculator reads and writes its pictures beside the executable: run a
# copy with only the default picture, so every run is the same first start.
# (mapwait ends it with SIGTERM, so it never saves one.)
mkdir -p "$work/app"
cp "$build/ui/rumoka-calc" "$build/ui/QOBAG01.bmp" "$work/app/"

start_xvfb
raw="$results/startup.tsv"
time_to_map "$runs" \
  rumoka-calc "|$work/app/rumoka-calc" \
  bare-qt "|$build/bench/bare_qt" \
  xcalc "|xcalc" \
  galculator "|galculator" \
  speedcrunch "|speedcrunch"
summarize_map "$raw" bare-qt
