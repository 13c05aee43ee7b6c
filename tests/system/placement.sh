#!/usr/bin/env bash
# The window comes back where it was: a first start is centred, a window
# moved (by the desktop, or by dragging its own title bar) and closed is
# shown at that place by the next start, and the file records the close.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
x11_setup

title="るもか電卓"
ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"

# Prints "X Y WIDTH HEIGHT" of window $1.
geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Waits up to 10 s for window $1 to stand at $2,$3.
expect_position() {
  local deadline=$((SECONDS + 10)) x y w h
  while :; do
    read -r x y w h <<<"$(geometry "$1")"
    [ "$x,$y" = "$2,$3" ] && return 0
    [ $SECONDS -lt $deadline ] || x11_fail "$4: the window is at $x,$y, expected $2,$3"
    sleep 0.2
  done
}

close_and_wait() {
  x11_helper close "$1"
  x11_wait_exit "$2" 30 || x11_fail "the program did not end after its window was closed"
  [ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
}

# First start: no file, centred with the window's outer size.
x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the first start shows no window"
read -r x y w h <<<"$(geometry "$main")"
expect_position "$main" $(((1024 - w) / 2)) $(((768 - h) / 2)) "first start"

xdotool windowmove "$main" 123 77
expect_position "$main" 123 77 "after the move"
close_and_wait "$main" "$calc"
[ -f "$ini" ] || x11_fail "no placement file at $ini"
grep -qx "NormPos(1024x768)=123,77,$((123 + w)),$((77 + h))" "$ini" || x11_fail "file: $(cat "$ini")"
grep -qx "Visible=0" "$ini" || x11_fail "the save at close did not write Visible=0: $(cat "$ini")"

# Back where it was, and the size is its own.
x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the second start shows no window"
expect_position "$main" 123 77 "second start"
read -r x y w2 h2 <<<"$(geometry "$main")"
[ "${w2}x$h2" = "${w}x$h" ] || x11_fail "the window is ${w2}x$h2, it was ${w}x$h"

# Dragging the title bar moves the window; the next start shows it there.
xdotool mousemove $((123 + 80)) $((77 + 10)) mousedown 1
sleep 0.2
for step in 1 2 3 4; do
  xdotool mousemove $((123 + 80 + 25 * step)) $((77 + 10 + 10 * step))
  sleep 0.1
done
xdotool mouseup 1
expect_position "$main" 223 117 "after dragging the title bar"
close_and_wait "$main" "$calc"

x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the third start shows no window"
expect_position "$main" 223 117 "third start"
close_and_wait "$main" "$calc"

echo "PASS"
