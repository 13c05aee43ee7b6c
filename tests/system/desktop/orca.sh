#!/usr/bin/env bash
# What the Orca screen reader says while the calculator is used from the
# keyboard: the display on coming to the window, every result without being
# asked, what is left after backspace and all clear, the memory, where am I,
# flat review, the help panel shown and hidden, and an error box.
#
# Orca runs in its default (desktop) layout with a fresh home, on a private
# session bus with its own accessibility bus and a private Xvfb. There is no
# sound device, so speech-dispatcher is kept from starting; Orca then logs
# each utterance ("SPEECH OUTPUT: ...") to its debug file all the same, and
# that is what the scenes check, Orca's echo of the keys left aside.
set -euo pipefail
lib=$(cd "$(dirname "$0")/../lib" && pwd)

skip() {
  echo "skipped: $*"
  exit 0
}
command -v orca >/dev/null 2>&1 || skip "Orca is not installed (package orca)"
command -v dbus-daemon >/dev/null 2>&1 || skip "dbus-daemon is not installed (package dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus is not installed (package at-spi2-core)"
# Debian's Orca and its bindings belong to Debian's interpreter.
python=/usr/bin/python3

source "$lib/x11.bash"
x11_own_session_bus "$0" "$@"
x11_setup

# Qt joins the accessibility bus without waiting to be told a screen reader runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Orca's speech-dispatcher client starts the server through this command.
export SPEECHD_CMD=/bin/false
# Orca writes its debug file through a buffer, unless the file is a
# terminal: script gives it one and copies each line to the log at once.
command -v script >/dev/null 2>&1 || skip "script is not installed (package bsdutils)"
log="$x11_tmp/orca.log"
x11_spawn script_pid script -qfec "orca --disable braille --debug-file /dev/tty" "$log" </dev/null >/dev/null 2>&1
orca_on() { grep -q "SPEECH OUTPUT: 'Screen reader on" "$log" 2>/dev/null; }
x11_poll 30 orca_on || skip "Orca did not start: $(tail -n 5 "$log" 2>/dev/null)"
# Orca itself ends with the test too, not only the terminal it writes to.
x11_track $(pgrep -P "$script_pid" || true)

title="るもか電卓"
x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the calculator shows no window"

mark=0
start_scene() { mark=$("$python" "$lib/orca_speech.py" count "$log"); }
# expect SCENE PATTERN...: what Orca said since start_scene, one regular
# expression per utterance.
expect() { "$python" "$lib/orca_speech.py" expect "$log" "$mark" "$@" || x11_fail "Orca said the wrong things"; }
# keys KEY...: typed a little apart, as a person would, so that each change
# is spoken before the next.
keys() { xdotool key --delay 600 "$@"; }

display="Main display read only text"
described="The number being entered or the result"
# A push button's role is "button" to at-spi2-core 2.56 (Debian 13), "push button" before.
button="OK (push )?button"
# Orca 51 (unstable) at times says the key of the focused OK, "Enter", on its own after it.
enter="?Enter"
# Orca 48 (Debian 13) reads a panel that the focus enters by its name,
# description and role; Orca 43 (Debian 12) by its name and role, then its text.
orca_major=$(orca --version 2>/dev/null | grep -o '[0-9][0-9]*' | head -n 1)
# Orca 51 (unstable) names a window it comes to by its name alone, Orca 43
# and 48 with its role.
frame="$title frame"
[ "${orca_major:-0}" -ge 51 ] && frame="$title"

start_scene
x11_focus "$main"
expect "coming to the window" "$frame" "$display" 0 "$described"

start_scene
keys 7 semicolon 6 Return
expect "7 times 6 equals" 7 7 6 42

start_scene
keys 1 2 period 5 BackSpace BackSpace BackSpace
expect "a point, then backspace: what is left, never what went" 1 12 "12 point" 12.5 "12 point" 12 1

start_scene
keys a
expect "all clear" 0

start_scene
keys 4 2 p space
expect "memory add, change of sign" 4 42 "Memory 42" -42

# Orca's own keys: the numeric pad's Enter asks where the user is, its 8
# (with Num Lock off) reads the line of the flat review.
start_scene
keys KP_Enter
expect "where am I" "$display" -42 "$described"

start_scene
keys KP_Up
expect "flat review begins on the display" '(Operator )?-42'

start_scene
keys r
expect "memory recall" 42

start_scene
keys h
# Orca 51 (unstable) drops the space before a colon: "C:" for the panel's "C :".
expect "the help panel shows" 'Help\. C ?: <C>, <PAGE UP>, <HOME>\. AC ?: .*\. OK button'

# The keys still reach the calculator behind the panel; ? hides it again.
start_scene
keys a 3 h
expect "digits, then the help panel hides" 0 3 "Main display 3"

# Tab moves to OK, Enter clicks it; the focus goes back to the display.
start_scene
keys h
expect "the help panel shows again" 'Help\. .*OK button'
start_scene
keys Tab
if [ "${orca_major:-0}" -ge 48 ]; then
  expect "OK takes the focus" "Help The keyboard keys of the calculator panel" "$button" "$enter" ".*Enter"
else
  expect "OK takes the focus" "Help panel" ".*<C>, <PAGE UP>, <HOME>.*" "$button" ".*Enter"
fi
start_scene
keys Return
expect "OK hides the help panel" "$display" 3 "$described"

start_scene
keys slash 0 Return
if [ "${orca_major:-0}" -ge 48 ]; then
  # Orca 48 reads an alert's own labels only when they have three words or
  # more, so the message goes unsaid there; the box itself is announced.
  expect "a division by zero" 3 0 "alert $title" "$button" "$enter"
else
  expect "a division by zero" 3 0 "alert $title" "0 による浮動小数点数除算" "$button"
fi
start_scene
keys Return
# Orca 48 names the window it comes back to from a box by its name alone,
# as the ancestor of the focus; Orca 43 with its role.
back="$title frame"
[ "${orca_major:-0}" -ge 48 ] && back="$title"
expect "back from the error box" "$back" "$display" 0 "$described"

x11_running "$calc" || x11_fail "the calculator ended during the test"
x11_helper close "$main"
x11_wait_exit "$calc" 30 || x11_fail "the calculator did not end after its window was closed"
[ "$x11_exit_code" = 0 ] || x11_fail "the calculator ended with $x11_exit_code"
echo "PASS"
