#!/usr/bin/env bash
# Fifty copies started at once: exactly one runs, every other one shows the
# refusal and, once it is dismissed (Enter or the close box, alternately),
# ends with 0. Then the running copy is killed, and a new copy starts normally:
# the lock went with the killed process.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
x11_setup
fault_copy_program

copies=${FAULT_COPIES:-50}
pids=()
for _ in $(seq 1 "$copies"); do
  x11_start_program pid
  pids+=("$pid")
done

# All of them up: one calculator window and a refusal from each other copy.
all_up() {
  windows=$(x11_count_windows "$title")
  boxes=$(x11_count_windows "$box_title")
  [ "$windows" -le 1 ] || x11_fail "$windows calculator windows"
  [ "$windows" = 1 ] && [ "$boxes" = $((copies - 1)) ]
}
# Each count asks the X server about every window: not too often.
x11_poll_interval=0.5 x11_poll 240 all_up || x11_fail "after 240 s: $windows windows, $boxes refusals of $((copies - 1))"
main=$(x11_wait_window "$title" 5)
runner=$(xdotool getwindowpid "$main")

n=0
for box in $(xdotool search --onlyvisible --name "^${box_title}\$"); do
  [ "$(xdotool getwindowname "$box")" = "$box_title" ] || continue
  if [ $n = 0 ]; then
    text=$(x11_box_text "$box")
    [ "$text" = "Application Already Running" ] || x11_fail "a refused copy says '$text'"
  fi
  if [ $((n % 2)) = 0 ]; then
    x11_focus "$box"
    xdotool key Return
  else
    x11_helper close "$box"
  fi
  n=$((n + 1))
done
[ $n = $((copies - 1)) ] || x11_fail "dismissed $n refusals"

for pid in "${pids[@]}"; do
  [ "$pid" = "$runner" ] && continue
  x11_wait_exit "$pid" 60 || x11_fail "refused copy $pid did not end after its box was dismissed"
  [ "$x11_exit_code" = 0 ] || x11_fail "refused copy $pid ended with $x11_exit_code"
done
x11_running "$runner" || x11_fail "the running copy ended"
[ "$(x11_count_windows "$title")" = 1 ] || x11_fail "the calculator window is gone"

x11_signal KILL "$runner"
x11_wait_exit "$runner" 60 || x11_fail "the running copy did not end on SIGKILL"
x11_start_program next
main=$(x11_wait_window "$title" 60) || x11_fail "no window after the running copy was killed"
sleep 1
[ "$(x11_count_windows "$box_title")" = 0 ] || x11_fail "the copy after a killed one was refused"
fault_close_cleanly "$main" "$next"

echo "PASS"
