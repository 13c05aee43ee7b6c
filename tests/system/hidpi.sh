#!/usr/bin/env bash
# High-resolution screens: at a scale factor of 2 the window keeps its layout
# in logical pixels and is exactly twice as large on the screen, and the
# background picture is drawn pixel-doubled (each picture pixel a 2 x 2
# block), not smoothed. A factor that is no positive number is ignored.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
x11_setup
command -v import >/dev/null 2>&1 || x11_fail "ImageMagick (import) is not installed"

title="るもか電卓"
client_w=380 client_h=296

# A private copy of the program beside the default picture: the saved
# background is written next to it, not into the build tree.
picture="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"
[ -f "$picture" ] || x11_fail "no default picture beside $RUMOKA_CALC"
mkdir "$x11_tmp/app"
cp "$RUMOKA_CALC" "$picture" "$x11_tmp/app/"
RUMOKA_CALC="$x11_tmp/app/$(basename "$RUMOKA_CALC")"

# Prints "WIDTH HEIGHT" of the window's outer size.
window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)$/\1 \2/p'
}

run_at_scale() {
  local scale=$1 pid id
  QT_SCALE_FACTOR=$scale x11_start_program pid
  id=$(x11_wait_window "$title" 30) || x11_fail "no window at scale $scale"
  x11_wait_drawn "$id" 30 || x11_fail "the window at scale $scale is not drawn, or its picture keeps changing"
  read -r size_w size_h < <(window_size "$id")
  [ -n "$size_w" ] || x11_fail "no geometry for the window at scale $scale"
  import -window "$id" "$x11_tmp/scale$scale.png"
  x11_helper close "$id"
  x11_wait_exit "$pid" 30 || x11_fail "the program did not end at scale $scale"
  [ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code at scale $scale"
  # Every run starts afresh: from the default picture, and centred rather
  # than at the place the previous run left (which at another scale can lie
  # partly off the screen, where a screenshot cannot see).
  rm -f "$x11_tmp/app/QOBAGRP.bmp"
  rm -rf "${XDG_CONFIG_HOME:?}"/*
}

run_at_scale 1
w1=$size_w h1=$size_h
[ "$w1" -gt "$client_w" ] && [ "$h1" -gt "$client_h" ] || x11_fail "window ${w1}x${h1} smaller than its client area"

# A factor that is no positive number is ignored, with one line on stderr:
# the window is as at scale 1, and its place and screen are saved as there.
for bad in 0 nan; do
  from=$(($(stat -c %s "$x11_tmp/program.log" 2>/dev/null || echo 0) + 1))
  QT_SCALE_FACTOR=$bad x11_start_program pid
  id=$(x11_wait_window "$title" 30) || x11_fail "no window at QT_SCALE_FACTOR=$bad"
  read -r size_w size_h < <(window_size "$id")
  [ "$size_w $size_h" = "$w1 $h1" ] || x11_fail "at QT_SCALE_FACTOR=$bad the window is ${size_w}x${size_h}, not ${w1}x${h1}"
  x11_helper close "$id"
  x11_wait_exit "$pid" 30 || x11_fail "the program did not end at QT_SCALE_FACTOR=$bad"
  [ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code at QT_SCALE_FACTOR=$bad"
  [ "$(tail -c "+$from" "$x11_tmp/program.log" | grep -c '^rumoka-calc: ')" = 1 ] &&
    tail -c "+$from" "$x11_tmp/program.log" | grep -qx "rumoka-calc: QT_SCALE_FACTOR=$bad is not a positive number: ignored" ||
    x11_fail "QT_SCALE_FACTOR=$bad: stderr says: $(tail -c "+$from" "$x11_tmp/program.log")"
  ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"
  grep -qE '^NormPos\(1024x768\)=[0-9]{1,4},[0-9]{1,4},[0-9]{1,4},[0-9]{1,4}$' "$ini" ||
    x11_fail "QT_SCALE_FACTOR=$bad saved: $(cat "$ini")"
  rm -f "$x11_tmp/app/QOBAGRP.bmp"
  rm -rf "${XDG_CONFIG_HOME:?}"/*
done

run_at_scale 2
w2=$size_w h2=$size_h
[ "$w2" = $((2 * w1)) ] && [ "$h2" = $((2 * h1)) ] ||
  x11_fail "at scale 2 the window is ${w2}x${h2}, not twice ${w1}x${h1}"

# The client area sits inside the window's border (as thick on every side)
# below the title bar. Compare a strip of it that no control covers (logical
# x 120..375, y 0..10) with the default picture, doubled by repeating pixels.
border=$(((w1 - client_w) / 2))
left=$((2 * border))
top=$((h2 - 2 * border - 2 * client_h))
convert "$x11_tmp/scale2.png" -crop 512x22+$((left + 240))+$top +repage "$x11_tmp/shot.png"
convert "$picture" -crop 256x11+120+0 +repage -filter point -resize 200% "$x11_tmp/doubled.png"
differ=$(x11_differ "$x11_tmp/shot.png" "$x11_tmp/doubled.png" 3%)
[ "$differ" = 0 ] || x11_fail "the background at scale 2 is not the picture pixel-doubled ($differ pixels differ)"

echo "PASS"
