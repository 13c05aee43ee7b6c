# Shared by the tests under real X11 window managers: the frameless window
# and its own title strip as each manager treats them. Source it after
# x11.bash and call wm_test NAME (openbox, metacity, kwin_x11 or xfwm4).

# Whether a manager runs: the root's _NET_SUPPORTING_WM_CHECK names a window
# that exists and names itself. A manager that died leaves the root's
# property naming its window, which went with it.
wm_running() {
  local check own
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] || return 1
  own=$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ "$own" = "$check" ]
}

# wm_launch NAME: starts the manager (again) on the test's display, its pid in
# wm_pid, and waits until it has taken over.
wm_launch() {
  local name=$1 cmd=()
  case $name in
    openbox) cmd=(openbox --sm-disable) ;;
    metacity) cmd=(metacity --replace --sm-disable) ;;
    # KWin's shortcut daemon aborts without a session bus that knows the
    # display; KWin itself wants to know it runs in a Plasma session.
    kwin_x11)
      export KDE_SESSION_VERSION=5 XDG_CURRENT_DESKTOP=KDE
      cmd=(kwin_x11 --replace)
      ;;
    xfwm4) cmd=(xfwm4 --replace --sm-client-disable) ;;
    *) x11_fail "no such window manager: $name" ;;
  esac
  x11_spawn wm_pid "${cmd[@]}" >>"$x11_tmp/wm.log" 2>&1
  x11_poll 30 wm_running || x11_fail "$name did not start: $(tail -n 5 "$x11_tmp/wm.log")"
}

# wm_start NAME: starts the manager on the test's display and waits until it
# has taken over; says "skipped: ..." and exits 0 when it is not installed.
wm_start() {
  local name=$1
  case $name in openbox | metacity | kwin_x11 | xfwm4) ;; *) x11_fail "no such window manager: $name" ;; esac
  command -v "$name" >/dev/null 2>&1 || { echo "skipped: $name is not installed"; exit 0; }
  # A session bus of the test's own, as a desktop session has one: the
  # services it starts on demand (KWin's shortcut daemon, xfwm4's settings
  # store) see the test's display and home.
  case $name in kwin_x11 | xfwm4) x11_session_bus ;; esac
  wm_launch "$name"
}

# A private copy of the program, since the saved background goes beside the
# executable; sets wm_app (its folder), wm_ini (its placement file) and
# RUMOKA_CALC.
wm_private_copy() {
  wm_app="$x11_tmp/app"
  mkdir "$wm_app"
  cp "$RUMOKA_CALC" "$(dirname "$RUMOKA_CALC")/QOBAG01.bmp" "$wm_app/"
  RUMOKA_CALC="$wm_app/$(basename "$RUMOKA_CALC")"
  wm_ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"
}

# Whether the program shows a second window: its window menu.
wm_menu_shown() { [ "$(xdotool search --onlyvisible --classname '^rumoka-calc$' 2>/dev/null | wc -l)" -ge 2 ]; }

# wm_moved_right_down ID X Y: whether window ID stands right of X and below Y.
wm_moved_right_down() {
  local x2 y2
  read -r x2 y2 _ _ <<<"$(wm_geometry "$1")"
  [ "$x2" -gt "$2" ] && [ "$y2" -gt "$3" ]
}

# Prints "X Y W H" of window $1 on the screen, as the X server has it.
wm_geometry() {
  xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
    /Width/ {w = $2} /Height/ {h = $2}
    END {gsub(/ /, "", x); gsub(/ /, "", y); gsub(/ /, "", w); gsub(/ /, "", h); print x, y, w, h}'
}

# The colour of screen pixel $1,$2.
wm_pixel() { import -silent -window root -crop "1x1+$1+$2" +repage -format '%[pixel:p{0,0}]' info:; }

# wm_at ID X Y WHAT: window ID stands at X,Y, give or take a pixel; sets x
# and y to where it stands. Fails the test at once when the window is gone.
wm_at() {
  local w h
  if ! xwininfo -id "$1" >/dev/null 2>&1; then
    if ! x11_running "$calc"; then
      x11_wait_exit "$calc" 1 || true
      x11_fail "$4: the window is gone: the program ended with code ${x11_exit_code:-?}"
    fi
    x11_fail "$4: the window is gone while the program runs; its windows now: $(xdotool search --name "^るもか電卓\$" 2>/dev/null | tr '\n' ' ')"
  fi
  read -r x y w h <<<"$(wm_geometry "$1")"
  [ $((x - $2)) -ge -1 ] && [ $((x - $2)) -le 1 ] && [ $((y - $3)) -ge -1 ] && [ $((y - $3)) -le 1 ]
}

# Waits up to 10 s for window $1 to stand at $2,$3, give or take a pixel.
wm_expect_at() {
  local x y
  x11_poll 10 wm_at "$@" || x11_fail "$4: the window is at $x,$y, expected $2,$3"
}

