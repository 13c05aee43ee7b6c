# Shared by the Wayland tests: weston on a private socket in $XDG_RUNTIME_DIR,
# showing a plain black desktop without a panel, drawn by pixman. Source it
# after x11.bash (x11_fail, x11_running).
#
# weston's log carries its protocol (the "proto" scope): every request and
# event of every client, one a line, as
#   [...][proto] client 0x55a3243579d0 ev wl_pointer@19.motion(3370926801, 639.000000, 479.000000)
# (weston 14 writes "client 0x55a3243579d0 (PID 1234) ev ...")
# ("rq" for a client's requests), which the tests wait on (weston_await).

# weston_start FOLDER WHAT ARGS...: starts weston with ARGS (its backend and
# size), its configuration and log in FOLDER; sets socket, weston_pid and
# weston_log. When it cannot start, says "skipped: WHAT cannot start here"
# and exits 0.
weston_start() {
  local dir=$1 what=$2
  shift 2
  # No animations: a screenshot shows what the clients drew, never a fade
  # (the desktop's fade-in at start would darken the first frames). No key
  # repeat: on a busy machine a client could see a key held past the delay.
  cat >"$dir/weston.ini" <<'INI'
[shell]
background-image=/nonexistent
background-color=0xff000000
panel-position=none
animation=none
startup-animation=none
close-animation=none
focus-animation=none

[keyboard]
repeat-rate=0
INI
  socket="wayland-rumoka-$$"
  weston_log="$dir/weston.log"
  weston --use-pixman --config="$dir/weston.ini" --socket="$socket" --idle-time=0 \
    --logger-scopes=log,proto "$@" >"$weston_log" 2>&1 &
  weston_pid=$!
  x11_track "$weston_pid"
  if ! x11_poll 30 weston_listening_or_ended || [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "skipped: $what cannot start here: $(grep -v '\[proto\]' "$weston_log" | tail -n 5)"
    x11_stop "$weston_pid"
    exit 0
  fi
}

# Whether weston has made its socket, or has ended.
weston_listening_or_ended() { [ -S "$XDG_RUNTIME_DIR/$socket" ] || ! x11_running "$weston_pid"; }

# weston_fail MESSAGE...: fails the test with MESSAGE, or, when weston has
# ended, says so with its exit status and the end of its own log.
weston_fail() {
  local status=0
  if [ -n "${weston_pid:-}" ] && ! x11_running "$weston_pid"; then
    wait "$weston_pid" || status=$?
    x11_fail "weston ended with exit status $status ($*); its log ends:
$(grep -v '\[proto\]' "$weston_log" | tail -n 20)"
  fi
  x11_fail "$*"
}

# Lines of weston's log so far: a mark for weston_await.
weston_mark() { wc -l <"$weston_log"; }

# weston_await MARK REGEX [SECONDS]: waits until a line of weston's log after
# line MARK matches the extended REGEX; sets weston_line to the first such
# line and weston_line_no to its number (a mark for what follows it).
# Returns 1 when none comes within SECONDS (30 unless given), a safety net
# only; fails when weston ends meanwhile. Not for $(...): it sets variables.
weston_await() { x11_poll "${3:-30}" weston_logged "$1" "$2"; }
weston_logged() {
  local found
  found=$(tail -n +"$(($1 + 1))" "$weston_log" | grep -n -m 1 -E -- "$2" || true)
  if [ -n "$found" ]; then
    weston_line=${found#*:}
    weston_line_no=$(($1 + ${found%%:*}))
    return 0
  fi
  x11_running "$weston_pid" || weston_fail "while waiting for weston to log: $2"
  return 1
}

# The client that logged weston_line, as a REGEX part: "client 0x...", and
# " \(PID n\)" after it where weston writes it (weston 14, Debian 13).
weston_line_client() { grep -oE 'client 0x[0-9a-f]+( \(PID [0-9]+\))?' <<<"$weston_line" | sed 's/[()]/\\&/g'; }
