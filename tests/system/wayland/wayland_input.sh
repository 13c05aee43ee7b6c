#!/usr/bin/env bash
# Real input under a Wayland compositor: weston runs in a private Xvfb with
# its X11 backend, so xdotool's pointer and keys reach the program through
# weston's seat, on Qt's wayland platform. Checked on what weston shows:
# typed sums in the main display, the title bar moving the window, a file
# dropped from another Wayland client drawn as the background, and the title
# bar's close button ending the program with its background and placement
# saved. Each step waits for what weston logs of its protocol (the input it
# delivered, the program's answers) or for what it shows, never for a time.
# Skipped when weston or its X11 backend cannot start here.
#
# The drop needs the drag source built beside the tests: ctest names it in
# RUMOKA_DRAG_SOURCE.
set -euo pipefail
lib="$(dirname "$0")/../lib"
source "$lib/x11.bash"
source "$lib/weston.bash"
source "$lib/wayland_client.bash" # wl_title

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

# Fails, or says that weston ended, with its log.
fail() { weston_fail "$@"; }

# weston's output: a window at the X screen's top left. The pointer rests in
# its bottom right corner, where weston draws the pointer's picture in the
# few pixels left of the output; windows are found with that corner masked.
out_w=640 out_h=480
rest() { xdotool mousemove $((out_w - 1)) $((out_h - 1)); }
mask_pointer="rectangle $((out_w - 8)),$((out_h - 12)) $out_w,$out_h"

# weston's X11 backend moves its pointer by the X pointer's motion relative
# to where the pointer entered its window. weston 10 reads an entry that
# comes before its first repaint as NaN: its pointer then sits at 0,0, off
# the X pointer's place for good. So the X pointer stays off weston's window
# (the X screen is larger) until weston has drawn its desktop.
xdotool mousemove $((out_w + 100)) $((out_h + 100))
weston_start "$tmp" "weston's X11 backend" --backend=x11-backend.so --width=$out_w --height=$out_h
weston_window=""
weston_shown() {
  weston_window=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n 1 || true)
  [ -n "$weston_window" ]
}
x11_poll 30 weston_shown || fail "weston shows no X window: $(grep -v '\[proto\]' "$weston_log" | tail -n 5)"
# No X window manager: the window stays where weston put it, which screen
# coordinates of xdotool take as weston's own.
[ "$(xdotool getwindowgeometry --shell "$weston_window" | grep -E '^[XY]=' | tr '\n' ' ')" = "X=0 Y=0 " ] ||
  fail "weston's window is not at the X screen's top left"
# weston takes the X keyboard focus before any client is up: a later change
# of X focus would hand weston's keyboard focus back to whatever had it last.
x11_focus "$weston_window"

# Its desktop has the pointer once weston has drawn it (the pointer is
# weston's own until it enters the window). Then the X pointer enters at
# the rest corner's neighbour, which places weston's pointer there, and
# moves on to the corner, which weston tells the desktop.
weston_await 0 'rq weston_desktop_shell@[0-9]+\.set_background\(' || fail "weston's desktop shows no background"
shell=$(weston_line_client)
weston_await 0 "$shell ev wl_pointer@[0-9]+\.enter\(" || fail "weston's desktop never has the pointer"
xdotool mousemove $((out_w - 2)) $((out_h - 2))
rest
weston_await 0 "$shell ev wl_pointer@[0-9]+\.motion\([0-9]+, $((out_w - 1))\.000000, $((out_h - 1))\.000000\)" ||
  fail "weston's pointer is not where the X pointer entered its window: $(grep "$shell ev wl_pointer" "$weston_log" | tail -n 3)"

# The Wayland clients see weston only.
wayland=(env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland)

# A private copy beside the default picture: the saved background goes there.
picture="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"
[ -f "$picture" ] || fail "no default picture beside $RUMOKA_CALC"
mkdir "$tmp/app"
cp "$RUMOKA_CALC" "$picture" "$tmp/app/"
app="$tmp/app/$(basename "$RUMOKA_CALC")"

