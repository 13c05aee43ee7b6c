#!/usr/bin/env bash
# A program killed (SIGKILL) while it saves at exit leaves each of its files
# either as it was or as the complete new one, never half written: the
# placement file, written at the close, and the background, written after.
# The kill comes while a temporary file of a save is being written, or at a
# random moment after the close.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
lib="$(dirname "$0")/lib"
x11_setup
fault_copy_program

rounds=${FAULT_ROUNDS:-20}
fault_write_bmp "$x11_tmp/old.bmp" 30 90 200

# Window $1 stands at $2,$3; sets X and Y to where it stands.
at_position() {
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=[0-9]+$')"
  [ "$X,$Y" = "$2,$3" ]
}

# Waits up to 10 s for window $1 to stand at $2,$3.
wait_position() {
  local X Y
  x11_poll 10 at_position "$@" || x11_fail "the window is at $X,$Y, expected $2,$3"
}

# One run that moves the window to $1,$2 and closes it.
run_to_end() {
  local calc main
  x11_start_program calc
  main=$(x11_wait_window "$title" 60) || x11_fail "no window"
  xdotool windowmove "$main" "$1" "$2"
  wait_position "$main" "$1" "$2"
  fault_close_cleanly "$main" "$calc"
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
  # In turn: while the placement file is written, in the tens of ms after
  # it, while the picture is written (its temporary file has no name until
  # it is complete), and anywhere in the first half second after the close.
  case $((round % 3)) in
    0) how=$(python3 "$lib/close_and_kill.py" "$calc" "$main" temp $((RANDOM % 2000)) "$XDG_CONFIG_HOME") ;;
    1) how=$(python3 "$lib/close_and_kill.py" "$calc" "$main" temp $((RANDOM % 50000)) "$XDG_CONFIG_HOME") ;;
    2) how=$(python3 "$lib/close_and_kill.py" "$calc" "$main" close $((RANDOM * 16)) "$app_dir") ;;
  esac
  x11_wait_exit "$calc" 60 || x11_fail "round $round: the program did not end ($how)"
  picture=$(which_one "$saved" "$x11_tmp/old.bmp" "$x11_tmp/new.bmp")
  placement=$(which_one "$ini" "$x11_tmp/old.ini" "$x11_tmp/new.ini")
  key="$how: ini $placement, picture $picture"
  outcomes["$key"]=$((${outcomes["$key"]:-0} + 1))
  # A killed save may leave its temporary file; it is never the picture.
  # (The picture's has a name only for the link and the rename at its end.)
  strays=$((strays + $(fault_strays | wc -l)))
  find "$app_dir" -mindepth 1 -maxdepth 1 -name '.*' -delete
  find "$XDG_CONFIG_HOME" -mindepth 1 -maxdepth 1 -name '.*' -delete
done

for key in "${!outcomes[@]}"; do echo "$key: ${outcomes[$key]} rounds"; done
echo "temporary files left by killed saves: $strays"
echo "PASS"
