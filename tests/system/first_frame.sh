#!/usr/bin/env bash
# The window's first frame: a first start (default picture, fresh home, no
# window manager) at scale factors 1 and 2 must look as the reference
# pictures in data/. Start-up work may move or go away, but nothing that
# shows may change.
#
# Not pixel for pixel: another FreeType, Liberation font or Qt draws the
# edges of glyphs and the title bar's icons a little differently (Debian 13's
# differ from Debian 12's references in 1594 pixels, all at such edges). Both
# pictures are blurred a little, which evens out edges, and the pixels that
# still differ by more than a fifth are counted: a missing key caption (the
# point, 16 pixels) or a key drawn 3 pixels off leaves some 25 or more.
#
# After a change that is meant to change the look, write new references
# with FIRST_FRAME_UPDATE=1 and look at them before committing them.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
x11_setup
command -v import >/dev/null 2>&1 || x11_fail "ImageMagick (import) is not installed"

title="るもか電卓"
data="$(dirname "$0")/data"

# A private copy beside the default picture, so every start is a first one.
picture="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"
[ -f "$picture" ] || x11_fail "no default picture beside $RUMOKA_CALC"
mkdir "$x11_tmp/app"
cp "$RUMOKA_CALC" "$picture" "$x11_tmp/app/"
RUMOKA_CALC="$x11_tmp/app/$(basename "$RUMOKA_CALC")"

# The pointer away from where the window opens: a key under it would be
# drawn hovered.
xdotool mousemove 0 0

check_scale() {
  local scale=$1 pid id shot reference
  reference="$data/first_frame_scale$scale.png"
  shot="$x11_tmp/scale$scale.png"
  QT_SCALE_FACTOR=$scale x11_start_program pid
  id=$(x11_wait_window "$title" 30) || x11_fail "no window at scale $scale"
  x11_wait_drawn "$id" 30 || x11_fail "the window at scale $scale is not drawn, or its picture keeps changing"
  import -window "$id" "$shot"
  x11_helper close "$id"
  x11_wait_exit "$pid" 30 || x11_fail "the program did not end at scale $scale"
  rm -f "$x11_tmp/app/QOBAGRP.bmp"
  rm -rf "${XDG_CONFIG_HOME:?}"/*

  if [ -n "${FIRST_FRAME_UPDATE:-}" ]; then
    mkdir -p "$data"
    convert "$shot" -strip "$reference"
    echo "wrote $reference"
    return
  fi
  [ -f "$reference" ] || x11_fail "no reference $reference (FIRST_FRAME_UPDATE=1 writes it)"
  # A blur of radius 1.5 pixels at scale 1; the radius and the count allowed grow with the scale.
  local differ allowed=$((4 * scale * scale)) sigma="$((3 * scale / 2)).$((3 * scale % 2 * 5))"
  convert "$shot" -blur "0x$sigma" "$x11_tmp/shot-blurred.png"
  convert "$reference" -blur "0x$sigma" "$x11_tmp/reference-blurred.png"
  differ=$(x11_differ "$x11_tmp/shot-blurred.png" "$x11_tmp/reference-blurred.png" 20%)
  echo "scale $scale: $differ pixels differ after the blur ($allowed allowed)"
  if ! [ "$differ" -le "$allowed" ] 2>/dev/null; then
    cp "$shot" "/tmp/first_frame_scale$scale.png" 2>/dev/null || true
    x11_fail "the first frame at scale $scale differs from $reference in $differ pixels past the blur (kept in /tmp/first_frame_scale$scale.png)"
  fi
}

check_scale 1
check_scale 2
echo "PASS"