wm_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

wm_wait_active() {
  x11_wait_until 10 "$2: the window is not active" wm_is_active "$1"
}

# The strip's row at $left and $right (wm_test's): two colours, or one.
wm_strip_gradient() { [ "$(wm_pixel $left $row)" != "$(wm_pixel $right $row)" ]; }
wm_strip_plain() { [ "$(wm_pixel $left $row)" = "$(wm_pixel $right $row)" ]; }

# wm_state_is ID STATE: the window's WM_STATE is STATE (Normal, Iconic).
wm_state_is() { xprop -id "$1" WM_STATE | grep -q "$2"; }

# Ends the program through $2 and checks that it saved: placement with the
# window's place, background beside the executable, exit code 0.
wm_close_and_check() {
  local id=$1 how=$2 x y w h
  read -r x y w h <<<"$(wm_geometry "$id")"
  rm -f "$wm_app/QOBAGRP.bmp" "$wm_ini"
  case $how in
    button) xdotool mousemove $((x + w - 2 - 12)) $((y + 2 + 10)) click 1 ;;
    alt-f4) x11_focus "$id"; xdotool key --clearmodifiers alt+F4 ;;
    menu)
      # Right-click on the strip, then Close by the keyboard (Up wraps to it).
      xdotool mousemove $((x + 150)) $((y + 10)) click 3
      x11_wait_until 10 "a right-click on the strip opens no window menu" wm_menu_shown
      xdotool key Up Return
      ;;
  esac
  x11_wait_exit "$calc" 20 || x11_fail "closing by $how does not end the program"
  [ "$x11_exit_code" = 0 ] || x11_fail "closing by $how: the program ended with $x11_exit_code"
  [ -f "$wm_app/QOBAGRP.bmp" ] || x11_fail "closing by $how: no saved background"
  grep -qx "NormPos(1024x768)=$x,$y,$((x + w)),$((y + h))" "$wm_ini" ||
    x11_fail "closing by $how at $x,$y: the placement file holds: $(cat "$wm_ini" 2>/dev/null)"
}

# wm_start_centred WHAT: a fresh start (no placement file) whose window must
# show centred; sets the caller's id, x, y, w and h. Environment given before
# the call reaches the program.
wm_start_centred() {
  rm -f "$wm_ini"
  x11_start_program calc
  id=$(x11_wait_window "$title" 30) || x11_fail "$1: no window"
  wm_wait_active "$id" "$1"
  read -r x y w h <<<"$(wm_geometry "$id")"
  wm_expect_at "$id" $(((1024 - w) / 2)) $(((768 - h) / 2)) "$1, centred"
  read -r x y w h <<<"$(wm_geometry "$id")"
}

# wm_drag_strip WHAT DX DY: drags window $id (at $x,$y) by its strip, the
# pointer going along both axes; the window must land under the pointer.
wm_drag_strip() {
  local gx=$((x + 150)) gy=$((y + 10)) step
  xdotool mousemove $gx $gy
  sleep 0.1
  xdotool mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove $((gx + $2 * step / 5)) $((gy + $3 * step / 5))
    sleep 0.05
  done
  xdotool mouseup 1
  wm_expect_at "$id" $((x + $2)) $((y + $3)) "$1, after dragging the strip by $2,$3"
}

# At a scale factor of 2 the server counts twice Qt's pixels: the window
# opens centred, its drag lands under the pointer, and the placement saved is
# in Qt's pixels, as a start at that scale reads it.
wm_scaled_start() {
  local id x y w h
  QT_SCALE_FACTOR=2 wm_start_centred "at scale 2"
  wm_drag_strip "at scale 2" 60 40
  x11_helper close "$id"
  x11_wait_exit "$calc" 20 || x11_fail "at scale 2, closing does not end the program"
  x=$(((x + 60) / 2)) y=$(((y + 40) / 2))
  grep -qx "NormPos(512x384)=$x,$y,$((x + w / 2)),$((y + h / 2))" "$wm_ini" ||
    x11_fail "at scale 2, closed at $x,$y: the placement file holds: $(cat "$wm_ini" 2>/dev/null)"
}

