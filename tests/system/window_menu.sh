#!/usr/bin/env bash
# The window menu of the program's own title strip, with no window manager
# to take Alt+Space first: Alt+Space opens it, Escape closes it and leaves
# the program running, and its Close (chosen by the keyboard) ends the
# program with the placement and the background saved.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
x11_setup

app="$x11_tmp/app"
mkdir "$app"
cp "$RUMOKA_CALC" "$(dirname "$RUMOKA_CALC")/QOBAG01.bmp" "$app/"
RUMOKA_CALC="$app/$(basename "$RUMOKA_CALC")"
ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"

# The program's visible windows: the main window, and the menu while it shows.
windows() { xdotool search --onlyvisible --classname '^rumoka-calc$' 2>/dev/null | wc -l; }
shown() { [ "$(windows)" = "$1" ]; }
wait_windows() { x11_poll 10 shown "$1" || x11_fail "$2 ($(windows) windows shown)"; }

x11_start_program calc
main=$(x11_wait_window "るもか電卓" 30) || x11_fail "the program shows no window"
x11_focus "$main"
wait_windows 1 "the main window alone is expected"

xdotool key alt+space
wait_windows 2 "Alt+Space does not open the window menu"
xdotool key Escape
wait_windows 1 "Escape does not close the window menu"
x11_running "$calc" || x11_fail "the program ended with the menu"

x11_focus "$main"
xdotool key alt+space
wait_windows 2 "Alt+Space does not open the window menu a second time"
# Up wraps to the last item, Close.
xdotool key Up Return
x11_wait_exit "$calc" 20 || x11_fail "Close in the window menu does not end the program"
[ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
[ -f "$app/QOBAGRP.bmp" ] || x11_fail "no saved background after Close in the window menu"
grep -qx "Visible=0" "$ini" || x11_fail "the placement was not saved at close: $(cat "$ini" 2>/dev/null)"
echo "PASS"
