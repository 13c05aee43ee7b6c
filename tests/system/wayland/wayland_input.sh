#!/usr/bin/env bash
# Real input under a Wayland compositor: weston runs in a private Xvfb with
# its X11 backend, so xdotool's pointer and keys reach the program through
# weston's seat, on Qt's wayland platform. Checked on what weston shows:
# typed sums in the main display, the title bar moving the window, a file
# dropped from another Wayland client drawn as the background, and the title
# bar's close button ending the program with its background and placement
# saved. Skipped when weston or its X11 backend cannot start here.
#
# The drop needs the drag source built beside the tests: ctest names it in
# RUMOKA_DRAG_SOURCE.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/weston.bash"

if ! command -v weston >/dev/null 2>&1; then
  echo "skipped: weston is not installed"
  exit 0
fi
for tool in import convert compare identify; do
  command -v "$tool" >/dev/null 2>&1 || x11_fail "ImageMagick's $tool is not installed"
done
[ -x "${RUMOKA_DRAG_SOURCE:-}" ] || x11_fail "RUMOKA_DRAG_SOURCE does not name the drag source"
x11_setup
tmp=$x11_tmp
export LANG=C.UTF-8
unset QT_SCALE_FACTOR

# weston's output: a window at the X screen's top left. The pointer rests in
# its bottom right corner, where weston draws the pointer's picture in the
# few pixels left of the output; windows are found with that corner masked.
out_w=640 out_h=480
rest() { xdotool mousemove $((out_w - 1)) $((out_h - 1)); }
mask_pointer="rectangle $((out_w - 8)),$((out_h - 12)) $out_w,$out_h"

weston_start "$tmp" "weston's X11 backend" --backend=x11-backend.so --width=$out_w --height=$out_h
x11_pids+=("$weston_pid")
weston_window=""
for _ in $(seq 100); do
  weston_window=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n 1 || true)
  [ -n "$weston_window" ] && break
  sleep 0.1
done
[ -n "$weston_window" ] || x11_fail "weston shows no X window: $(tail -n 5 "$tmp/weston.log")"
# No X window manager: the window stays where weston put it, which screen
# coordinates of xdotool take as weston's own.
[ "$(xdotool getwindowgeometry --shell "$weston_window" | grep -E '^[XY]=' | tr '\n' ' ')" = "X=0 Y=0 " ] ||
  x11_fail "weston's window is not at the X screen's top left"
# weston takes the X keyboard focus before any client is up: a later change
# of X focus would hand weston's keyboard focus back to whatever had it last.
xdotool windowfocus --sync "$weston_window" >/dev/null 2>&1 || xdotool windowfocus "$weston_window"
rest

