#!/usr/bin/env bash
# Real keys through the X server reach the calculator as the physical keys'
# command codes. Each sequence ends in a division whose error box tells the
# outcome: 0 / 0 is an invalid operation, so the sum before it was 0 exactly;
# 5 / 0 is a division by zero. Xvfb's keyboard is the US layout.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
x11_setup

title="るもか電卓"
invalid_op="不正な浮動小数点数演算命令."
zero_divide="0 による浮動小数点数除算."

x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the calculator shows no window"
x11_focus "$main"

one_window() { [ "$(x11_count_windows "$title")" = 1 ]; }

# Types $2..., expects an error box with text $1, dismisses it with Enter.
expect_error() {
  local expected=$1
  shift
  xdotool key --delay 30 "$@"
  local box text
  # The error box shares the window's title: it is the other window of that name.
  box=$(x11_other_window "$title" "$main" 20) || x11_fail "no error box after: $*"
  text=$(x11_box_text "$box")
  [ "$text" = "$expected" ] || x11_fail "after '$*' the box says '$text', expected '$expected'"
  x11_focus "$box"
  xdotool key Return
  x11_wait_until 10 "the error box stays after Enter" one_window
  x11_running "$calc" || x11_fail "the calculator ended after an error box"
}

# 12 "=" 3 adds (the "=" key is VK_OEM_PLUS); 15 - 15 = 0; 0 / 0.
expect_error "$invalid_op" 1 2 equal 3 Return minus 1 5 Return slash 0 Return
# After the box the window has the keyboard again, without being clicked.
# "a" is all clear; 5 / 0.
expect_error "$zero_divide" a 5 slash 0 Return
# ";" multiplies, Shift+3 (typed "#") is the digit 3, capital A clears too:
# 2 * 3 = 6; 6 - 6 = 0; 0 / 0.
expect_error "$invalid_op" shift+a 2 semicolon shift+3 Return minus 6 Return slash 0 Return
# The numeric pad's operators and Enter: 4 + 4 - 8 = 0; 0 / 0.
expect_error "$invalid_op" A 4 KP_Add 4 KP_Subtract 8 KP_Enter KP_Divide 0 KP_Enter
# Num Lock on: the pad's digits and point type digits; 2.5 * 2 = 5; 5 - 5 = 0.
xdotool key Num_Lock
expect_error "$invalid_op" a KP_2 KP_Decimal KP_5 KP_Multiply 2 Return minus KP_5 Return slash 0 Return
xdotool key Num_Lock

x11_helper close "$main"
x11_wait_exit "$calc" 30 || x11_fail "the calculator did not end after its window was closed"
[ "$x11_exit_code" = 0 ] || x11_fail "the calculator ended with $x11_exit_code"
echo "PASS"
