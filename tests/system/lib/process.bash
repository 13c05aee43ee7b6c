# The processes of a whole-program test, and waiting. Sourced by x11.bash;
# every test gets it from there.
#
# A test signals only live processes it started itself. Three things make
# that hold:
# - The test runs in a PID namespace of its own when the system lets it
#   (unshare; for a user other than root, inside a user namespace of their
#   own). Whatever the test starts, and whatever those start in turn (a
#   bus's services, which leave their parent), ends with the test, since the
#   kernel ends a namespace with its first process; and no pid in it is
#   another program's. Where unshare cannot, the test runs without, and the
#   next two still hold.
# - A pid is signalled only while /proc shows it as a live process that
#   descends from the test's shell (and, for the ones started here, the same
#   process: its start time is recorded). bash reaps a background child as
#   soon as it ends, whether or not the test waits for it; a pid taken from a
#   list after that could be any process of the machine.
# - A pid the test has waited for is forgotten.

x11_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The test's own processes, to be ended at its exit. Tests may add a pid of a
# child of theirs directly (x11_pids+=("$!")) or through x11_track.
x11_pids=()
declare -A x11_start_times=()

# x11_stat PID: sets x11_state, x11_ppid, x11_pgrp and x11_start_time from
# /proc/PID/stat; fails when there is no such process. No fork: it is called
# in every poll.
x11_stat() {
  local stat fields
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  # The command name, in parentheses, may hold spaces and parentheses; the
  # fields after it are numbers and one letter.
  # shellcheck disable=SC2206
  fields=(${stat##*) })
  x11_state=${fields[0]} x11_ppid=${fields[1]} x11_pgrp=${fields[2]} x11_start_time=${fields[19]}
}

# x11_ours PID: succeeds while PID is a live process of this test: not a
# zombie, a descendant of the test's shell, and (when it was started through
# this library) the very process that was started, not a later one that got
# its number.
x11_ours() {
  local pid=$1
  [[ $pid =~ ^[0-9]+$ ]] && [ "$pid" != "$$" ] && [ "$pid" != "$BASHPID" ] || return 1
  x11_stat "$pid" || return 1
  case $x11_state in Z | X | x) return 1 ;; esac
  if [ -n "${x11_start_times[$pid]:-}" ] && [ "${x11_start_times[$pid]}" != "$x11_start_time" ]; then
    return 1
  fi
  for _ in 1 2 3 4 5 6 7 8; do
    [ "$x11_ppid" = "$$" ] && return 0
    [ "$x11_ppid" -gt 1 ] 2>/dev/null || return 1
    x11_stat "$x11_ppid" || return 1
  done
  return 1
}

# x11_track PID...: records children of the test, just started, to be
# ended at its exit.
x11_track() {
  local pid
  for pid in "$@"; do
    x11_stat "$pid" && x11_start_times[$pid]=$x11_start_time
    x11_pids+=("$pid")
  done
}

# x11_forget PID: the test has waited for PID; its number is no longer ours.
x11_forget() {
  local kept=() pid
  for pid in "${x11_pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  x11_pids=("${kept[@]}")
  unset "x11_start_times[$1]"
}

# x11_spawn VAR COMMAND...: starts COMMAND in the background as a tracked
# child; its pid goes to VAR. Redirections of the call reach COMMAND.
x11_spawn() {
  local -n x11_spawn_pid=$1
  shift
  "$@" &
  x11_spawn_pid=$!
  x11_track "$x11_spawn_pid"
}

# x11_running PID: the process runs (ended but not yet waited for counts as
# ended).
x11_running() {
  x11_ours "$1"
}

# x11_signal SIGNALS PID...: sends SIGNALS (one, or several separated by
# spaces, back to back) to each PID that is a live process of the test, and
# fails if any is not (any more), as kill does for one that is gone. Between
# the check and the kill lie microseconds; a pid that ends in them is not
# given out again before the kernel has gone round all the others.
x11_signal() {
  local sigs=$1 pid sig status=0
  shift
  for pid in "$@"; do
    if x11_ours "$pid"; then
      for sig in $sigs; do kill -s "$sig" "$pid" 2>/dev/null || status=1; done
    else
      status=1
    fi
  done
  return $status
}

# x11_poll TIMEOUT COMMAND...: runs COMMAND until it succeeds, and fails if
# it has not within TIMEOUT seconds. COMMAND runs in this shell: it may set
# variables for the caller, or fail the test itself. It asks what the program
# or the desktop reports; the deadline is only a safety net against a hang.
# The pause between tries grows from 0.05 s to x11_poll_interval (0.2 s; a
# caller whose COMMAND is costly may set it higher for its call).
x11_poll() {
  local timeout=$1 pause=0.05 deadline
  shift
  # Microseconds; the locale may write the point as a comma.
  deadline=$((${EPOCHREALTIME//[!0-9]/} + timeout * 1000000))
  while :; do
    "$@" && return 0
    [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
    sleep "$pause"
    case $pause in
      0.05) pause=0.1 ;;
      *) pause=${x11_poll_interval:-0.2} ;;
    esac
  done
}

# x11_wait_until TIMEOUT DESCRIPTION COMMAND...: x11_poll, failing the test
# with DESCRIPTION when the time is up.
x11_wait_until() {
  local timeout=$1 description=$2
  shift 2
  x11_poll "$timeout" "$@" || x11_fail "$description"
}

x11_ended() { ! x11_ours "$1"; }

# Waits up to $2 s (20 by default) for process $1, a child of this shell (so
# not from inside $(...)), to end; its exit code goes to x11_exit_code, and
# the pid is forgotten.
x11_wait_exit() {
  local pid=$1 timeout=${2:-20}
  x11_poll "$timeout" x11_ended "$pid" || return 1
  x11_exit_code=0
  wait "$pid" 2>/dev/null || x11_exit_code=$?
  x11_forget "$pid"
}

# x11_kill PID...: SIGKILL to each PID that is still a live process of the
# test; waits for them and forgets them.
x11_kill() {
  local pid
  for pid in "$@"; do
    { x11_signal KILL "$pid" && wait "$pid"; } 2>/dev/null || true
    x11_forget "$pid"
  done
}

# x11_stop PID...: ends processes of the test: SIGTERM, and SIGKILL for any
# still there after 5 s; waits for them and forgets them.
x11_stop() {
  local pid
  x11_signal TERM "$@" || true
  for pid in "$@"; do
    if ! x11_poll 5 x11_ended "$pid"; then
      x11_signal KILL "$pid" 2>/dev/null || true
      x11_poll 5 x11_ended "$pid" || true
    fi
    wait "$pid" 2>/dev/null || true
    x11_forget "$pid"
  done
}

# x11_on_exit COMMAND: runs COMMAND (a function's name, say) at the test's
# exit, before its processes are ended; the last registered runs first.
x11_exit_hooks=()
x11_on_exit() {
  x11_exit_hooks=("$1" "${x11_exit_hooks[@]}")
}

# At the exit: the hooks, the session bus and its services (bus.bash), every
# tracked process still ours, by SIGKILL, then whatever else descends from
# the test (in its own namespace: everything there, orphans included).
x11_end_processes() {
  local hook pid
  for hook in "${x11_exit_hooks[@]}"; do "$hook" || true; done
  x11_end_session_bus
  # (bash would report each job it reaps "Killed" on stderr.)
  {
    for pid in "${x11_pids[@]}"; do x11_signal KILL "$pid" || true; done
    for pid in "${x11_pids[@]}"; do wait "$pid" || true; done
  } 2>/dev/null
  x11_pids=()
  x11_start_times=()
  x11_end_descendants
}

# SIGTERM to every process left that descends from the test, and SIGKILL to
# those still there after 5 s. Ending them here rather than by the kernel's
# SIGKILL at the namespace's end lets them go before the X server does.
x11_end_descendants() {
  local left=() entry
  for entry in /proc/[0-9]*; do
    entry=${entry#/proc/}
    x11_ours "$entry" && left+=("$entry")
  done
  [ ${#left[@]} -gt 0 ] || return 0
  {
    x11_signal TERM "${left[@]}" || true
    x11_poll 5 x11_none_left "${left[@]}" || x11_signal KILL "${left[@]}" || true
    for entry in "${left[@]}"; do wait "$entry" || true; done
  } 2>/dev/null
}

x11_none_left() {
  local pid
  for pid in "$@"; do x11_ours "$pid" && return 1; done
  return 0
}

# The test runs again in a PID namespace of its own, unless it runs there
# already, X11_NAMESPACE=off says not to (under a debugger, say), or the
# system allows none. This shell stays outside: unshare ignores SIGTERM and
# SIGINT while its child runs, so this shell passes them on to the test
# inside, and unshare goes when this shell does (--pdeathsig; a ctest
# timeout kills this shell), and the namespace with unshare (--kill-child).
x11_enter_namespace() {
  local unshare status
  if [ "$(id -u)" = 0 ]; then
    unshare=(unshare --pid --fork --kill-child --mount-proc)
  else
    unshare=(unshare --user --map-current-user --pid --fork --kill-child --mount-proc)
  fi
  command -v setpriv >/dev/null 2>&1 && "${unshare[@]}" true >/dev/null 2>&1 || return 0
  RUMOKA_TEST_NAMESPACE=1 setpriv --pdeathsig KILL "${unshare[@]}" bash "$0" "$@" &
  x11_track "$!"
  trap 'x11_pass_on TERM' TERM
  trap 'x11_pass_on INT' INT
  trap 'x11_pass_on HUP' HUP
  while :; do
    status=0
    wait "${x11_pids[0]}" || status=$?
    # A signal passed on ends the wait early; the test goes on to its cleanup.
    [ "$status" -gt 128 ] && x11_running "${x11_pids[0]}" && continue
    exit "$status"
  done
}

# The test's shell is unshare's child, process 1 of the namespace.
x11_pass_on() {
  local inside
  inside=$(pgrep -P "${x11_pids[0]}" 2>/dev/null | head -n 1) || true
  [ -z "$inside" ] || kill -s "$1" "$inside" 2>/dev/null || true
}

if [ -z "${RUMOKA_TEST_NAMESPACE:-}" ] && [ "${X11_NAMESPACE:-}" != off ] && command -v unshare >/dev/null 2>&1; then
  x11_enter_namespace "$@"
fi
export RUMOKA_TEST_NAMESPACE=${RUMOKA_TEST_NAMESPACE:-none}
