# Shared by the whole-program tests: a private Xvfb, a private home, the
# program under test, and cleanup on every path. Source it, then call
# x11_setup. Needs RUMOKA_CALC (the executable) in the environment.

x11_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

x11_pids=()
x11_tmp=""
x11_xvfb_pid=""

x11_cleanup() {
  local status=$? pid
  # A helper library can stop what it started in its own way first.
  if declare -F x11_cleanup_first >/dev/null; then x11_cleanup_first || true; fi
  for pid in "${x11_pids[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
  done
  if [ -n "$x11_xvfb_pid" ]; then
    kill "$x11_xvfb_pid" 2>/dev/null || true
    wait "$x11_xvfb_pid" 2>/dev/null || true
  fi
  # A failing test shows what the program printed.
  if [ -n "$x11_tmp" ]; then
    if [ -n "${X11_KEEP:-}" ] || [ "$status" != 0 ]; then cat "$x11_tmp/program.log" >&2 2>/dev/null || true; fi
    rm -rf "$x11_tmp"
  fi
}

# Starts Xvfb on a free display with a fresh home, runtime and config folder.
x11_setup() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "skipped: Xvfb is not installed"
    exit 0
  fi
  command -v xdotool >/dev/null 2>&1 || x11_fail "xdotool is not installed"
  command -v python3 >/dev/null 2>&1 || x11_fail "python3 is not installed"
  [ -x "${RUMOKA_CALC:-}" ] || x11_fail "RUMOKA_CALC does not name the executable"
  trap x11_cleanup EXIT
  trap 'exit 1' INT TERM

  x11_tmp=$(mktemp -d /tmp/rumoka-system-XXXXXX)
  mkdir -m 700 "$x11_tmp/run"
  export HOME="$x11_tmp/home" XDG_RUNTIME_DIR="$x11_tmp/run" XDG_CONFIG_HOME="$x11_tmp/config"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  export LANG=C.UTF-8
  # No session bus unless the test brings its own: where dbus-x11 is
  # installed, the first program would otherwise launch one bound to this
  # X display, and a later start could wait on it in its accessibility set-up.
  if [ -z "${RUMOKA_PRIVATE_BUS:-}" ]; then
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
}

# x11_own_session_bus "$0" "$@": runs the calling script again on a session
# bus of its own, which ends with it, and so on an accessibility bus of its
# own, never the desktop's. Call it before x11_setup; x11_setup then leaves
# that bus in place.
x11_own_session_bus() {
  unset AT_SPI_BUS_ADDRESS
  if [ -z "${RUMOKA_PRIVATE_BUS:-}" ]; then
    RUMOKA_PRIVATE_BUS=1 exec dbus-run-session -- bash "$@"
  fi
}

x11_helper() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/xhelper.py" "$@"
}

# Starts the program in the background; its pid goes to the named variable.
x11_start_program() {
  local -n pid_out=$1
  "$RUMOKA_CALC" >>"$x11_tmp/program.log" 2>&1 &
  pid_out=$!
  x11_pids+=("$pid_out")
}

# Prints the id of the visible window titled exactly $1, waiting up to $2 s.
x11_wait_window() {
  local name=$1 timeout=${2:-20} id=""
  local deadline=$((SECONDS + timeout))
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Prints the id of a visible window titled $1 other than $2, waiting up to $3 s.
x11_other_window() {
  local name=$1 not=$2 deadline=$((SECONDS + ${3:-20})) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null); do
      if [ "$id" != "$not" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

# Counts the visible windows titled exactly $1.
x11_count_windows() {
  local id n=0
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && n=$((n + 1))
  done
  echo "$n"
}

# Waits up to $2 s for process $1 (a child of this shell, so not from inside
# $(...)) to end; its exit code goes to x11_exit_code.
x11_wait_exit() {
  local pid=$1 timeout=${2:-20}
  local deadline=$((SECONDS + timeout))
  # An ended child stays a zombie until waited for: look at its state.
  while [ -n "$(ps -o stat= -p "$pid" 2>/dev/null | grep -v '^Z')" ]; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
  x11_exit_code=0
  wait "$pid" || x11_exit_code=$?
}

x11_running() {
  [ -n "$(ps -o stat= -p "$1" 2>/dev/null | grep -v '^Z')" ]
}

x11_focus() {
  xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"
}

# Prints the text of a message box: Ctrl+C copies it, as in the system's boxes.
x11_box_text() {
  x11_focus "$1"
  xdotool key --clearmodifiers ctrl+c
  sleep 0.3
  x11_helper clipboard | sed -n '4p'
}
