# Shared by the Wayland tests: weston on a private socket in $XDG_RUNTIME_DIR,
# showing a plain black desktop without a panel, drawn by pixman. Source it.

# weston_start FOLDER WHAT ARGS...: starts weston with ARGS (its backend and
# size), its configuration and log in FOLDER; sets socket and weston_pid.
# When it cannot start, says "skipped: WHAT cannot start here" and exits 0.
weston_start() {
  local dir=$1 what=$2
  shift 2
  cat >"$dir/weston.ini" <<'INI'
[shell]
background-image=/nonexistent
background-color=0xff000000
panel-position=none
INI
  socket="wayland-rumoka-$$"
  weston --use-pixman --config="$dir/weston.ini" --socket="$socket" --idle-time=0 "$@" \
    >"$dir/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "skipped: $what cannot start here: $(tail -n 5 "$dir/weston.log")"
    kill "$weston_pid" 2>/dev/null || true
    exit 0
  fi
}
