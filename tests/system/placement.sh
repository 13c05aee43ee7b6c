#!/usr/bin/env bash
# The window comes back where it was: a first start is centred, a window
# moved (by the desktop, or by dragging its own title bar) and closed is
# shown at that place by the next start, and the file records the close.
# A placement file that may not be written is used but never replaced; one
# that cannot be read (a folder, a file far too large, one without read
# permission) counts as missing at start, without a message. Either way the
# save at close and its retry while the window is destroyed each report
# "%s に書き込めません", and the file stays as it was.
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

# Window $1 stands at $2,$3; sets x and y to where it stands.
at_position() {
  local w h
  read -r x y w h <<<"$(geometry "$1")"
  [ "$x,$y" = "$2,$3" ]
}

# Waits up to 10 s for window $1 to stand at $2,$3.
expect_position() {
  local x y
  x11_poll 10 at_position "$@" || x11_fail "$4: the window is at $x,$y, expected $2,$3"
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

# Window $1 is not shown (any more).
gone() { ! xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -qx "$1"; }

# Waits up to 20 s for window $1 to be gone.
wait_gone() { x11_wait_until 20 "the error box does not go away" gone "$1"; }

# Closes window $1 of process $2 and expects the error box with text $3
# twice: for the save at the close and for its retry at destruction.
close_expecting_refusals() {
  local main=$1 pid=$2 expected=$3 attempt box text
  x11_helper close "$main"
  for attempt in close destruction; do
    box=$(x11_other_window "$title" "$main" 60) || x11_fail "no error box at the $attempt (expected '$expected')"
    text=$(x11_box_text "$box")
    [ "$text" = "$expected" ] || x11_fail "the box at the $attempt says '$text', expected '$expected'"
    x11_focus "$box"
    xdotool key Return
    wait_gone "$box"
  done
  x11_wait_exit "$pid" 60 || x11_fail "the program did not end after its error boxes"
  [ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
}

# Read-only: the stored position is used, the file is never replaced.
cp -p "$ini" "$x11_tmp/kept.ini"
chmod 0444 "$ini"
x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "no window with a read-only placement file"
expect_position "$main" 223 117 "read-only placement file"
xdotool windowmove "$main" 40 50
expect_position "$main" 40 50 "after the move"
close_expecting_refusals "$main" "$calc" "$ini に書き込めません."
cmp -s "$ini" "$x11_tmp/kept.ini" || x11_fail "the read-only placement file was changed: $(cat "$ini")"
[ "$(stat -c %a "$ini")" = 444 ] || x11_fail "the read-only file's mode changed"
[ -z "$(find "$XDG_CONFIG_HOME" -name '.*')" ] || x11_fail "left behind: $(find "$XDG_CONFIG_HOME" -name '.*')"
chmod 0644 "$ini"

# Starts the program and expects its window centred, with no error box
# before or beside it ($1 says which case).
start_centred() {
  x11_start_program calc
  main=$(x11_wait_window "$title" 30) || x11_fail "$1: no window"
  expect_position "$main" $(((1024 - w) / 2)) $(((768 - h) / 2)) "$1"
  sleep 0.5
  [ "$(x11_count_windows "$title")" = 1 ] || x11_fail "$1: an error box at start"
}

# A folder in the file's place.
rm "$ini"
mkdir -p "$ini/inside"
start_centred "a folder in the file's place"
close_expecting_refusals "$main" "$calc" "$ini に書き込めません."
[ -d "$ini/inside" ] || x11_fail "the folder in the file's place was changed"
rm -r "$ini"

# Far too large to be a placement file: the stored position is not used.
cp "$x11_tmp/kept.ini" "$ini"
truncate -s 17M "$ini"
sum=$(md5sum <"$ini")
start_centred "a placement file too large"
close_expecting_refusals "$main" "$calc" "$ini に書き込めません."
[ "$(md5sum <"$ini")" = "$sum" ] || x11_fail "the too large placement file was changed"
rm "$ini"

# No read permission. Root reads any file, so as root the program runs as
# nobody, with a home of its own and a copy of itself that has no default
# picture, so it has no background to save.
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null 2>&1 || x11_fail "setpriv is not installed"
  chmod 711 "$x11_tmp"
  x11_share_suppressions
  own="$x11_tmp/nobody"
  mkdir -p "$own/home" "$own/config" "$own/app"
  mkdir -m 700 "$own/run"
  cp "$RUMOKA_CALC" "$own/app/"
  own_ini="$own/config/$(basename "$RUMOKA_CALC").INI"
  cp "$x11_tmp/kept.ini" "$own_ini"
  chown -R 65534:65534 "$own"
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups
          env HOME="$own/home" XDG_CONFIG_HOME="$own/config" XDG_RUNTIME_DIR="$own/run" "$own/app/$(basename "$RUMOKA_CALC")")
else
  own_ini="$ini"
  cp "$x11_tmp/kept.ini" "$own_ini"
  run_as=("$RUMOKA_CALC")
fi
chmod 0200 "$own_ini"
x11_spawn calc "${run_as[@]}" >>"$x11_tmp/program.log" 2>&1
main=$(x11_wait_window "$title" 30) || x11_fail "no window with a placement file that cannot be read"
expect_position "$main" $(((1024 - w) / 2)) $(((768 - h) / 2)) "a placement file that cannot be read"
sleep 0.5
[ "$(x11_count_windows "$title")" = 1 ] || x11_fail "an error box at start with a file that cannot be read"
close_expecting_refusals "$main" "$calc" "$own_ini に書き込めません."
chmod 0644 "$own_ini"
cmp -s "$own_ini" "$x11_tmp/kept.ini" || x11_fail "the placement file that could not be read was changed"

echo "PASS"
