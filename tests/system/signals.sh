#!/usr/bin/env bash
# A logout, `kill` or Ctrl+C ends the program as its close box does: SIGTERM,
# SIGHUP and SIGINT, once or twice in a row, and SIGTERM while an error box is
# open (also one that holds up the first show), each close the window, save
# the placement and the background, free the lock and end with exit code 0;
# where the saves fail, the failures go to stderr, no box waits, and the exit
# code is 1.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
x11_setup
fault_copy_program

# The saved start picture is ours: red, with a resolution in its header that
# the program's own save never writes, so a rewritten file shows.
start_picture="$x11_tmp/start.bmp"
fault_write_bmp "$start_picture" 255 0 0

# Run $1: the signals in $2 (space-separated), sent after running $3.
run_case() {
  local name=$1 signals=$2 before=${3:-} calc main sig
  rm -f "$ini"
  cp "$start_picture" "$saved"
  x11_start_program calc
  main=$(x11_wait_window "$title" 60) || x11_fail "$name: no window"
  x11_wait_drawn "$main" 60 || x11_fail "$name: the window is not drawn"
  [ -n "$before" ] && eval "$before"
  x11_signal "$signals" "$calc"
  x11_wait_exit "$calc" 60 || x11_fail "$name: the program did not end (windows: $(x11_count_windows "$title"))"
  [ "$x11_exit_code" = 0 ] || x11_fail "$name: the program ended with $x11_exit_code"
  [ -f "$ini" ] || x11_fail "$name: no placement file"
  grep -qx "Visible=0" "$ini" || x11_fail "$name: the placement was not saved at the close: $(cat "$ini")"
  cmp -s "$start_picture" "$saved" && x11_fail "$name: the background was not saved"
  [ "$(stat -c %s "$saved")" = 337494 ] || x11_fail "$name: the saved background has $(stat -c %s "$saved") bytes"
  [ "$(od -An -tu1 -j 54 -N 3 "$saved" | tr -s ' ')" = " 0 0 255" ] || x11_fail "$name: the saved background is not red"
  [ -z "$(fault_strays)" ] || x11_fail "$name: left beside the program: $(fault_strays)"
  echo "ok: $name"
}

# An error box in front: 1 / 0 = on the keyboard.
divide_by_zero() {
  x11_focus "$main"
  xdotool key --clearmodifiers 1 slash 0 Return
  x11_other_window "$title" "$main" 30 >/dev/null || x11_fail "no error box after 1/0="
}

run_case SIGTERM TERM
run_case SIGHUP HUP
run_case SIGINT INT
run_case "SIGTERM twice" "TERM TERM"
run_case "SIGTERM then SIGHUP" "TERM HUP"
run_case "SIGTERM over an error box" TERM divide_by_zero

# Nothing can be saved (both files read-only, which even root leaves alone):
# the signal still ends the program, no box waits for a click, each failure
# is a line on stderr and the exit code says that something was not saved.
# Also when the signal comes while the close box's error box waits (a
# logout after a close): the box goes and its message reaches stderr.
unsaved_case() {
  local name=$1 close_first=$2 calc main from log
  printf '[TForm5]\nShowCmd=1\n' >"$ini"
  cp "$start_picture" "$saved"
  chmod 0444 "$ini" "$saved"
  from=$(($(stat -c %s "$x11_tmp/program.log") + 1))
  x11_start_program calc
  main=$(x11_wait_window "$title" 60) || x11_fail "$name: no window"
  x11_wait_drawn "$main" 60 || x11_fail "$name: the window is not drawn"
  if [ "$close_first" = yes ]; then
    x11_helper close "$main"
    x11_other_window "$title" "$main" 60 >/dev/null || x11_fail "$name: no box at the close"
  fi
  x11_signal TERM "$calc"
  x11_wait_exit "$calc" 60 || x11_fail "$name: the program did not end (windows: $(x11_count_windows "$title"))"
  [ "$x11_exit_code" = 1 ] || x11_fail "$name: the program ended with $x11_exit_code"
  log=$(tail -c "+$from" "$x11_tmp/program.log")
  grep -qxF "rumoka-calc: $ini に書き込めません." <<<"$log" || x11_fail "$name: the placement's failure is not on stderr: $log"
  grep -qxF "rumoka-calc: ﾌｧｲﾙ $saved を作成できません." <<<"$log" ||
    x11_fail "$name: the background's failure is not on stderr: $log"
  [ "$(cat "$ini")" = "$(printf '[TForm5]\nShowCmd=1')" ] || x11_fail "$name: the placement file changed"
  cmp -s "$start_picture" "$saved" || x11_fail "$name: the saved background changed"
  chmod 0644 "$ini" "$saved"
  echo "ok: $name"
}
unsaved_case "SIGTERM, nothing can be saved" no
unsaved_case "SIGTERM over the close's error box" yes

# SIGTERM while the start picture's error box holds up the first show,
# before the event loop runs: the program still ends, and the broken
# picture is left as it was (there is no background to save).
rm -f "$ini"
printf 'not a picture at all, but longer than the headers of a BMP file' >"$saved"
cp "$saved" "$x11_tmp/broken.bmp"
x11_start_program calc
box=$(x11_wait_window "$title" 60) || x11_fail "start-up box: no box for the broken picture"
x11_wait_drawn "$box" 60 || x11_fail "start-up box: the box is not drawn"
x11_signal TERM "$calc"
x11_wait_exit "$calc" 60 || x11_fail "start-up box: the program did not end (windows: $(x11_count_windows "$title"))"
[ "$x11_exit_code" = 0 ] || x11_fail "start-up box: the program ended with $x11_exit_code"
cmp -s "$saved" "$x11_tmp/broken.bmp" || x11_fail "start-up box: the broken picture was rewritten"
echo "ok: SIGTERM over the start picture's error box"

# The lock went with the last copy: a new one starts, and is not refused.
x11_start_program calc
x11_wait_window "$title" 60 >/dev/null || x11_fail "no window after the signalled copies"
[ "$(x11_count_windows "$box_title")" = 0 ] || x11_fail "a copy after the signalled ones was refused"
x11_signal TERM "$calc"
x11_wait_exit "$calc" 60 || x11_fail "the last copy did not end"
echo "PASS"
