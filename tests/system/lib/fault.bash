# Shared by the fault-injection tests, on top of x11.bash: a private copy of
# the program, so that what it saves beside itself lands in a temp folder and
# never in the build tree, and a few file helpers.

title="るもか電卓"
box_title="rumoka-calc"   # the refusal's caption, made from the executable's name

# Copies the program and its default picture into $x11_tmp/app (or the
# folder named $1 there); RUMOKA_CALC names the copy from then on, app_dir
# the folder.
fault_copy_program() {
  app_dir="$x11_tmp/${1:-app}"
  mkdir -p "$app_dir"
  local default
  default="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"
  [ -f "$default" ] || x11_fail "no default picture beside $RUMOKA_CALC"
  cp "$RUMOKA_CALC" "$default" "$app_dir/"
  RUMOKA_CALC="$app_dir/$(basename "$RUMOKA_CALC")"
  saved="$app_dir/QOBAGRP.bmp"
  ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"
}

# Writes a 380x296 24-bit BMP of one colour to $1 (red, green, blue in $2-$4).
# Its header gives a resolution, which the program's own saves never do, so
# a save of the same picture still differs from it.
fault_write_bmp() {
  python3 - "$@" <<'EOF'
import struct, sys
path, r, g, b = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
w, h = 380, 296
row = bytes([b, g, r]) * w
pixels = row * h  # 1140 bytes a row: already a multiple of 4
header = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + len(pixels), 0, 0, 54, 40, w, h, 1, 24, 0,
                     len(pixels), 2835, 2835, 0, 0)
open(path, "wb").write(header + pixels)
EOF
}

# Starts the program after running the shell command $2 in its subshell
# (a ulimit, say); the pid goes to the variable named $1.
fault_start() {
  local -n fault_pid_out=$1
  (
    eval "$2"
    exec "$RUMOKA_CALC"
  ) >>"$x11_tmp/program.log" 2>&1 &
  fault_pid_out=$!
  x11_track "$fault_pid_out"
}

# Closes the main window $1 of process $2, expects the error box with text
# $3 at exit, dismisses it and expects exit code 0.
fault_close_expecting_box() {
  local main=$1 pid=$2 expected=$3 box text
  x11_helper close "$main"
  box=$(x11_other_window "$title" "$main" 60) || x11_fail "no error box at exit (expected '$expected')"
  text=$(x11_box_text "$box")
  [ "$text" = "$expected" ] || x11_fail "the box at exit says '$text', expected '$expected'"
  x11_running "$pid" || x11_fail "the program ended before its error box was dismissed"
  x11_focus "$box"
  xdotool key Return
  x11_wait_exit "$pid" 60 || x11_fail "the program did not end after its error box"
  [ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code after its error box"
}

fault_close_cleanly() {
  x11_helper close "$1"
  x11_wait_exit "$2" 60 || x11_fail "the program did not end after its window was closed"
  [ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
  [ "$(x11_count_windows "$title")" = 0 ] || x11_fail "an error box is left after the close"
}

# Lists what the folder holds besides the program, its picture and the saved file.
fault_strays() {
  find "$app_dir" -mindepth 1 -maxdepth 1 ! -name "$(basename "$RUMOKA_CALC")" ! -name QOBAG01.bmp \
    ! -name QOBAGRP.bmp -printf '%f\n'
}
