# What a desktop does to the window under a real X11 manager: a fullscreen
# request (a shortcut, a task bar, wmctrl), a press on the strip that the
# program handles only after the button is up, a manager that dies and one
# that starts again. Source it after x11.bash and wm.bash and call
# wm_requests_test NAME (kwin_x11 or xfwm4).

# A round trip through the manager: it handles requests in order, so once it
# has answered this one (on a window of its own, xmessage's, kept apart from
# the calculator's), it has handled every request sent before.
wm_requests_barrier() {
  wmctrl -i -r "$wm_barrier_id" -b add,above
  x11_wait_until 10 "$wm does not answer a request to keep a window above" \
    wm_requests_has_state "$wm_barrier_id" _NET_WM_STATE_ABOVE
  wmctrl -i -r "$wm_barrier_id" -b remove,above
  x11_wait_until 10 "$wm does not answer a request to stop keeping a window above" \
    wm_requests_lacks_state "$wm_barrier_id" _NET_WM_STATE_ABOVE
}

# wm_requests_has_state ID STATE / wm_requests_lacks_state ID STATE: whether
# window ID's _NET_WM_STATE names STATE.
wm_requests_has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }
wm_requests_lacks_state() { ! wm_requests_has_state "$@"; }

# wm_requests_listed ID: whether the manager lists window ID as a client.
wm_requests_listed() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -Eq "$(printf '0x%x' "$1")(,|\$)"; }

# wm_requests_managed ID...: waits until the manager lists every window given.
wm_requests_managed() {
  local window
  for window in "$@"; do
    x11_wait_until 20 "$wm does not manage window $window" wm_requests_listed "$window"
  done
}

# wm_requests_keys WHAT: the keys reach the calculator: 5 / 0 shows the
# division-by-zero box, which Enter dismisses.
wm_requests_keys() {
  local box text
  x11_focus "$id"
  xdotool key --delay 30 a 5 slash 0 Return
  box=$(x11_other_window "$title" "$id" 20) || x11_fail "$1: the keys 5 / 0 show no error box"
  text=$(x11_box_text "$box")
  [ "$text" = "0 による浮動小数点数除算." ] || x11_fail "$1: the box after 5 / 0 says '$text'"
  x11_focus "$box"
  xdotool key Return
  x11_wait_until 10 "$1: the error box stays after Enter" wm_requests_windows_shown 1
}

# wm_requests_windows_shown N: whether N windows titled $title show.
wm_requests_windows_shown() { [ "$(x11_count_windows "$title")" = "$1" ]; }

# wm_requests_snapshot ID FILE: the window's own picture, as the server has it.
wm_requests_snapshot() { import -silent -window "$1" "$2" || x11_fail "cannot take a picture of window $1"; }

# wm_requests_same A B: whether two pictures are the same, pixel for pixel.
wm_requests_same() { compare -metric AE "$1" "$2" null: >/dev/null 2>&1; }

# wm_requests_settled ID FILE: the window's picture once it has drawn
# itself: two alike in a row.
wm_requests_settled() {
  wm_requests_snapshot "$1" "$2"
  x11_wait_until 10 "the window's drawing does not settle" wm_requests_unchanged "$1" "$2"
  rm -f "$2.again.png"
}

# wm_requests_unchanged ID FILE: takes the window's picture again; whether it
# is FILE's, which it replaces otherwise.
wm_requests_unchanged() {
  wm_requests_snapshot "$1" "$2.again.png"
  wm_requests_same "$2" "$2.again.png" && return 0
  mv "$2.again.png" "$2"
  return 1
}

# wm_requests_looks ID FILE / wm_requests_looks_other ID FILE: whether window
# ID now looks as FILE (or not), from a fresh picture in FILE.now.png.
wm_requests_looks() {
  wm_requests_snapshot "$1" "$2.now.png"
  wm_requests_same "$2" "$2.now.png"
}
wm_requests_looks_other() { ! wm_requests_looks "$@"; }

# wm_requests_at ID GEOMETRY: whether window ID has GEOMETRY ("X Y W H").
wm_requests_at() { [ "$(wm_geometry "$1")" = "$2" ]; }

