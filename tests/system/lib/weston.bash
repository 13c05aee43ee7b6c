# Shared by the Wayland tests: weston on a private socket in $XDG_RUNTIME_DIR,
# showing a plain black desktop without a panel, drawn by pixman. Source it
# after x11.bash (x11_fail, x11_running).
#
# weston's log carries its protocol (the "proto" scope): every request and
# event of every client, one a line, as
#   [...][proto] client 0x55a3243579d0 ev wl_pointer@19.motion(3370926801, 639.000000, 479.000000)
# ("rq" for a client's requests), which the tests wait on (weston_await).

# weston_start FOLDER WHAT ARGS...: starts weston with ARGS (its backend and
# size), its configuration and log in FOLDER; sets socket, weston_pid and
# weston_log. When it cannot start, says "skipped: WHAT cannot start here"
# and exits 0.
weston_start() {
  local dir=$1 what=$2 deadline=$((SECONDS + 30))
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
  until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
    x11_running "$weston_pid" && [ $SECONDS -lt $deadline ] || break
    sleep 0.1
  done
  if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "skipped: $what cannot start here: $(grep -v '\[proto\]' "$weston_log" | tail -n 5)"
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
    exit 0
  fi
}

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
weston_await() {
  local mark=$1 regex=$2 deadline=$((SECONDS + ${3:-30})) found
  while :; do
    found=$(tail -n +"$((mark + 1))" "$weston_log" | grep -n -m 1 -E -- "$regex" || true)
    if [ -n "$found" ]; then
      weston_line=${found#*:}
      weston_line_no=$((mark + ${found%%:*}))
      return 0
    fi
    x11_running "$weston_pid" || weston_fail "while waiting for weston to log: $regex"
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The client that logged weston_line, as "client 0x...", for the next REGEX.
weston_line_client() { grep -oE 'client 0x[0-9a-f]+' <<<"$weston_line"; }
