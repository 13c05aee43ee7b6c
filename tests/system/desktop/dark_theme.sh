#!/usr/bin/env bash
# The real program under dark desktop themes (GNOME's Adwaita dark through
# Qt's GTK 3 theme, KDE's Breeze Dark through Qt's KDE theme and a
# kdeglobals file): a calculation's result is read off the screen, and the
# display, the keys of the plain look and the operator keep their contrast.
set -euo pipefail
source "$(dirname "$0")/../lib/x11.bash"
x11_setup
command -v tesseract >/dev/null 2>&1 || { echo "skipped: tesseract is not installed"; exit 0; }
command -v import >/dev/null 2>&1 || x11_fail "ImageMagick's import is not installed"
gtk_theme=$(find /usr/lib -path '*qt6/plugins/platformthemes/libqgtk3.so' -print -quit 2>/dev/null)
contrast() { python3 "$(dirname "$0")/../lib/contrast.py" "$@"; }

# A session bus of its own, as on a desktop: without one, the themes' D-Bus
# look-ups wait on whatever an earlier program left behind.
if command -v dbus-daemon >/dev/null 2>&1; then x11_session_bus; fi

title="るもか電卓"
client_width=380 client_height=296 border=2
shot="$x11_tmp/shot.png"

# Prints the screen area "WxH+X+Y" of the client rectangle $2 $3 $4 $5 of window $1.
area_of() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$1")
  eval "$geometry"
  echo "${4}x${5}+$((X + border + $2))+$((Y + HEIGHT - border - client_height + $3))"
}

# Each argument "NAME AREA": fails unless the text in that screen area
# reaches 4.5:1 in the last screenshot.
expect_readable() {
  local areas=() names=() entry measured i=0
  for entry in "$@"; do
    names+=("${entry% *}")
    areas+=("${entry##* }")
  done
  while read -r measured; do
    python3 -c "import sys; sys.exit(0 if $measured >= 4.5 else 1)" ||
      x11_fail "$theme: ${names[$i]} shows $measured:1, needs 4.5:1"
    i=$((i + 1))
  done < <(contrast "$shot" "${areas[@]}")
  [ "$i" = $# ] || x11_fail "$theme: the contrast could not be measured"
}

# The window is drawn anew: settled, and no longer as it was in before.ppm.
redrawn() { x11_drawn "$main" && ! cmp -s "$x11_tmp/drawn.ppm" "$x11_tmp/before.ppm"; }

run_theme() {
  theme=$1
  x11_start_program calc
  main=$(x11_wait_window "$title" 30) || x11_fail "$theme: no window"
  xdotool mousemove 0 0
  x11_focus "$main"
  x11_wait_drawn "$main" 30 || x11_fail "$theme: the window is not drawn"
  xdotool key --delay 40 7 semicolon 6 Return

  local display read=""
  display=$(area_of "$main" 50 34 309 29)
  # Read again while the window still changes or does not show the result yet.
  display_reads() {
    x11_drawn "$main" || return 1
    import -window root "$shot"
    convert "$shot" -crop "$display" +repage "$x11_tmp/display.png"
    read=$(tesseract "$x11_tmp/display.png" - --psm 7 -c tessedit_char_whitelist=0123456789.- 2>/dev/null | tr -d '[:space:]')
    [ "$read" = 42 ]
  }
  x11_poll 30 display_reads || x11_fail "$theme: the display reads \"$read\" on the screen, expected 42"
  expect_readable "the main display $display" "the memory display $(area_of "$main" 226 74 133 13)"

  # The plain look: black captions on the button face, the operator on the window.
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$main")
  eval "$geometry"
  cp "$x11_tmp/drawn.ppm" "$x11_tmp/before.ppm"
  xdotool mousemove --sync $((X + border + 284)) $((Y + HEIGHT - border - client_height + 271)) click 1
  xdotool mousemove 0 0
  x11_wait_until 30 "$theme: the window does not change to the plain look" redrawn
  import -window root "$shot"
  expect_readable "the plain key 7 $(area_of "$main" 16 88 36 36)" \
    "the plain key BK $(area_of "$main" 264 259 41 25)" \
    "the operator in the plain look $(area_of "$main" 16 32 20 41)" \
    "the plain LOAD $(area_of "$main" 4 12 41 13)"

  x11_helper close "$main"
  x11_wait_exit "$calc" 30 || x11_fail "$theme: the program did not end"
  [ "$x11_exit_code" = 0 ] || x11_fail "$theme: exit code $x11_exit_code"
}

if [ -n "$gtk_theme" ]; then
  XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark run_theme "Adwaita dark"
else
  echo "Qt's GTK 3 theme is not installed: Adwaita dark not tried"
fi

mkdir -p "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/kdeglobals" <<'INI'
[Colors:Window]
BackgroundNormal=32,35,38
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=20,22,24
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
INI
XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 run_theme "Breeze Dark"
echo "PASS"