# A fullscreen request leaves the window as it was: not marked fullscreen,
# its size and place, its drawing; a close while the request is being
# handled saves the window's own size and place.
wm_requests_fullscreen() {
  local before="$x11_tmp/before.png"
  wm_start_centred "before the fullscreen request"
  # Off the window: a key under the pointer draws an edge.
  xdotool mousemove 1000 740
  wm_requests_settled "$id" "$before"
  wmctrl -i -r "$id" -b add,fullscreen
  wm_requests_barrier
  x11_poll 10 wm_requests_lacks_state "$id" _NET_WM_STATE_FULLSCREEN ||
    x11_fail "the window stays marked fullscreen: $(wm_geometry "$id")"
  x11_poll 10 wm_requests_at "$id" "$x $y $w $h" ||
    x11_fail "after the fullscreen request the window is $(wm_geometry "$id"), was $x $y $w $h"
  xprop -id "$id" WM_NORMAL_HINTS | grep -q "maximum size: $w by $h" || x11_fail "no maximum size $w x $h after the fullscreen request"
  # The drawing comes back as it was, once the program has repainted.
  x11_poll 10 wm_requests_looks "$id" "$before" ||
    x11_fail "after the fullscreen request the window draws differently ($(compare -metric AE "$before" "$before.now.png" null: 2>&1) pixels)"
  # Closed while the manager may still be making it fullscreen: whichever
  # comes first, the placement holds the window's own place and size.
  rm -f "$wm_ini"
  wmctrl -i -r "$id" -b add,fullscreen
  x11_helper close "$id"
  x11_wait_exit "$calc" 20 || x11_fail "closing during a fullscreen request does not end the program"
  [ "$x11_exit_code" = 0 ] || x11_fail "closing during a fullscreen request: the program ended with $x11_exit_code"
  grep -qx "NormPos(1024x768)=$x,$y,$((x + w)),$((y + h))" "$wm_ini" ||
    x11_fail "closed during a fullscreen request at $x,$y: the placement file holds: $(cat "$wm_ini" 2>/dev/null)"
  grep -qx "NormPos=$x,$y,$((x + w)),$((y + h))" "$wm_ini" ||
    x11_fail "closed during a fullscreen request: the plain NormPos is not the window's own: $(cat "$wm_ini")"
}

# A press the program handles after the button is up (it was stopped) moves
# nothing: the window does not follow the pointer. A real drag then does.
wm_requests_stale_press() {
  local before="$x11_tmp/before.png" step
  wm_start_centred "before the stale press"
  xdotool mousemove $((x + 150)) $((y + 10))
  wm_requests_settled "$id" "$before"
  x11_signal STOP "$calc" || x11_fail "the program ended before it could be stopped"
  xdotool mousedown 1
  xdotool mouseup 1
  x11_running "$calc" || x11_fail "the program ended while stopped"
  x11_signal CONT "$calc"
  # On to the key 7 (a flat key shows an edge while the pointer is over it):
  # once it shows, the program has handled the press and what it sent on it.
  for step in 1 2 3 4 5; do
    xdotool mousemove $((x + 150 - 114 * step / 5)) $((y + 10 + 120 * step / 5))
  done
  x11_poll 10 wm_requests_looks_other "$id" "$before" ||
    x11_fail "after a stale press the key under the pointer shows no edge; the window is at $(wm_geometry "$id"), was $x $y $w $h"
  # The manager has had whatever the program asked of it on that press;
  # the pointer goes on to the key 5.
  wm_requests_barrier
  for step in 1 2 3 4 5; do
    xdotool mousemove $((x + 36 + 40 * step / 5)) $((y + 130 + 40 * step / 5))
  done
  wm_requests_barrier
  [ "$(wm_geometry "$id")" = "$x $y $w $h" ] ||
    x11_fail "after a stale press the window follows the pointer: $(wm_geometry "$id"), was $x $y $w $h"
  wm_drag_strip "after the stale press" 70 50
  read -r x y w h <<<"$(wm_geometry "$id")"
  wm_requests_keys "after the stale press"
  wm_close_and_check "$id" button
}

# The manager killed: the strip still drags the window, keys still work. A
# manager started again is used again: keys, a drag, the close and its saves.
wm_requests_manager_dies() {
  local check
  wm_start_centred "before the manager dies"
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK | sed -n 's/.*window id # //p')
  x11_running "$wm_pid" || x11_fail "$wm ended by itself"
  x11_signal KILL "$wm_pid"
  x11_wait_exit "$wm_pid" 20 || x11_fail "$wm does not end on SIGKILL"
  # The server has let the manager go once its windows are gone.
  x11_wait_until 10 "the dead manager's window $check stays" wm_requests_gone "$check"
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "$check" || x11_fail "the root no longer names the dead manager's window"
  x11_running "$calc" || x11_fail "the program ended with its manager"
  read -r x y w h <<<"$(wm_geometry "$id")"
  wm_drag_strip "with the manager dead" 60 40
  read -r x y w h <<<"$(wm_geometry "$id")"
  wm_requests_keys "with the manager dead"

  wm_launch "$wm"
  wm_requests_managed "$id" "$wm_barrier_id"
  wm_requests_barrier
  read -r x y w h <<<"$(wm_geometry "$id")"
  wm_requests_keys "with $wm started again"
  wm_drag_strip "with $wm started again" $((x < 320 ? 70 : -60)) $((y < 220 ? 50 : -40))
  wm_close_and_check "$id" button
}

# wm_requests_gone ID: whether window ID no longer exists.
wm_requests_gone() { ! xwininfo -id "$1" >/dev/null 2>&1; }

wm_requests_test() {
  wm=$1
  local tool
  for tool in xwininfo import compare wmctrl; do
    command -v "$tool" >/dev/null 2>&1 || x11_fail "$tool is not installed"
  done
  x11_setup
  wm_start "$wm"
  wm_private_copy
  local title="るもか電卓" id x y w h
  # Kept clear of the calculator, which is centred.
  local barrier_pid
  x11_spawn barrier_pid xmessage -geometry +0+0 barrier >/dev/null 2>&1
  wm_barrier_id=$(x11_wait_window xmessage 20) || x11_fail "xmessage shows no window"
  wm_requests_managed "$wm_barrier_id"
  wm_requests_fullscreen
  wm_requests_stale_press
  wm_requests_manager_dies
  echo "PASS"
}
