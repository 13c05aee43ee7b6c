# GNOME's compositor for the Wayland tests: mutter, headless, with one
# virtual monitor, serving a private socket in $XDG_RUNTIME_DIR. Source it.
#
# mutter needs a session bus (it owns its D-Bus names there; without one it
# aborts): mutter_start runs it under a private dbus-daemon of its own. It
# also wants a system bus, colord and locale1, and goes on without them.

# mutter_start FOLDER WIDTHxHEIGHT: starts the bus and mutter, its log in
# FOLDER; sets socket, mutter_pid and mutter_bus_pid. When either cannot
# start, says "skipped: mutter cannot start here" and exits 0.
mutter_start() {
  local dir=$1 size=$2 address
  if ! command -v mutter >/dev/null 2>&1 || ! command -v dbus-daemon >/dev/null 2>&1; then
    echo "skipped: mutter or dbus-daemon is not installed"
    exit 0
  fi
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus.address" \
    >"$dir/bus.log" 2>&1 &
  mutter_bus_pid=$!
  for _ in $(seq 50); do
    [ -s "$dir/bus.address" ] && break
    sleep 0.1
  done
  address=$(head -n 1 "$dir/bus.address" 2>/dev/null || true)
  if [ -z "$address" ]; then
    echo "skipped: no session bus for mutter: $(tail -n 3 "$dir/bus.log")"
    mutter_stop
    exit 0
  fi
  export DBUS_SESSION_BUS_ADDRESS=$address
  socket="wayland-rumoka-$$"
  # No Xwayland: the program is to take the Wayland path, and an X server
  # would only cost start-up time.
  mutter --wayland --headless --no-x11 --virtual-monitor "$size" --wayland-display="$socket" \
    >"$dir/mutter.log" 2>&1 &
  mutter_pid=$!
  for _ in $(seq 150); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$mutter_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "skipped: mutter cannot start here: $(tail -n 5 "$dir/mutter.log")"
    mutter_stop
    exit 0
  fi
}

# Ends mutter and its bus, if started.
mutter_stop() {
  local pid
  for pid in "${mutter_pid:-}" "${mutter_bus_pid:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  mutter_pid="" mutter_bus_pid=""
}