# --- What weston shows -------------------------------------------------------

# Taken from the X screen, which weston's window covers there: asked for a
# window that has gone, import would wait for one to be picked instead.
shot() {
  x11_running "$weston_pid" || fail "weston's output is gone"
  import -silent -window root -crop ${out_w}x$out_h+0+0 +repage "$tmp/shot.png"
}

# Prints "w h x y" of what is drawn on the black desktop.
drawn_box() {
  local w h x y
  read -r w h x y < <(convert "$tmp/shot.png" -fill black -draw "$mask_pointer" \
    -bordercolor black -border 1 -fuzz 1% -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+')
  echo "$w $h $((x - 1)) $((y - 1))"
}

# Copies the part w h x y of the last shot to $1.
cut() { convert "$tmp/shot.png" -crop "$2x$3+$4+$5" +repage "$1"; }

same() { [ "$(x11_differ "$1" "$2")" = 0 ]; }

# The window's parts, from its drawn box: the border around the title bar
# and the client area of 380 x 296.
place_window() {
  read -r win_w win_h win_x win_y <<<"$1"
  border=$(((win_w - 380) / 2))
  client_x=$((win_x + border))
  client_y=$((win_y + win_h - border - 296))
  caption_h=$((client_y - win_y - border))
}

# Waits until the drawn box is "$1" (w h, and x y unless only two are
# given); sets the window's parts from it. weston shows each frame whole,
# and moves a window only with the pointer.
wait_box() { x11_poll 60 box_is "$1"; }
box_is() {
  local box
  x11_running "$calc" || fail "the program ended under Wayland"
  shot
  box=$(drawn_box)
  if [ "$box" = "$1" ] || [[ $box == "$1 "* ]]; then
    place_window "$box"
    return 0
  fi
  return 1
}

# The main display's inside, below its bevels, as now shown, to $1.
display() { cut "$1" 309 29 $((client_x + 50)) $((client_y + 34)); }

# Waits until the main display shows what $1 holds (or, with "not", until it
# no longer does); the display is then in $tmp/now.png.
wait_display() {
  local want=yes
  if [ "$1" = not ]; then want=""; shift; fi
  x11_poll 60 display_is "$want" "$1"
}
display_is() {
  shot
  display "$tmp/now.png"
  if same "$tmp/now.png" "$2"; then [ -n "$1" ] && return 0; else [ -z "$1" ] && return 0; fi
  x11_running "$calc" || fail "the program ended under Wayland"
  return 1
}

errors() { grep -iE 'qt\.|warning|fail|error|fatal|abort|protocol' "$tmp/program.log" || true; }

# --- The program -------------------------------------------------------------

# Under the sanitizers its leaks are reported with whole stacks: Mesa's
# driver, which Qt loads for EGL, is built without frame pointers, and the
# suppression of what it keeps (tests/lsan.supp) names a frame above it.
mark=$(weston_mark)
"${wayland[@]}" LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0" \
  "$app" >"$tmp/program.log" 2>&1 &
calc=$!
# Clients are ended before weston, so that a failing run shows no lost connection.
x11_pids=("$calc" "${x11_pids[@]}")

# Waits for weston_await MARK REGEX; fails with $3 when it does not come.
await() {
  weston_await "$1" "$2" && return 0
  fail "$3"
}

await "$mark" "rq xdg_toplevel@[0-9]+\.set_title\(\"$wl_title\"\)" "the program shows no window under Wayland"
calc_client=$(weston_line_client)
await "$mark" "$calc_client rq xdg_toplevel@[0-9]+\.set_min_size\([0-9]+, [0-9]+\)" "the window has no fixed size"
read -r size_w size_h < <(grep -oE '\([0-9]+, [0-9]+\)' <<<"$weston_line" | tr -d '(),')
# The new window has weston's keyboard focus.
await "$mark" "$calc_client ev wl_keyboard@[0-9]+\.enter\(" "the window does not get weston's keyboard focus"
wait_box "$size_w $size_h" || fail "no window of the calculator's size on the screen (last drawn: $(drawn_box))"

# The default picture, unscaled, right of the LOAD and DEFAULT keys.
cut "$tmp/top.png" 256 11 $((client_x + 120)) "$client_y"
convert "$picture" -crop 256x11+120+0 +repage "$tmp/expected.png"
differ=$(x11_differ "$tmp/top.png" "$tmp/expected.png" 3%)
[ "$differ" = 0 ] || fail "the window does not show the default picture ($differ pixels differ)"

# --- Keys: the display shows the sums typed --------------------------------
# The first frame shows the display's 0. A display seen first after one key
# is what that key made of the display before.
display "$tmp/zero.png"
type_keys() { xdotool key "$@"; }
# key_after BEFORE KEY OUT: types KEY, then copies the changed display to OUT.
key_after() {
  type_keys "$2"
  wait_display not "$1" || fail "typed digits do not reach the program"
  cp "$tmp/now.png" "$3"
}
# Every sequence starts from all clear ("a"), and is known done when the
# display shows what is expected.
clear_display() {
  type_keys a
  wait_display "$tmp/zero.png" || fail "'a' does not clear the display"
}

key_after "$tmp/zero.png" 1 "$tmp/one.png"
key_after "$tmp/one.png" 5 "$tmp/fifteen.png"
clear_display
# 12 "+" 3 "=": the US "=" key is the add key, Enter is equals.
type_keys 1 2 equal 3 Return
wait_display "$tmp/fifteen.png" || fail "12 + 3 does not show as 15"
clear_display
# Delete is backspace: 123, 12, 1, 15.
type_keys 1 2 3 Delete Delete 5
wait_display "$tmp/fifteen.png" || fail "1 2 3 Delete Delete 5 does not show as 15"
clear_display
type_keys 1
wait_display "$tmp/one.png" || fail "1 does not show as 1"
key_after "$tmp/one.png" 4 "$tmp/fourteen.png"
same "$tmp/fourteen.png" "$tmp/fifteen.png" && fail "14 shows as 15"
clear_display

# --- The title bar moves the window -----------------------------------------
# The window goes well away on both axes: to the top or left edge, or where
# it is near there already, to the bottom or right. Once the program has
# asked weston to move the window, weston's grab moves it with the pointer.
read -r old_x old_y <<<"$win_x $win_y"
to_x=8 to_y=8
[ $((win_x - to_x)) -ge 40 ] || to_x=$((out_w - win_w - 16))
[ $((win_y - to_y)) -ge 40 ] || to_y=$((out_h - win_h - 16))
grab_x=$((client_x + 60)) grab_y=$((win_y + border + caption_h / 2))
mark=$(weston_mark)
xdotool mousemove $grab_x $grab_y mousedown 1
await "$mark" "$calc_client rq xdg_toplevel@[0-9]+\.move\(" "pressing the title bar does not ask weston to move the window"
for step in 1 2 3 4 5; do
  xdotool mousemove $((grab_x + (to_x - old_x) * step / 5)) $((grab_y + (to_y - old_y) * step / 5))
done
xdotool mouseup 1
rest
wait_box "$win_w $win_h $to_x $to_y" ||
  fail "dragging the title bar from $old_x,$old_y to $to_x,$to_y leaves the window at: $(drawn_box)"
# Keys still reach the moved window.
type_keys 1 4
wait_display "$tmp/fourteen.png" || fail "keys do not reach the window after it was moved"
clear_display

# --- A file dropped on the window is drawn ----------------------------------
drop_colour='#20a060'
convert -size 64x48 "xc:$drop_colour" -type TrueColor "BMP3:$tmp/drop.bmp"
mark=$(weston_mark)
# Only the program under test is checked for leaks, not this helper.
"${wayland[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$RUMOKA_DRAG_SOURCE" "$tmp/drop.bmp" '#ff00ff' >"$tmp/drag.log" 2>&1 &
drag=$!
x11_pids=("$drag" "${x11_pids[@]}")
weston_await "$mark" 'rq xdg_toplevel@[0-9]+\.set_title\("drag source"\)' ||
  fail "the drag source shows no window: $(cat "$tmp/drag.log")"
drag_client=$(weston_line_client)
drag_source_drawn() {
  shot
  read -r src_w src_h src_x src_y < <(convert "$tmp/shot.png" -fill black +opaque '#ff00ff' \
    -bordercolor black -border 1 -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+')
  [ "$src_w" = 48 ] && [ "$src_h" = 48 ] && return 0
  x11_running "$drag" || fail "the drag source ended: $(cat "$tmp/drag.log")"
  return 1
}
x11_poll 60 drag_source_drawn || fail "the drag source's window is not drawn"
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
# The press starts the drag; once weston has it, the pointer carries it to
# the drop point, in the window's own coordinates there. The release drops
# it once the program has taken the offer at that point.
mark=$(weston_mark)
xdotool mousemove $src_x $src_y mousedown 1
await "$mark" "$drag_client rq wl_data_device@[0-9]+\.start_drag\(" "pressing the drag source starts no drag"
mark=$weston_line_no
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((src_x + (drop_x - src_x) * step / 8)) $((src_y + (drop_y - src_y) * step / 8))
done
at="$((drop_x - win_x))\.000000, $((drop_y - win_y))\.000000"
await "$mark" "$calc_client ev wl_data_device@[0-9]+\.(enter\([0-9]+, wl_surface@[0-9]+, $at|motion\([0-9]+, $at\))" \
  "weston does not carry the drag onto the window at $drop_x,$drop_y"
await "$weston_line_no" "$calc_client rq wl_data_offer@[0-9]+\.accept\(" "the program does not answer the drag"
# A refusal accepts no type: "".
[[ $weston_line =~ accept\([0-9]+,\ \"[^\"]+\"\) ]] || fail "the program refuses the drop: $weston_line"
xdotool mouseup 1
x11_wait_exit "$drag" 60 || fail "the drag does not end"
[ "$x11_exit_code" = 0 ] || fail "the drop was refused: $(cat "$tmp/drag.log")"
rest
# The picture is drawn stretched over the client area: its colour shows
# between the keys.
convert -size 40x40 "xc:$drop_colour" "$tmp/want.png"
dropped_drawn() {
  shot
  cut "$tmp/area.png" 40 40 $((client_x + 280)) $((client_y + 130))
  same "$tmp/area.png" "$tmp/want.png" && return 0
  x11_running "$calc" || fail "the program ended after the drop"
  return 1
}
x11_poll 60 dropped_drawn ||
  fail "the dropped picture is not drawn: $(convert "$tmp/area.png" -format '%[pixel:p{20,20}]' info:) where $drop_colour is expected"

# --- The close button ends the program, which saves -------------------------
button_w=$((caption_h - 6 + 2))
xdotool mousemove $((client_x + 378 - button_w / 2)) $((win_y + border + caption_h / 2)) click 1
rest
x11_wait_exit "$calc" 60 || fail "the close button does not end the program"
[ "$x11_exit_code" = 0 ] || fail "the program ended with $x11_exit_code"
saved="$tmp/app/QOBAGRP.bmp"
[ -f "$saved" ] || fail "no saved background QOBAGRP.bmp beside the executable"
[ "$(identify -format '%w %h' "$saved")" = "380 296" ] || fail "the saved background is not 380 x 296"
convert "$saved" -crop 40x40+280+130 +repage "$tmp/saved.png"
same "$tmp/saved.png" "$tmp/want.png" || fail "the saved background is not the dropped picture"
ini="$XDG_CONFIG_HOME/$(basename "$app").INI"
[ -f "$ini" ] || fail "no placement file $ini"
grep -q '^\[TForm5\]' "$ini" || fail "the placement file has no [TForm5] section"
[ -z "$(errors)" ] || fail "the program logged: $(errors)"
echo "PASS"
