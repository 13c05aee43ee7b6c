#!/usr/bin/env bash
# The program under weston (headless) at scale 1 and at scale 2, on Qt's
# wayland platform. From the client's protocol log: one window, titled, with
# the desktop entry's name as its app id, fixed in size, asking no frame of
# the compositor, its first buffer the window's own size times the scale
# (the same logical size at both scales). At scale 1 the screen shows the
# default picture in the window. Nothing outside can close a Wayland window,
# so each run ends with SIGTERM, which closes it as its close box does: the
# background and the placement are saved, and the program ends with 0. The
# window never learns its position there: the placement file gets none when
# it had none, and one saved under X11 stays as it was. Skipped when weston
# cannot start here.
set -euo pipefail
lib="$(dirname "$0")/../lib"
source "$lib/x11.bash"   # x11_fail, x11_running
source "$lib/weston.bash"
source "$lib/wayland_client.bash"

if ! command -v weston >/dev/null 2>&1; then
  echo "skipped: weston is not installed"
  exit 0
fi
[ -x "${RUMOKA_CALC:-}" ] || x11_fail "RUMOKA_CALC does not name the executable"

wl_tmp=$(mktemp -d /tmp/rumoka-wayland-XXXXXX)
weston_pid=""
stop_weston() {
  [ -z "$weston_pid" ] || x11_stop "$weston_pid"
  weston_pid=""
}
cleanup() {
  [ -z "$wl_program_pid" ] || x11_kill "$wl_program_pid"
  stop_weston
  [ -z "${WAYLAND_KEEP:-}" ] || cat "$wl_tmp"/*.log >&2
  rm -rf "$wl_tmp"
}
x11_on_exit cleanup

wl_private_home
ini="$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI"
picture="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"

# screenshot: what weston shows now, in screen.png; fails when it took none.
screenshot() {
  local taken
  mkdir -p "$wl_tmp/shots"
  rm -f "$wl_tmp/shots"/*
  (cd "$wl_tmp/shots" && WAYLAND_DISPLAY="$socket" weston-screenshooter) >/dev/null 2>&1 || true
  taken=("$wl_tmp/shots"/wayland-screenshot*.png)
  [ -f "${taken[0]}" ] && mv -f "${taken[0]}" "$wl_tmp/screen.png"
}

# Succeeds once two screenshots in a row are alike, pixel for pixel, and show
# more than the black desktop.
screen_drawn() {
  local last="$wl_tmp/screen.rgb"
  [ -f "$wl_tmp/screen.png" ] && convert "$wl_tmp/screen.png" "rgb:$last.before" || rm -f "$last.before"
  screenshot || return 1
  convert "$wl_tmp/screen.png" "rgb:$last"
  [ -f "$last.before" ] && cmp -s "$last" "$last.before" &&
    [ "$(convert "$wl_tmp/screen.png" -format %k info:)" -gt 1 ]
}

# What the compositor shows at scale 1: the window alone on black, its client
# area beginning below the title strip, with the default picture unscaled.
check_screen() {
  local w h x y border top differ
  command -v weston-screenshooter >/dev/null 2>&1 && command -v convert >/dev/null 2>&1 || return 0
  if ! screenshot; then
    echo "note: weston-screenshooter took no picture; the window's contents are not checked"
    return 0
  fi
  # weston draws the window at a repaint after its first buffer came.
  x11_wait_until 30 "the screen does not settle on a picture of the window" screen_drawn
  read -r w h x y < <(convert "$wl_tmp/screen.png" -fuzz 1% -trim -format '%w %h %X %Y\n' info: | tr -d '+')
  [ "$w" -gt 380 ] && [ "$h" -gt 296 ] || x11_fail "no window on the screen (${w}x${h} drawn)"
  border=$(((w - 380) / 2))
  top=$((y + h - border - 296))
  convert "$wl_tmp/screen.png" -crop 256x11+$((x + border + 120))+$top +repage "$wl_tmp/shot.png"
  convert "$picture" -crop 256x11+120+0 +repage "$wl_tmp/expected.png"
  differ=$(x11_differ "$wl_tmp/shot.png" "$wl_tmp/expected.png" 3%)
  [ "$differ" = 0 ] || x11_fail "the window does not show the default picture ($differ pixels differ)"
}

# A position saved in an X11 session, on another screen and at other pixels
# per inch than weston's.
x11_placement=$'[TForm5]\nPixelsPerInch=120\nNormPos(1920x1080)=700,400,1084,722\nNormPos=700,400,1084,722\n'

sizes=()
for scale in 1 2; do
  # --debug lets the screenshooter in.
  weston_start "$wl_tmp" weston --backend=headless-backend.so --debug --width=1024 --height=768 --scale=$scale
  x11_track "$weston_pid"
  rm -f "$ini"
  [ "$scale" = 1 ] || printf '%s' "$x11_placement" >"$ini"
  wl_start_program "scale$scale" "$socket"
  x11_track "$wl_program_pid"
  wl_wait_mapped
  sizes+=("$(wl_check_window $scale)")
  [ "$scale" != 1 ] || check_screen
  wl_close_by_sigterm "scale$scale"

  if [ "$scale" = 1 ]; then
    ! grep -qE '^(NormPos|PixelsPerInch)' "$ini" ||
      x11_fail "a position the window cannot know was saved: $(cat "$ini")"
  else
    # The keys of this save come after the stored ones, which stay unchanged.
    [ "$(sed '/^Flags=/,$d' "$ini")" = "${x11_placement%$'\n'}" ] && [ "$(grep -c '^NormPos' "$ini")" = 2 ] &&
      [ "$(grep -c '^PixelsPerInch' "$ini")" = 1 ] ||
      x11_fail "the position saved under X11 did not stay as it was: $(cat "$ini")"
  fi
  grep -qx 'ShowCmd=1' "$ini" || x11_fail "the window's state was not saved: $(cat "$ini")"
  stop_weston
done
[ "${sizes[0]}" = "${sizes[1]}" ] || x11_fail "the window is ${sizes[0]} at scale 1 but ${sizes[1]} (logical) at scale 2"

echo "PASS"