# wm_test NAME [busy]: with "busy", two busy loops keep both cores loaded
# through the starts, as on a loaded machine the manager's placement and the
# program's first events interleave in every order.
wm_test() {
  local wm=$1 load=${2:-}
  command -v xwininfo >/dev/null 2>&1 || x11_fail "xwininfo is not installed"
  command -v import >/dev/null 2>&1 || x11_fail "ImageMagick's import is not installed"
  x11_setup
  wm_start "$wm"
  wm_private_copy
  local title="るもか電卓" id x y w h run closes=(button alt-f4 menu)

  local busy=() pid
  if [ "$load" = busy ]; then
    for _ in 1 2; do
      x11_spawn pid yes >/dev/null
      busy+=("$pid")
    done
  fi

  # Ten fresh starts, each centred and dragged by its strip right after it
  # shows. A window caught while the manager places it must stay where the
  # manager puts it: reading its place must never move it.
  for run in $(seq 10); do
    wm_start_centred "start $run"
    if [ "$run" = 1 ]; then
      # No title bar or border of the manager's around the window: its frame
      # is the window itself, and its own strip is at its top.
      local extents
      extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
      [ -z "$extents" ] || [ "$extents" = "0, 0, 0, 0" ] || x11_fail "$wm draws a frame: $extents"
      local frame
      frame=$(xwininfo -frame -id "$id" | awk -F: '/Absolute upper-left [XY]/ {gsub(/ /, "", $2); printf "%s ", $2}')
      [ "$frame" = "$x $y " ] || x11_fail "$wm's frame starts at $frame, the window at $x $y"
      # Fixed size: the size hints say so, and a maximise request changes nothing.
      xprop -id "$id" WM_NORMAL_HINTS | grep -q "minimum size: $w by $h" || x11_fail "no minimum size $w x $h"
      xprop -id "$id" WM_NORMAL_HINTS | grep -q "maximum size: $w by $h" || x11_fail "no maximum size $w x $h"
      x11_helper maximize "$id"
      # Nothing is to happen, and a manager reports no refusal: a second is
      # its chance to do what it would.
      sleep 1
      wm_expect_at "$id" "$x" "$y" "after the maximise request"
      [ "$(wm_geometry "$id")" = "$x $y $w $h" ] || x11_fail "maximising changed the window: $(wm_geometry "$id")"
      xprop -id "$id" _NET_WM_STATE | grep -q MAXIMIZED && x11_fail "$wm marks the window maximised"
    fi
    # Towards the middle of the screen: managers hold windows back at its edges.
    wm_drag_strip "start $run" $((x < 320 ? 70 : -60)) $((y < 220 ? 50 : -40))
    wm_close_and_check "$id" "${closes[$((run % 3))]}"
  done

  # The last start brings the window back where the tenth was closed.
  local stored_x stored_y
  read -r stored_x stored_y <<<"$(sed -n 's/^NormPos(1024x768)=\([-0-9]*\),\([-0-9]*\),.*/\1 \2/p' "$wm_ini")"
  [ -n "$stored_y" ] || x11_fail "no stored position in: $(cat "$wm_ini")"
  x11_start_program calc
  id=$(x11_wait_window "$title" 30) || x11_fail "the last start shows no window"
  wm_wait_active "$id" "last start"
  wm_expect_at "$id" "$stored_x" "$stored_y" "the start restoring $stored_x,$stored_y"
  read -r x y w h <<<"$(wm_geometry "$id")"
  [ ${#busy[@]} = 0 ] || x11_stop "${busy[@]}"
  # The strip: a gradient while active, one plain colour while another
  # window is active.
  local left=$((x + 2 + 30)) right=$((x + w - 2 - 80)) row=$((y + 2 + 2))
  # The manager may report the window active before the program has
  # repainted its strip for it.
  x11_wait_until 10 "the active strip shows no gradient" wm_strip_gradient
  local other message
  x11_spawn message xmessage -geometry +0+0 other >/dev/null 2>&1
  other=$(x11_wait_window xmessage 20) || x11_fail "xmessage shows no window"
  xdotool windowactivate "$other" 2>/dev/null || x11_focus "$other"
  wm_wait_active "$other" "xmessage"
  x11_wait_until 10 "the inactive strip is not plain" wm_strip_plain
  x11_stop "$message"

  # Minimised by its own button, and back.
  xdotool mousemove $((x + w - 2 - 12 - 2 * 20 - 2)) $((y + 2 + 10)) click 1
  x11_wait_until 10 "the minimise button does not minimise" wm_state_is "$id" Iconic
  xdotool windowactivate "$id" 2>/dev/null || xdotool windowmap "$id"
  x11_wait_until 10 "the window does not come back from minimised" wm_state_is "$id" Normal
  wm_expect_at "$id" "$x" "$y" "after restoring"

  # The window menu's Move: the manager moves the window by the keyboard.
  wm_wait_active "$id" "after restoring"
  xdotool mousemove $((x + 150)) $((y + 10)) click 3
  x11_wait_until 10 "a right-click on the strip opens no window menu" wm_menu_shown
  xdotool key m
  # The manager's keyboard move shows nothing a test can ask for (a grab of
  # our own to find its grab could break it): these pauses let it begin.
  sleep 0.5
  xdotool key Right Right Right Right Down Down
  sleep 0.3
  xdotool key Return
  x11_poll 10 wm_moved_right_down "$id" "$x" "$y" ||
    x11_fail "the menu's Move did not move the window by the keyboard: $x,$y to $(wm_geometry "$id")"
  wm_close_and_check "$id" menu
  wm_scaled_start
  echo "PASS"
}
