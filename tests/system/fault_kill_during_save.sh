#!/usr/bin/env bash
# A program killed (SIGKILL) while it saves at exit leaves each of its files
# either as it was or as the complete new one, never half written: the
# placement file, written at the close, and the background, written after.
# The kill comes after a random delay spread over the time a close takes.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
x11_setup
fault_copy_program

rounds=${FAULT_ROUNDS:-20}
fault_write_bmp "$x11_tmp/old.bmp" 30 90 200

# Waits up to 10 s for window $1 to stand at $2,$3.
wait_position() {
  local deadline=$((SECONDS + 10)) X Y
  while :; do
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=[0-9]+$')"
    [ "$X,$Y" = "$2,$3" ] && return 0
    [ $SECONDS -lt $deadline ] || x11_fail "the window is at $X,$Y, expected $2,$3"
    sleep 0.1
  done
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }

# The inode of file $1, or nothing; a save replaces the inode.
inode() { stat -c %i "$1" 2>/dev/null || true; }

# One run that moves the window to $1,$2 and closes it. How long after the
# close the placement file and the picture were replaced goes to ini_ms and
# bmp_ms.
run_to_end() {
  local calc main started ini_before bmp_before
  x11_start_program calc
  main=$(x11_wait_window "$title" 60) || x11_fail "no window"
  xdotool windowmove "$main" "$1" "$2"
  wait_position "$main" "$1" "$2"
  ini_before=$(inode "$ini")
  bmp_before=$(inode "$saved")
  ini_ms="" bmp_ms=""
  x11_helper close "$main"
  started=$(now_ms)
  while [ -z "$bmp_ms" ] && [ $(($(now_ms) - started)) -lt 60000 ]; do
    [ -z "$ini_ms" ] && [ "$(inode "$ini")" != "$ini_before" ] && ini_ms=$(($(now_ms) - started))
    [ "$(inode "$saved")" != "$bmp_before" ] && bmp_ms=$(($(now_ms) - started))
    sleep 0.005
  done
  [ -n "$bmp_ms" ] || x11_fail "the picture was not saved"
  x11_wait_exit "$calc" 60 || x11_fail "the program did not end after its window was closed"
  [ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
}

# The old state: a placement file from a run at 100,100 and a picture the
# program did not write. The new state: what a run at 300,200 leaves.
cp "$x11_tmp/old.bmp" "$saved"
run_to_end 100 100
cp "$ini" "$x11_tmp/old.ini"
cp "$x11_tmp/old.bmp" "$saved"
run_to_end 300 200
cp "$ini" "$x11_tmp/new.ini"
cp "$saved" "$x11_tmp/new.bmp"
cmp -s "$x11_tmp/old.ini" "$x11_tmp/new.ini" && x11_fail "the two placement files do not differ"
cmp -s "$x11_tmp/old.bmp" "$x11_tmp/new.bmp" && x11_fail "the saved picture equals the old one"
# Kills spread from the close to a little after the picture was replaced.
window_ms=$((bmp_ms + bmp_ms / 4 + 20))
echo "after the close the placement file was replaced at ${ini_ms:-?} ms, the picture at ${bmp_ms} ms;" \
  "killing within ${window_ms} ms"

# Which of old/new the file $1 is, or a failure.
which_one() {
  if cmp -s "$1" "$2"; then
    echo old
  elif cmp -s "$1" "$3"; then
    echo new
  else
    x11_fail "round $round: $(basename "$1") is neither the old nor the new file ($(stat -c %s "$1") bytes)"
  fi
}

declare -A outcomes=()
strays=0
for round in $(seq 1 "$rounds"); do
  cp "$x11_tmp/old.bmp" "$saved"
  cp "$x11_tmp/old.ini" "$ini"
  x11_start_program calc
  main=$(x11_wait_window "$title" 60) || x11_fail "round $round: no window"
  wait_position "$main" 100 100
  xdotool windowmove "$main" 300 200
  wait_position "$main" 300 200
  delay_ms=$((RANDOM % window_ms))
  x11_helper close "$main"
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  kill -9 "$calc" 2>/dev/null || true
  wait "$calc" 2>/dev/null || true
  picture=$(which_one "$saved" "$x11_tmp/old.bmp" "$x11_tmp/new.bmp")
  placement=$(which_one "$ini" "$x11_tmp/old.ini" "$x11_tmp/new.ini")
  outcomes["ini $placement, picture $picture"]=$((${outcomes["ini $placement, picture $picture"]:-0} + 1))
  # A killed save may leave its temporary file; it is never the picture.
  strays=$((strays + $(fault_strays | wc -l)))
  find "$app_dir" -mindepth 1 -maxdepth 1 -name '.*' -delete
  find "$XDG_CONFIG_HOME" -mindepth 1 -maxdepth 1 -name '.*' -delete
done

for key in "${!outcomes[@]}"; do echo "$key: ${outcomes[$key]} rounds"; done
echo "temporary files left by killed saves: $strays"
echo "PASS"
