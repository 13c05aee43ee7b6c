# The one way a whole-program test gets a session bus: a dbus-daemon of its
# own, listening in the test's private runtime folder, so that the program,
# the desktop's programs and the services the bus starts on demand (an
# accessibility bus, KWin's shortcut daemon, xfwm4's settings store, dconf)
# see the test's display and home and nothing of the desktop the tests run
# on. Sourced by x11.bash.

x11_bus_pid=""
x11_bus_group=""

# x11_session_bus: starts the bus once XDG_RUNTIME_DIR names the test's
# private folder (after x11_setup, or wl_private_home), and sets
# DBUS_SESSION_BUS_ADDRESS. The bus ends at the test's exit, after its
# x11_on_exit hooks, and with it every service it started. Says "skipped:
# ..." and exits 0 without dbus-daemon.
x11_session_bus() {
  [ -z "$x11_bus_pid" ] || return 0
  command -v dbus-daemon >/dev/null 2>&1 || { echo "skipped: dbus-daemon is not installed"; exit 0; }
  command -v setsid >/dev/null 2>&1 || x11_fail "setsid is not installed"
  [ -d "${XDG_RUNTIME_DIR:-}" ] || x11_fail "x11_session_bus: XDG_RUNTIME_DIR names no folder"
  local fifo="$XDG_RUNTIME_DIR/bus.address" address=""
  mkfifo "$fifo"
  # The bus writes its address once it accepts connections. setsid: it leads
  # a process group of its own, which the services it starts inherit; they
  # are not its children for long (each is started through a helper that
  # ends), so the group is how they are found again.
  setsid dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=3 3>"$fifo" >"$XDG_RUNTIME_DIR/bus.log" 2>&1 &
  x11_bus_pid=$!
  x11_track "$x11_bus_pid"
  read -r -t 30 address <"$fifo" || x11_fail "the session bus did not start: $(cat "$XDG_RUNTIME_DIR/bus.log")"
  rm -f "$fifo"
  export DBUS_SESSION_BUS_ADDRESS=$address
  # The accessibility bus is the one this bus starts, never the desktop's.
  unset AT_SPI_BUS_ADDRESS
  if x11_stat "$x11_bus_pid" && [ "$x11_pgrp" = "$x11_bus_pid" ]; then
    x11_bus_group=$x11_bus_pid
  fi
}

# x11_group_gone GROUP: no live process is left in process group GROUP.
x11_group_gone() {
  local entry
  for entry in /proc/[0-9]*; do
    x11_stat "${entry#/proc/}" || continue
    [ "$x11_pgrp" = "$1" ] && [ "$x11_state" != Z ] && return 1
  done
  return 0
}

# Ends the bus and the services it started: SIGTERM to its process group
# while the bus, which leads it, still runs (so the group is still the
# test's), and SIGKILL to what is left of it after 5 s.
x11_end_session_bus() {
  [ -n "$x11_bus_pid" ] || return 0
  if [ -n "$x11_bus_group" ] && x11_ours "$x11_bus_pid"; then
    kill -TERM -- "-$x11_bus_group" 2>/dev/null || true
    # Members left keep the group's number from being given out again.
    x11_poll 5 x11_group_gone "$x11_bus_group" || kill -KILL -- "-$x11_bus_group" 2>/dev/null || true
  fi
  x11_stop "$x11_bus_pid"
  x11_bus_pid="" x11_bus_group=""
}

# x11_own_session_bus "$0" "$@": the test gets a private session bus, and so
# an accessibility bus of its own, never the desktop's. Call it before
# x11_setup, which starts the bus once the test's display and folders are
# there; after x11_setup it starts the bus at once.
x11_own_session_bus() {
  unset AT_SPI_BUS_ADDRESS
  if [ -n "${x11_tmp:-}" ]; then
    x11_session_bus
  else
    x11_want_session_bus=1
  fi
}
