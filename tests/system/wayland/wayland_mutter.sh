#!/usr/bin/env bash
# The program under GNOME's compositor, mutter (headless, one virtual
# monitor of 1024 x 768), on Qt's wayland platform. From the client's
# protocol log: one window, titled, with the desktop entry's name as its app
# id (GNOME Shell finds the entry by it), fixed in size, asking no frame of
# the compositor, its first buffer the window's own size. SIGTERM closes it
# as its close box does: the background and the placement are saved (without
# a position, which the window cannot know there), and it ends with 0.
# Skipped when mutter cannot start here.
set -euo pipefail
lib="$(dirname "$0")/../lib"
source "$lib/x11.bash"   # x11_fail, x11_running
source "$lib/mutter.bash"
source "$lib/wayland_client.bash"

[ -x "${RUMOKA_CALC:-}" ] || x11_fail "RUMOKA_CALC does not name the executable"

wl_tmp=$(mktemp -d /tmp/rumoka-mutter-XXXXXX)
cleanup() {
  [ -z "$wl_program_pid" ] || x11_kill "$wl_program_pid"
  mutter_stop
  [ -z "${WAYLAND_KEEP:-}" ] || cat "$wl_tmp"/*.log >&2
  rm -rf "$wl_tmp"
}
x11_on_exit cleanup

# Mutter writes its socket, its dconf settings and its bus names in the
# private folders, on a session bus of its own (mutter_start).
wl_private_home
unset DBUS_SESSION_BUS_ADDRESS

mutter_start "$wl_tmp" 1024x768
wl_start_program app "$socket"
x11_track "$wl_program_pid"
wl_wait_mapped
wl_check_window 1 >/dev/null
wl_close_by_sigterm app
ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"
grep -qx 'ShowCmd=1' "$ini" || x11_fail "the window's state was not saved: $(cat "$ini")"
! grep -qE '^(NormPos|PixelsPerInch)' "$ini" || x11_fail "a position the window cannot know was saved: $(cat "$ini")"

echo "PASS"
