#!/usr/bin/env bash
# The real program under a storm of random keys (with and without modifiers)
# and clicks on random points of its client area, through the X server, for
# STORM_SECONDS (60 by default). Error boxes are read and dismissed as they
# appear, and may only name arithmetic failures; any other window that pops
# up (the picture or colour dialog) is sent Escape. At the end the program
# must still run and must end with 0 when its window is closed.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
x11_setup
fault_copy_program

seconds=${STORM_SECONDS:-60}
RANDOM=${STORM_SEED:-4711}

keys=({0..9} {a..z} KP_{0..9} KP_Add KP_Subtract KP_Multiply KP_Divide KP_Decimal KP_Enter Return space
  BackSpace Delete Insert Home End Prior Next Left Right Up Down Tab ISO_Left_Tab Escape F1 F2 F5 F10 F12
  Help period comma minus equal slash semicolon bracketleft bracketright apostrophe grave backslash
  Num_Lock Menu Pause Print Shift_L Control_L Alt_L Super_L)
modifiers=("" "" "" "" "" "" shift+ shift+ ctrl+ alt+ super+)
allowed=("0 による浮動小数点数除算." "不正な浮動小数点数演算命令." "浮動小数点数のｵｰﾊﾞｰﾌﾛｰ.")

x11_start_program calc
main=$(x11_wait_window "$title" 60) || x11_fail "the calculator shows no window"
x11_focus "$main"

declare -A boxes=()
dialogs=0
events=0

# Dismisses whatever the program shows besides its window; returns when none is left.
dismiss_others() {
  local id name text found=1
  while [ $found = 1 ]; do
    found=0
    for id in $(xdotool search --onlyvisible --pid "$calc" 2>/dev/null); do
      [ "$id" = "$main" ] && continue
      name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
      # Qt's own helper windows have no name; skip those.
      [ -n "$name" ] || continue
      found=1
      if [ "$name" = "$title" ]; then
        text=$(x11_box_text "$id")
        local ok=0 a
        for a in "${allowed[@]}"; do [ "$text" = "$a" ] && ok=1; done
        [ $ok = 1 ] || x11_fail "an error box says '$text'"
        boxes["$text"]=$((${boxes["$text"]:-0} + 1))
        x11_focus "$id"
        xdotool key Return
      else
        dialogs=$((dialogs + 1))
        x11_focus "$id"
        xdotool key Escape
      fi
      sleep 0.2
    done
  done
  x11_focus "$main"
}

deadline=$((SECONDS + seconds))
while [ $SECONDS -lt $deadline ]; do
  x11_running "$calc" || x11_fail "the program ended during the storm"
  if [ $((RANDOM % 4)) = 0 ]; then
    # A click on a random point of the client area (380 x 296 at the
    # window's bottom, inside its 2-pixel border), so the title bar's close
    # box is never hit.
    eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
    cx=$((X + 2 + RANDOM % 380))
    cy=$((Y + HEIGHT - 2 - 296 + RANDOM % 296))
    button=$((RANDOM % 5 == 0 ? 3 : 1))
    xdotool mousemove "$cx" "$cy" click "$button"
    events=$((events + 1))
  else
    batch=()
    for _ in 1 2 3 4 5 6 7 8; do
      batch+=("${modifiers[RANDOM % ${#modifiers[@]}]}${keys[RANDOM % ${#keys[@]}]}")
    done
    xdotool key --delay 10 "${batch[@]}" || true
    events=$((events + ${#batch[@]}))
  fi
  dismiss_others
done

x11_running "$calc" || x11_fail "the program ended during the storm"
echo "$events events in $seconds s; dialogs dismissed: $dialogs"
for text in "${!boxes[@]}"; do echo "error box '$text': ${boxes[$text]}"; done
fault_close_cleanly "$main" "$calc"
echo "PASS"
