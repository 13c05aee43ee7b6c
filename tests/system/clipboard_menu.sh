#!/usr/bin/env bash
# The calculator's menu and the X clipboard, through the real X server: the
# menu opens on a right-click and on the Menu key, Copy puts the display's
# number on the clipboard and the primary selection, Ctrl+V takes a number
# that another program (xclip) holds and refuses anything else, an owner
# that does not answer freezes nothing, and
# --version answers while a copy runs, without its lock.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
x11_setup
command -v xclip >/dev/null 2>&1 || x11_fail "xclip is not installed (Debian package xclip)"

title="るもか電卓"
x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the calculator shows no window"
x11_focus "$main"

# The program's visible windows: the main window, and the menu while it shows.
windows() { xdotool search --onlyvisible --classname '^rumoka-calc$' 2>/dev/null | wc -l; }
windows_shown() { [ "$(windows)" = "$1" ]; }
wait_windows() { x11_poll 10 windows_shown "$1" || x11_fail "$2 ($(windows) windows shown)"; }
# Whether selection $1 holds exactly $2.
selection_holds() { [ "$(xclip -o -selection "$1" 2>/dev/null || true)" = "$2" ]; }
# Waits until selection $1 holds exactly $2.
wait_selection() {
  x11_poll 10 selection_holds "$1" "$2" ||
    x11_fail "the $1 selection holds '$(xclip -o -selection "$1" 2>/dev/null || true)', expected '$2'"
}
# Another program offers $1 on the clipboard, as a browser or an editor
# would; its pid goes to offer_pid.
offer() {
  printf '%s' "$1" >"$x11_tmp/offer.txt"
  x11_spawn offer_pid xclip -quiet -selection clipboard -i "$x11_tmp/offer.txt" >/dev/null 2>&1
  wait_selection clipboard "$1"
}
# Copies through the menu opened by the Menu key (C, its mnemonic) and
# expects the display's number $1 on the clipboard.
copy_expect() {
  xdotool key Menu
  wait_windows 2 "the Menu key opens no menu"
  xdotool key c
  wait_windows 1 "the menu stays after Copy"
  wait_selection clipboard "$1"
}

# A right-click on the picture, below the title strip, opens the menu;
# Escape closes it and leaves the calculator as it was.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" 300 $((HEIGHT - 150)) click 3
wait_windows 2 "a right-click on the client area opens no menu"
[ -z "${RUMOKA_MENU_SHOT:-}" ] || import -window root "$RUMOKA_MENU_SHOT"
xdotool key Escape
wait_windows 1 "Escape does not close the menu"
x11_focus "$main"

# 12. copies as 12, on the clipboard and on the primary selection.
xdotool key 1 2 period
copy_expect 12
wait_selection primary 12

# 2 + (pasted 1,234.5) = 1236.5; digits typed after a paste extend it.
offer "1,234.5"
xdotool key a 2 KP_Add ctrl+v KP_Enter
copy_expect 1236.5
offer "−4"
xdotool key ctrl+v 2
copy_expect -42

# Refused: the display keeps what it had.
for refused in "1,5" "12 34" "abc" "0x10" "--5" "1e400"; do
  offer "$refused"
  xdotool key a 7 ctrl+v
  copy_expect 7
done

# An owner that does not answer (stopped) holds up nothing: each Ctrl+V
# once blocked the window for Qt's clipboard timeout, ten of them for
# nearly a minute. Keys typed after them, the menu and Copy are taken at
# once, while the owner stays stopped; nothing is pasted.
offer 5
x11_signal STOP "$offer_pid"
xdotool key a 3 ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v 4
copy_expect 34
x11_signal CONT "$offer_pid"
x11_kill "$offer_pid"

# A second start with --version answers and ends; it takes no lock, so it
# shows no "Application Already Running" box.
out=$(timeout 20 "$RUMOKA_CALC" --version) || x11_fail "--version while a copy runs failed"
[[ $out == "rumoka-calc "* ]] || x11_fail "--version while a copy runs printed: $out"
[ "$(x11_count_windows "$title")" = 1 ] || x11_fail "--version showed a window"

x11_helper close "$main"
x11_wait_exit "$calc" 30 || x11_fail "the calculator did not end after its window was closed"
[ "$x11_exit_code" = 0 ] || x11_fail "the calculator ended with $x11_exit_code"

# A signal while pastes wait for a stopped owner ends the program at once.
x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the calculator shows no window again"
x11_focus "$main"
offer 6
x11_signal STOP "$offer_pid"
xdotool key ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v ctrl+v
x11_signal TERM "$calc"
x11_wait_exit "$calc" 20 || x11_fail "SIGTERM did not end the calculator while its pastes waited for a stopped owner"
[ "$x11_exit_code" = 0 ] || x11_fail "the calculator ended with $x11_exit_code on SIGTERM"
x11_signal CONT "$offer_pid"
x11_kill "$offer_pid"
echo "PASS"
