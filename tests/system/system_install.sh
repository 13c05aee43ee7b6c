#!/usr/bin/env bash
# A system-wide install, whose folder belongs to root, run by another user:
# the background that user leaves is saved in their own data folder
# ($XDG_DATA_HOME/rumoka-calc, made 0700), without an error box, and shows
# again at their next start; the install's folder is left as it was. Needs
# root to make the other user's world; skipped otherwise.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"   # title, fault_write_bmp

if [ "$(id -u)" != 0 ]; then
  echo "skipped: needs root, to install as root and run as another user"
  exit 0
fi
command -v setpriv >/dev/null 2>&1 || x11_fail "setpriv (util-linux) is not installed"
x11_setup
# The other user must reach the install below; its own files stay private.
chmod 755 "$x11_tmp"
x11_share_suppressions

# The install: the program and its default picture in a root-owned folder.
prefix="$x11_tmp/usr/lib/rumoka-calc"
install -d -m 755 "$prefix"
install -m 755 "$RUMOKA_CALC" "$prefix/"
fault_write_bmp "$prefix/QOBAG01.bmp" 0 0 255   # blue
chmod 644 "$prefix/QOBAG01.bmp"
calc_exe="$prefix/$(basename "$RUMOKA_CALC")"
before=$(ls -A "$prefix")

# The other user, with a home of their own.
uid=65534
user="$x11_tmp/user"
install -d -m 700 -o $uid -g $uid "$user" "$user/home" "$user/run" "$user/config"
data="$user/data"   # not there yet: the first save makes it

start_as_user() {
  x11_spawn "$1" setpriv --reuid=$uid --regid=$uid --clear-groups \
    env HOME="$user/home" XDG_RUNTIME_DIR="$user/run" XDG_CONFIG_HOME="$user/config" XDG_DATA_HOME="$data" \
    "$calc_exe" >>"$x11_tmp/program.log" 2>&1
}

# The colour at client point (360, 140) of window $1, as "r,g,b".
spot() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=')"
  import -silent -window root -crop "1x1+$((X + 2 + 360))+$((Y + 2 + 24 + 140))" +repage -depth 8 rgb:- |
    od -An -tu1 | tr -s ' ' ',' | sed 's/^,//; s/,$//'
}

spot_is() { [ "$(spot "$1")" = "$2" ]; }

expect_spot() {
  x11_poll 10 spot_is "$1" "$2" || x11_fail "$3: the window shows $(spot "$1"), expected $2"
}

# Process $2 has ended; an error box beside window $1 fails case $3.
ended_without_box() {
  local box
  x11_running "$2" || return 0
  if box=$(x11_other_window "$title" "$1" 1); then
    x11_fail "$3: an error box at exit: $(x11_box_text "$box")"
  fi
  return 1
}

# Closes window $1 of process $2: it must end with 0 and show no box.
close_without_box() {
  x11_helper close "$1"
  x11_wait_until 60 "$3: the program did not end" ended_without_box "$@"
  x11_wait_exit "$2" 10
  [ "$x11_exit_code" = 0 ] || x11_fail "$3: the program ended with $x11_exit_code"
}

# First run: the default picture shows; the user loads another (here the
# DEFAULT key, after the picture behind it has changed to red) and closes.
start_as_user calc
main=$(x11_wait_window "$title" 60) || x11_fail "the other user's first start shows no window"
expect_spot "$main" 0,0,255 "first start"
fault_write_bmp "$prefix/QOBAG01.bmp" 255 0 0
eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y)=')"
xdotool mousemove $((X + 2 + 48 + 30)) $((Y + 2 + 24 + 12 + 6)) click 1
expect_spot "$main" 255,0,0 "after DEFAULT"
close_without_box "$main" "$calc" "first close"

saved="$data/rumoka-calc/QOBAGRP.bmp"
[ -f "$saved" ] || x11_fail "no saved background in the user's data folder: $(find "$user" 2>&1)"
[ "$(stat -c '%u %a' "$data/rumoka-calc")" = "$uid 700" ] ||
  x11_fail "the data folder is $(stat -c '%u %a' "$data/rumoka-calc"), expected $uid 700"
[ "$(stat -c %u "$saved")" = $uid ] || x11_fail "the saved background is not the user's"

# Second run: the saved red background, not the default (blue again).
fault_write_bmp "$prefix/QOBAG01.bmp" 0 0 255
chmod 644 "$prefix/QOBAG01.bmp"
start_as_user calc
main=$(x11_wait_window "$title" 60) || x11_fail "the other user's second start shows no window"
expect_spot "$main" 255,0,0 "second start"
close_without_box "$main" "$calc" "second close"

[ "$(ls -A "$prefix")" = "$before" ] || x11_fail "written into the install's folder: $(ls -A "$prefix")"
echo "PASS"
