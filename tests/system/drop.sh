#!/usr/bin/env bash
# Files dropped from another program onto the running calculator under X11
# (real XDND, from the test drag source): a BMP and a JPEG each become the
# background, a file of another kind is passed over, and of several files
# dropped at once only the first counts, even when a later one is a picture.
# Names are bytes: the program runs from a folder whose name is not UTF-8,
# and saves there, and a dropped name that is not UTF-8 is drawn. A JPEG of
# too many scans is refused with its message, and one whose decoding would
# take minutes leaves the window answering: SIGTERM ends the program.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
[ -x "${RUMOKA_DRAG_SOURCE:-}" ] || x11_fail "RUMOKA_DRAG_SOURCE does not name the drag source"
command -v cjpeg >/dev/null 2>&1 || x11_fail "cjpeg is not installed"
x11_setup
fault_copy_program $'b\xffin'

x11_start_program calc
main=$(x11_wait_window "$title" 60) || x11_fail "no window"
eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y)=')"
# A spot of the picture that no key or display covers: client (360, 140)
# inside the 2-pixel border and the 24-pixel title bar.
spot_x=$((X + 2 + 360)) spot_y=$((Y + 2 + 24 + 140))

# The colour at the spot, as "r,g,b".
spot() {
  import -silent -window root -crop "1x1+$spot_x+$spot_y" +repage -depth 8 rgb:- | od -An -tu1 | tr -s ' ' ',' | sed 's/^,//; s/,$//'
}

# Drags the files named, together, from the drag source's window onto the spot.
drop() {
  local drag src
  x11_spawn drag "$RUMOKA_DRAG_SOURCE" "$@" >"$x11_tmp/drag.log" 2>&1
  src=$(x11_wait_window "drag source" 30) || x11_fail "the drag source shows no window"
  xdotool windowmove --sync "$src" 0 0 >/dev/null 2>&1 || xdotool windowmove "$src" 0 0
  sleep 0.3
  xdotool mousemove 20 20 mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove $((20 + (spot_x - 20) * step / 5)) $((20 + (spot_y - 20) * step / 5))
    sleep 0.1
  done
  xdotool mouseup 1
  x11_wait_exit "$drag" 20 || x11_fail "the drag does not end"
}

# The spot shows colour $1 (each channel within $2).
spot_shows() {
  local r g b want_r want_g want_b
  IFS=, read -r want_r want_g want_b <<<"$1"
  IFS=, read -r r g b <<<"$(spot)"
  [ $((r > want_r ? r - want_r : want_r - r)) -le "$2" ] && [ $((g > want_g ? g - want_g : want_g - g)) -le "$2" ] &&
    [ $((b > want_b ? b - want_b : want_b - b)) -le "$2" ]
}

# Waits up to 10 s for the spot to show colour $1 (each channel within $2).
expect_spot() { x11_poll 10 spot_shows "$@"; }

fault_write_bmp "$x11_tmp/red.bmp" 255 0 0
printf 'P6\n64 48\n255\n' >"$x11_tmp/blue.ppm"
head -c $((64 * 48)) /dev/zero | tr '\0' '\1' | sed 's/\x01/\x00\x00\xff/g' >>"$x11_tmp/blue.ppm"
cjpeg -quality 95 -outfile "$x11_tmp/blue.jpg" "$x11_tmp/blue.ppm"
cp "$x11_tmp/red.bmp" "$x11_tmp/red.png"   # a picture, but not a name the program takes

drop "$x11_tmp/red.bmp"
expect_spot 255,0,0 0 || x11_fail "the dropped BMP is not drawn (the spot shows $(spot))"
drop "$x11_tmp/blue.jpg"
expect_spot 0,0,255 8 || x11_fail "the dropped JPEG is not drawn (the spot shows $(spot))"
drop "$x11_tmp/red.png"
sleep 1
expect_spot 0,0,255 8 || x11_fail "a .png was drawn (the spot shows $(spot))"
# Several at once: only the first item counts.
drop "$x11_tmp/red.png" "$x11_tmp/red.bmp"
sleep 1
expect_spot 0,0,255 8 || x11_fail "a picture after a first .png was drawn (the spot shows $(spot))"
drop "$x11_tmp/red.bmp" "$x11_tmp/blue.jpg"
expect_spot 255,0,0 0 || x11_fail "the first of two dropped pictures is not drawn (the spot shows $(spot))"
x11_running "$calc" || x11_fail "the program ended"

fault_write_bmp "$x11_tmp/green"$'\xff'".bmp" 0 255 0
drop "$x11_tmp/green"$'\xff'".bmp"
expect_spot 0,255,0 0 || x11_fail "a name that is not UTF-8 is not drawn (the spot shows $(spot))"

# The last picture is what the program saves at its end, beside itself.
x11_helper close "$main"
x11_wait_exit "$calc" 30 || x11_fail "the program did not end"
[ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
[ -f "$saved" ] || x11_fail "no saved background beside the program in its folder"

# A progressive gray JPEG of side x side pixels: a DC scan and then `scans`
# AC scans, none with any data: a few bytes each, and each a pass over the
# whole picture for the decoder.
hostile_jpeg() {
  python3 - "$@" <<'EOF'
import struct, sys
path, side, scans = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def seg(marker, body): return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body
out = b"\xff\xd8" + seg(0xDB, b"\x00" + b"\x01" * 64)
out += seg(0xC2, struct.pack(">BHHB", 8, side, side, 1) + b"\x01\x11\x00")
one_code = b"\x01" + b"\x00" * 15 + b"\x00"
out += seg(0xC4, b"\x00" + one_code + b"\x10" + one_code)
out += seg(0xDA, b"\x01\x01\x00\x00\x00\x00")
out += seg(0xDA, b"\x01\x01\x00\x01\x3f\x00") * scans
open(path, "wb").write(out + b"\xff\xd9")
EOF
}

hostile_jpeg "$x11_tmp/scans.jpg" 512 2000
hostile_jpeg "$x11_tmp/slow.jpg" 16384 20000
x11_start_program calc
main=$(x11_wait_window "$title" 60) || x11_fail "no window after the restart"
x11_wait_drawn "$main" 60 || x11_fail "the window is not drawn after the restart"
expect_spot 0,255,0 0 || x11_fail "the saved background is not drawn at the next start (the spot shows $(spot))"
drop "$x11_tmp/scans.jpg"
box=$(x11_other_window "$title" "$main" 60) || x11_fail "no error box for a JPEG of 2000 scans"
text=$(x11_box_text "$box")
[ "$text" = "JPEG ﾌｧｲﾙのｽｷｬﾝが 500 を超えています." ] || x11_fail "the box for 2000 scans says '$text'"
x11_focus "$box"
xdotool key Return
x11_poll 30 eval '[ "$(x11_count_windows "$title")" = 1 ]' || x11_fail "the error box does not go"
drop "$x11_tmp/slow.jpg"
x11_signal TERM "$calc"
x11_wait_exit "$calc" 60 || x11_fail "SIGTERM during a long JPEG did not end the program"
[ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code after SIGTERM"
[ "$(od -An -tu1 -j 54 -N 3 "$saved" | tr -s ' ')" = " 0 255 0" ] || x11_fail "the unfinished JPEG changed the saved background"
echo "PASS"
