# Shared by the whole-program tests: a private Xvfb, a private home, the
# program under test, and cleanup on every path. Source it first: it runs the
# test in a PID namespace of its own (process.bash), so put nothing before it
# that must run only once. Then call x11_setup. Needs RUMOKA_CALC (the
# executable) in the environment.

x11_lib=$(dirname "${BASH_SOURCE[0]}")
source "$x11_lib/process.bash"
source "$x11_lib/bus.bash"

x11_tmp=""
x11_xvfb_pid=""

x11_cleanup() {
  local status=$?
  # A second Ctrl+C (the terminal's and the one passed on) must not cut the cleanup short.
  trap '' INT TERM HUP
  x11_end_processes
  if [ -n "$x11_xvfb_pid" ]; then
    x11_stop "$x11_xvfb_pid"
    x11_xvfb_pid=""
  fi
  # A failing test shows what the program printed.
  if [ -n "$x11_tmp" ]; then
    if [ -n "${X11_KEEP:-}" ] || [ "$status" != 0 ]; then cat "$x11_tmp/program.log" >&2 2>/dev/null || true; fi
    rm -rf "$x11_tmp"
  fi
}
trap x11_cleanup EXIT
trap 'exit 1' INT TERM HUP

# Starts Xvfb on a free display with a fresh home, runtime and config folder.
# The sanitizer's suppressions where another user may read them: a test that
# runs the program as nobody would otherwise see it stop at its start when the
# checkout lies in a folder only its owner may enter (a home of mode 0700, as
# in the roots of scripts/test-release). Call it once x11_tmp may be entered.
x11_share_suppressions() {
  [[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions=([^:]+) ]] || return 0
  local file=${BASH_REMATCH[2]}
  [ "$file" = "$x11_tmp/lsan.supp" ] && return 0
  install -m 644 "$file" "$x11_tmp/lsan.supp"
  export LSAN_OPTIONS=${LSAN_OPTIONS/suppressions=$file/suppressions=$x11_tmp/lsan.supp}
}

x11_setup() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "skipped: Xvfb is not installed"
    exit 0
  fi
  command -v xdotool >/dev/null 2>&1 || x11_fail "xdotool is not installed"
  command -v python3 >/dev/null 2>&1 || x11_fail "python3 is not installed"
  [ -x "${RUMOKA_CALC:-}" ] || x11_fail "RUMOKA_CALC does not name the executable"

  x11_tmp=$(mktemp -d /tmp/rumoka-system-XXXXXX)
  mkdir -m 700 "$x11_tmp/run"
  export HOME="$x11_tmp/home" XDG_RUNTIME_DIR="$x11_tmp/run" XDG_CONFIG_HOME="$x11_tmp/config"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  export LANG=C.UTF-8
  # No session bus unless the test brings its own: where dbus-x11 is
  # installed, the first program would otherwise launch one bound to this
  # X display, and a later start could wait on it in its accessibility set-up.
  if [ -z "${RUMOKA_PRIVATE_BUS:-}" ] && [ -z "${x11_want_session_bus:-}" ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/no-session-bus"
  fi

  # Xvfb writes its display number to the pipe once it accepts clients.
  # -noreset: otherwise the server resets whenever its last client leaves,
  # and a program starting in that moment cannot connect.
  local fifo="$x11_tmp/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >"$x11_tmp/xvfb.log" 2>&1 &
  x11_xvfb_pid=$!
  local display=""
  read -r -t 30 display <"$fifo" || x11_fail "Xvfb did not start: $(cat "$x11_tmp/xvfb.log")"
  export DISPLAY=":$display"
  [ -z "${x11_want_session_bus:-}" ] || x11_session_bus
}

# x11_differ A B [FUZZ]: how many pixels of pictures A and B differ by more
# than FUZZ (0% unless given), as a whole number: ImageMagick 7 (Debian
# unstable) prints "12.5 (0.0001)" where ImageMagick 6 prints "12"; a
# picture that cannot be compared prints its message, which is no number.
x11_differ() {
  local out
  out=$(compare -metric AE -fuzz "${3:-0%}" "$1" "$2" null: 2>&1 || true)
  if [[ $out =~ ^([0-9]+)(\.[0-9]+)?([eE][+-]?[0-9]+)?( \(.*\))?$ ]]; then
    printf '%.0f\n' "${BASH_REMATCH[1]}${BASH_REMATCH[2]}${BASH_REMATCH[3]}"
  else
    echo "$out"
  fi
}

x11_helper() {
  python3 "$x11_lib/xhelper.py" "$@"
}

# Starts the program in the background; its pid goes to the named variable.
x11_start_program() {
  x11_spawn "$1" "$RUMOKA_CALC" >>"$x11_tmp/program.log" 2>&1
}

# x11_named_window NAME [NOT]: sets x11_window to a visible window titled
# exactly NAME, other than NOT; fails while there is none.
x11_named_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [ "$id" != "${2:-}" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      x11_window=$id
      return 0
    fi
  done
  return 1
}

# Prints the id of the visible window titled exactly $1, waiting up to $2 s.
x11_wait_window() {
  x11_poll "${2:-20}" x11_named_window "$1" || return 1
  echo "$x11_window"
}

# Prints the id of a visible window titled $1 other than $2, waiting up to $3 s.
x11_other_window() {
  x11_poll "${3:-20}" x11_named_window "$1" "$2" || return 1
  echo "$x11_window"
}

# Counts the visible windows titled exactly $1.
x11_count_windows() {
  local id n=0
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && n=$((n + 1))
  done
  echo "$n"
}

# x11_drawn WINDOW: takes a screenshot of WINDOW; succeeds once it is the
# same as the one before and shows more than one colour (a window the program
# has not painted yet shows only what lay beneath, one colour on this server).
# Raw pixels, so that no time stamp of the file format tells two alike apart.
x11_drawn() {
  local last="$x11_tmp/drawn.ppm" next="$x11_tmp/drawn.next.ppm" same=1
  import -silent -window "$1" "ppm:$next" 2>/dev/null || return 1
  [ -f "$last" ] && cmp -s "$next" "$last" && same=0
  mv -f "$next" "$last"
  [ "$same" = 0 ] && [ "$(convert "$last" -format %k info: 2>/dev/null)" -gt 1 ]
}

# x11_wait_drawn WINDOW [TIMEOUT]: waits up to TIMEOUT s (30) until the
# program has painted WINDOW and paints it no more (x11_drawn).
x11_wait_drawn() {
  rm -f "$x11_tmp/drawn.ppm"
  x11_poll "${2:-30}" x11_drawn "$1"
}

x11_focus() {
  xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"
}

# Prints the text of a message box: Ctrl+C copies it, as in the system's
# boxes. The clipboard is emptied first, so what is read is the box's copy,
# taken once the box has made it.
x11_box_text() {
  x11_focus "$1"
  x11_helper clear-clipboard
  xdotool key --clearmodifiers ctrl+c
  x11_helper clipboard | sed -n '4p'
}