# The Wayland clients see weston only.
wayland() { env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"; }

# A private copy beside the default picture: the saved background goes there.
picture="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"
[ -f "$picture" ] || x11_fail "no default picture beside $RUMOKA_CALC"
mkdir "$tmp/app"
cp "$RUMOKA_CALC" "$picture" "$tmp/app/"
app="$tmp/app/$(basename "$RUMOKA_CALC")"

# --- What weston shows -------------------------------------------------------

shot() { import -silent -window "$weston_window" "$tmp/shot.png"; }

# Prints "w h x y" of what is drawn on the black desktop.
drawn_box() {
  local w h x y
  read -r w h x y < <(convert "$tmp/shot.png" -fill black -draw "$mask_pointer" \
    -bordercolor black -border 1 -fuzz 1% -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+')
  echo "$w $h $((x - 1)) $((y - 1))"
}

# Copies the part w h x y of the last shot to $1.
cut() { convert "$tmp/shot.png" -crop "$2x$3+$4+$5" +repage "$1"; }

same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# The window's parts, from its drawn box: the border around the title bar
# and the client area of 380 x 296.
place_window() {
  read -r win_w win_h win_x win_y <<<"$1"
  border=$(((win_w - 380) / 2))
  client_x=$((win_x + border))
  client_y=$((win_y + win_h - border - 296))
  caption_h=$((client_y - win_y - border))
}

# Waits until the window is drawn and stays put; sets its parts.
wait_window() {
  local deadline=$((SECONDS + ${1:-30})) box="" last=""
  while [ $SECONDS -lt $deadline ]; do
    x11_running "$calc" || x11_fail "the program ended under Wayland"
    shot
    box=$(drawn_box)
    read -r w h _ _ <<<"$box"
    if [ "$w" -gt 380 ] && [ "$h" -gt 296 ] && [ "$box" = "$last" ]; then
      place_window "$box"
      return 0
    fi
    last=$box
    sleep 0.2
  done
  x11_fail "no window of the calculator's size on the screen (last drawn: $box)"
}

# The main display's inside, below its bevels, as now shown, to $1.
display() { cut "$1" 309 29 $((client_x + 50)) $((client_y + 34)); }

# Waits until the main display shows what $1 holds (or, with "not", until it
# no longer does).
wait_display() {
  local want=yes
  if [ "$1" = not ]; then want=""; shift; fi
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    shot
    display "$tmp/now.png"
    if same "$tmp/now.png" "$1"; then [ -n "$want" ] && return 0; else [ -z "$want" ] && return 0; fi
    sleep 0.1
  done
  return 1
}

# Copies the main display to $1 once it has stopped changing.
settled_display() {
  local deadline=$((SECONDS + 10))
  shot
  display "$1"
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.3
    shot
    display "$tmp/now.png"
    same "$tmp/now.png" "$1" && return 0
    cp "$tmp/now.png" "$1"
  done
  x11_fail "the main display keeps changing"
}

errors() { grep -iE 'qt\.|warning|fail|error|fatal|abort|protocol' "$tmp/program.log" || true; }

# --- The program -------------------------------------------------------------

wayland "$app" >"$tmp/program.log" 2>&1 &
calc=$!
# Clients are ended before weston, so that a failing run shows no lost connection.
x11_pids=("$calc" "${x11_pids[@]}")
wait_window 30

# The default picture, unscaled, right of the LOAD and DEFAULT keys.
cut "$tmp/top.png" 256 11 $((client_x + 120)) "$client_y"
convert "$picture" -crop 256x11+120+0 +repage "$tmp/expected.png"
differ=$(compare -metric AE -fuzz 3% "$tmp/top.png" "$tmp/expected.png" null: 2>&1 || true)
[ "$differ" = 0 ] || x11_fail "the window does not show the default picture ($differ pixels differ)"

# --- Keys: the display shows the sums typed --------------------------------
# The new window has weston's keyboard focus.
display "$tmp/zero.png"
# Every sequence starts from all clear ("a"), and is known done when the
# display shows what is expected.
type_keys() { xdotool key --delay 20 "$@"; }
clear_display() {
  type_keys a
  wait_display "$tmp/zero.png" || x11_fail "'a' does not clear the display"
}

type_keys 1 5
wait_display not "$tmp/zero.png" || x11_fail "typed digits do not reach the program"
settled_display "$tmp/fifteen.png"
clear_display
# 12 "+" 3 "=": the US "=" key is the add key, Enter is equals.
type_keys 1 2 equal 3 Return
wait_display "$tmp/fifteen.png" || x11_fail "12 + 3 does not show as 15"
clear_display
# Delete is backspace: 123, 12, 1, 15.
type_keys 1 2 3 Delete Delete 5
wait_display "$tmp/fifteen.png" || x11_fail "1 2 3 Delete Delete 5 does not show as 15"
clear_display
type_keys 1 4
wait_display not "$tmp/zero.png" || x11_fail "typed digits do not reach the program"
settled_display "$tmp/fourteen.png"
same "$tmp/fourteen.png" "$tmp/fifteen.png" && x11_fail "14 shows as 15"
clear_display

# --- The title bar moves the window -----------------------------------------
# The window goes well away on both axes: to the top or left edge, or where
# it is near there already, to the bottom or right.
read -r old_x old_y <<<"$win_x $win_y"
to_x=8 to_y=8
[ $((win_x - to_x)) -ge 40 ] || to_x=$((out_w - win_w - 16))
[ $((win_y - to_y)) -ge 40 ] || to_y=$((out_h - win_h - 16))
grab_x=$((client_x + 60)) grab_y=$((win_y + border + caption_h / 2))
xdotool mousemove $grab_x $grab_y
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove $((grab_x + (to_x - old_x) * step / 5)) $((grab_y + (to_y - old_y) * step / 5))
  sleep 0.05
done
xdotool mouseup 1
rest
deadline=$((SECONDS + 10))
while :; do
  shot
  box=$(drawn_box)
  [ "$box" = "$win_w $win_h $to_x $to_y" ] && break
  [ $SECONDS -lt $deadline ] || x11_fail "dragging the title bar from $old_x,$old_y to $to_x,$to_y leaves the window at: $box"
  sleep 0.2
done
place_window "$box"
# Keys still reach the moved window.
type_keys 1 4
wait_display "$tmp/fourteen.png" || x11_fail "keys do not reach the window after it was moved"
clear_display

# --- A file dropped on the window is drawn ----------------------------------
drop_colour='#20a060'
convert -size 64x48 "xc:$drop_colour" -type TrueColor "BMP3:$tmp/drop.bmp"
# Only the program under test is checked for leaks, not this helper.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  wayland "$RUMOKA_DRAG_SOURCE" "$tmp/drop.bmp" '#ff00ff' >"$tmp/drag.log" 2>&1 &
drag=$!
x11_pids=("$drag" "${x11_pids[@]}")
deadline=$((SECONDS + 20))
while :; do
  shot
  read -r src_w src_h src_x src_y < <(convert "$tmp/shot.png" -fill black +opaque '#ff00ff' \
    -bordercolor black -border 1 -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+')
  [ "$src_w" = 48 ] && [ "$src_h" = 48 ] && break
  [ $SECONDS -lt $deadline ] || x11_fail "the drag source shows no window"
  x11_running "$drag" || x11_fail "the drag source ended: $(cat "$tmp/drag.log")"
  sleep 0.2
done
src_x=$((src_x - 1 + 24)) src_y=$((src_y - 1 + 24))
# The drop point: a part of the client area where the picture shows between
# the keys, not under the drag source.
drop_x="" drop_y=""
for point in "300 150" "240 110" "350 230" "300 200"; do
  read -r px py <<<"$point"
  px=$((client_x + px)) py=$((client_y + py))
  if [ $((px - src_x)) -gt 40 ] || [ $((src_x - px)) -gt 40 ] || [ $((py - src_y)) -gt 40 ] || [ $((src_y - py)) -gt 40 ]; then
    drop_x=$px drop_y=$py
    break
  fi
done
xdotool mousemove $src_x $src_y
sleep 0.2
xdotool mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((src_x + (drop_x - src_x) * step / 8)) $((src_y + (drop_y - src_y) * step / 8))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
x11_wait_exit "$drag" 10 || x11_fail "the drag does not end"
[ "$x11_exit_code" = 0 ] || x11_fail "the drop was refused: $(cat "$tmp/drag.log")"
rest
# The picture is drawn stretched over the client area: its colour shows
# between the keys.
deadline=$((SECONDS + 10))
while :; do
  shot
  cut "$tmp/area.png" 40 40 $((client_x + 280)) $((client_y + 130))
  convert -size 40x40 "xc:$drop_colour" "$tmp/want.png"
  same "$tmp/area.png" "$tmp/want.png" && break
  [ $SECONDS -lt $deadline ] ||
    x11_fail "the dropped picture is not drawn: $(convert "$tmp/area.png" -format '%[pixel:p{20,20}]' info:) where $drop_colour is expected"
  sleep 0.2
done

# --- The close button ends the program, which saves -------------------------
button_w=$((caption_h - 6 + 2))
xdotool mousemove $((client_x + 378 - button_w / 2)) $((win_y + border + caption_h / 2))
sleep 0.2
xdotool click 1
rest
x11_wait_exit "$calc" 30 || x11_fail "the close button does not end the program"
[ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
saved="$tmp/app/QOBAGRP.bmp"
[ -f "$saved" ] || x11_fail "no saved background QOBAGRP.bmp beside the executable"
[ "$(identify -format '%w %h' "$saved")" = "380 296" ] || x11_fail "the saved background is not 380 x 296"
convert "$saved" -crop 40x40+280+130 +repage "$tmp/saved.png"
same "$tmp/saved.png" "$tmp/want.png" || x11_fail "the saved background is not the dropped picture"
ini="$XDG_CONFIG_HOME/$(basename "$app").INI"
[ -f "$ini" ] || x11_fail "no placement file $ini"
grep -q '^\[TForm5\]' "$ini" || x11_fail "the placement file has no [TForm5] section"
[ -z "$(errors)" ] || x11_fail "the program logged: $(errors)"
echo "PASS"
