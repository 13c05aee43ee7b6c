#!/usr/bin/env bash
# Start-up of rumoka-calc side by side with its floors and with calculators
# of other toolkits, interleaved round by round: the time from the start to
# the window mapped and to its first complete frame (see mapwait.c for how
# that is detected), and the peak resident memory. The floors: an empty Qt
# window of the calculator's size (bare-qt) and the same window showing one
# line in each of the calculator's two fonts (text-window). The calculator
# and the text window run once more as under a GNOME session, where Qt
# loads its GTK platform theme. Each run gets fresh home/XDG folders and no
# desktop session. RUNS=20 by default; prints a Markdown table and keeps the
# raw figures in $RESULTS_DIR/startup.tsv.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=${RUNS:-20}

need_packages xvfb x11-apps galculator speedcrunch libxdamage-dev qt6-gtk-platformtheme
build_targets rumoka-calc bare_qt text_window mapwait

# The calculator reads and writes its pictures beside the executable: run a
# copy with only the default picture, so every run is the same first start.
# (mapwait ends it with SIGTERM, at which it saves its background: removed
# before every run.)
mkdir -p "$work/app"
cp "$build/ui/rumoka-calc" "$build/ui/QOBAG01.bmp" "$work/app/"
before_run() { rm -f "$work/app/QOBAGRP.bmp"; }

start_xvfb
raw="$results/startup.tsv"
time_to_map "$runs" \
  rumoka-calc "|$work/app/rumoka-calc" \
  text-window "|$build/bench/text_window" \
  bare-qt "|$build/bench/bare_qt" \
  "rumoka-calc GNOME" "XDG_CURRENT_DESKTOP=GNOME|$work/app/rumoka-calc" \
  "text-window GNOME" "XDG_CURRENT_DESKTOP=GNOME|$build/bench/text_window" \
  xcalc "|xcalc" \
  galculator "|galculator" \
  speedcrunch "|speedcrunch"
summarize_map "$raw" text-window
