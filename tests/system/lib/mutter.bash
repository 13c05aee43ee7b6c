# GNOME's compositor for the Wayland tests: mutter, headless, with one
# virtual monitor, serving a private socket in $XDG_RUNTIME_DIR. Source it.
#
# mutter needs a session bus (it owns its D-Bus names there; without one it
# aborts): mutter_start gives it the test's private one (x11_session_bus). It
# also wants a system bus, colord and locale1, and goes on without them.

# mutter_start FOLDER WIDTHxHEIGHT: starts the bus and mutter, its log in
# FOLDER; sets socket, mutter_pid and mutter_bus_pid. When mutter cannot
# start, says "skipped: mutter cannot start here" and exits 0.
mutter_start() {
  local dir=$1 size=$2
  if ! command -v mutter >/dev/null 2>&1 || ! command -v dbus-daemon >/dev/null 2>&1; then
    echo "skipped: mutter or dbus-daemon is not installed"
    exit 0
  fi
  x11_session_bus
  mutter_bus_pid=$x11_bus_pid
  socket="wayland-rumoka-$$"
  # No Xwayland: the program is to take the Wayland path, and an X server
  # would only cost start-up time.
  x11_spawn mutter_pid mutter --wayland --headless --no-x11 --virtual-monitor "$size" --wayland-display="$socket" \
    >"$dir/mutter.log" 2>&1
  x11_poll 15 mutter_serves_or_ended || true
  if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "skipped: mutter cannot start here: $(tail -n 5 "$dir/mutter.log")"
    mutter_stop
    exit 0
  fi
}

mutter_serves_or_ended() { [ -S "$XDG_RUNTIME_DIR/$socket" ] || ! x11_running "$mutter_pid"; }

# Ends mutter and its bus, if started.
mutter_stop() {
  [ -z "${mutter_pid:-}" ] || x11_stop "$mutter_pid"
  x11_end_session_bus
  mutter_pid="" mutter_bus_pid=""
}
