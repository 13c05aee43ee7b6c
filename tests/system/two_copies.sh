#!/usr/bin/env bash
# One copy at a time: a second copy shows "Application Already Running" under
# the executable's name and ends with 0, leaving the first alone; a killed
# copy leaves no lock behind; a folder in the lock file's place changes
# nothing of that.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
x11_setup

title="るもか電卓"
box_title="rumoka-calc"   # made from the executable's name "rumoka-calc"

x11_start_program first
main=$(x11_wait_window "$title" 30) || x11_fail "the first copy shows no window"

# Enter, Escape and the close box each dismiss the second copy's message.
for way in Return Escape close; do
  x11_start_program second
  box=$(x11_wait_window "$box_title" 30) || x11_fail "no message from the second copy ($way)"
  text=$(x11_box_text "$box")
  [ "$text" = "Application Already Running" ] || x11_fail "second copy says '$text'"
  [ "$(x11_count_windows "$title")" = 1 ] || x11_fail "the second copy made a calculator window"
  x11_running "$second" || x11_fail "the second copy ended before its message was dismissed"
  if [ "$way" = close ]; then
    x11_helper close "$box"
  else
    x11_focus "$box"
    xdotool key "$way"
  fi
  x11_wait_exit "$second" 20 || x11_fail "the second copy did not end after $way"
  [ "$x11_exit_code" = 0 ] || x11_fail "the second copy ended with $x11_exit_code after $way"
  x11_running "$first" || x11_fail "the first copy ended"
  [ "$(xdotool getwindowname "$main")" = "$title" ] || x11_fail "the first copy's window is gone"
done

# Closing the window ends the program with 0.
x11_helper close "$main"
x11_wait_exit "$first" 30 || x11_fail "the first copy did not end after its window was closed"
[ "$x11_exit_code" = 0 ] || x11_fail "the first copy ended with $x11_exit_code"

# A copy that is killed leaves no lock: the next one starts normally.
x11_start_program killed
x11_wait_window "$title" 30 >/dev/null || x11_fail "the copy to be killed shows no window"
x11_signal KILL "$killed"
x11_wait_exit "$killed" 30 || x11_fail "the copy to be killed did not end on SIGKILL"
x11_start_program next
main=$(x11_wait_window "$title" 30) || x11_fail "no window after the previous copy was killed"
[ "$(x11_count_windows "$box_title")" = 0 ] || x11_fail "the copy after a killed one was refused"
x11_helper close "$main"
x11_wait_exit "$next" 30 || x11_fail "the copy after a killed one did not end"
[ "$x11_exit_code" = 0 ] || x11_fail "the copy after a killed one ended with $x11_exit_code"

# A folder planted in the lock file's place: both copies pass it over for the
# same private fallback, and the second is still refused.
rm -f "$XDG_RUNTIME_DIR/Single Instance Program.lock"
mkdir "$XDG_RUNTIME_DIR/Single Instance Program.lock"
x11_start_program first
main=$(x11_wait_window "$title" 30) || x11_fail "no window with a folder in the lock file's place"
x11_start_program second
x11_wait_window "$box_title" 30 >/dev/null || x11_fail "a second copy ran beside the first with a folder in the lock's place"
x11_signal TERM "$second"
x11_wait_exit "$second" 30 || x11_fail "the refused copy did not end on SIGTERM"
x11_helper close "$main"
x11_wait_exit "$first" 30 || x11_fail "the first copy did not end"
! grep -q 'no single-instance lock' "$x11_tmp/program.log" || x11_fail "a fallback was there: $(cat "$x11_tmp/program.log")"

echo "PASS"
