# Shared by the whole-program Wayland tests: the program on Qt's wayland
# platform with its protocol log (WAYLAND_DEBUG=client), the window that log
# must show, and the close by SIGTERM. Source after x11.bash (x11_fail,
# x11_running); wl_tmp names the test's folder, and XDG_CONFIG_HOME and
# XDG_RUNTIME_DIR are set.

wl_lib=$(dirname "${BASH_SOURCE[0]}")
wl_title="るもか電卓"
wl_app_id=io.github.rumoka_calc.rumoka_calc
# The window's own border (2 on each side) around the title strip and the
# 380 x 296 client area, in logical pixels.
wl_border=2 wl_client_w=380 wl_client_h=296
wl_program_pid=""

# A private runtime folder, home and configuration below $wl_tmp, so that
# the compositor and the program write nowhere that is shared, and nothing
# of the X11 session or scale factor the tests were started in.
wl_private_home() {
  mkdir -m 700 "$wl_tmp/run"
  export HOME="$wl_tmp/home" XDG_RUNTIME_DIR="$wl_tmp/run" XDG_CONFIG_HOME="$wl_tmp/config" LANG=C.UTF-8
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  unset DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR
}

# wl_start_program NAME SOCKET: a private copy of the program beside the
# default picture in $wl_tmp/NAME (so nothing is written to the build tree),
# started on the compositor at SOCKET; its output and protocol log go to
# $wl_tmp/NAME.log. Sets wl_program_pid and wl_log.
wl_start_program() {
  local name=$1 socket=$2 picture
  picture="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"
  [ -f "$picture" ] || x11_fail "no default picture beside $RUMOKA_CALC"
  mkdir -p "$wl_tmp/$name"
  cp "$RUMOKA_CALC" "$picture" "$wl_tmp/$name/"
  wl_log="$wl_tmp/$name.log"
  WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    "$wl_tmp/$name/$(basename "$RUMOKA_CALC")" >"$wl_log" 2>&1 &
  wl_program_pid=$!
  x11_track "$wl_program_pid"
}

wl_facts() { python3 "$wl_lib/wayland_log.py" "$wl_log"; }
wl_fact() { wl_facts | sed -n "s/^$1=//p"; }

# Waits until the window has its first buffer committed; fails if it never does.
wl_wait_mapped() {
  x11_wait_until 30 "the program shows no window under Wayland" wl_mapped
}

# Whether the window has its first buffer; fails the test if the program ended.
wl_mapped() {
  x11_running "$wl_program_pid" || x11_fail "the program ended under Wayland: $(wl_errors_or_tail)"
  [ -n "$(wl_fact buffer)" ]
}

# Lines of the program's own output (not the protocol log) that tell of a failure.
wl_errors() {
  grep -v '^\[' "$wl_log" | grep -iE 'fatal|could not (load|find) the qt platform plugin|failed to create|no qt platform plugin|aborted|protocol error|error in client communication' || true
}
wl_errors_or_tail() { grep -v '^\[' "$wl_log" | tail -n 5; }

# wl_check_window SCALE: one window, titled, with the desktop entry's app
# id, fixed in size (min = max = border, title strip and client area), no
# decoration asked of the compositor, and a first buffer of that size times
# SCALE: a window the compositor framed, or Qt's own frame around it, would
# show in the size. Prints the logical size "WxH".
wl_check_window() {
  local scale=$1 facts fact w h strip
  facts=$(wl_facts)
  fact() { sed -n "s/^$1=//p" <<<"$facts"; }
  [ "$(fact toplevels)" = 1 ] || x11_fail "$(fact toplevels) toplevel windows, not 1"
  [ "$(fact title)" = "$wl_title" ] || x11_fail "the window's title is '$(fact title)'"
  [ "$(fact app_id)" = "$wl_app_id" ] ||
    x11_fail "the window's app id is '$(fact app_id)', not the desktop entry's $wl_app_id"
  [ -n "$(fact min_size)" ] && [ "$(fact min_size)" = "$(fact max_size)" ] ||
    x11_fail "the window's size is not fixed: min $(fact min_size), max $(fact max_size)"
  IFS=x read -r w h <<<"$(fact min_size)"
  strip=$((h - wl_client_h - 2 * wl_border))
  [ "$w" = $((wl_client_w + 2 * wl_border)) ] && [ "$strip" -ge 22 ] && [ "$strip" -le 48 ] ||
    x11_fail "the window is ${w}x${h}: not the client area in a border of $wl_border with a title strip"
  [[ $(fact decoration) != *server_side* ]] ||
    x11_fail "the window asked the compositor for a frame: $(fact decoration)"
  [ "$(fact buffer)" = "$((w * scale))x$((h * scale))" ] && [ "$(fact buffer_scale)" = "$scale" ] ||
    x11_fail "first buffer $(fact buffer) at scale $(fact buffer_scale), expected $((w * scale))x$((h * scale)) at $scale"
  echo "${w}x${h}"
}

# wl_close_by_sigterm NAME: SIGTERM closes the window as its close box does:
# exit code 0, the background saved beside the program in $wl_tmp/NAME, the
# placement saved at the close ("Visible" 0) in XDG_CONFIG_HOME.
wl_close_by_sigterm() {
  local name=$1 status=0 ini
  x11_running "$wl_program_pid" || x11_fail "the program ended while shown: $(wl_errors_or_tail)"
  x11_signal TERM "$wl_program_pid"
  wait "$wl_program_pid" || status=$?
  x11_forget "$wl_program_pid"
  wl_program_pid=""
  [ "$status" = 0 ] || x11_fail "the program ended with $status on SIGTERM"
  [ -z "$(wl_errors)" ] || x11_fail "the program logged: $(wl_errors)"
  [ -f "$wl_tmp/$name/QOBAGRP.bmp" ] || x11_fail "no background saved at the close by SIGTERM"
  ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"
  [ -f "$ini" ] || x11_fail "no placement saved at the close by SIGTERM"
  grep -qx 'Visible=0' "$ini" || x11_fail "the placement was not saved at the close: $(cat "$ini")"
}
