#!/usr/bin/env bash
# Where rumoka-calc's start-up goes beyond a bare Qt window: the bare window
# plus one start-up step of the calculator at a time (startup_parts), and
# both programs under a GNOME-like session, where Qt loads its GTK 3
# platform theme. RUNS=15 by default; raw figures in startup_costs.tsv.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=${RUNS:-15}

need_packages xvfb libxdamage-dev qt6-gtk-platformtheme
build_targets rumoka-calc bare_qt startup_parts mapwait
mkdir -p "$work/app"
cp "$build/ui/rumoka-calc" "$build/ui/QOBAG01.bmp" "$work/app/"
before_run() { rm -f "$work/app/QOBAGRP.bmp"; }

parts=$build/bench/startup_parts
start_xvfb
raw="$results/startup_costs.tsv"
time_to_map "$runs" \
  bare-qt "|$build/bench/bare_qt" \
  "+text" "|$parts text" \
  "+text+icon(file)" "|$parts text icon=$top/ui/icon.xpm" \
  "+text+icon(xpm data)" "|$parts text iconxpm" \
  "+text+colordialog" "|$parts text colordialog" \
  rumoka-calc "|$work/app/rumoka-calc" \
  "bare-qt GNOME" "XDG_CURRENT_DESKTOP=GNOME|$build/bench/bare_qt" \
  "rumoka-calc GNOME" "XDG_CURRENT_DESKTOP=GNOME|$work/app/rumoka-calc"
summarize_map "$raw" bare-qt
