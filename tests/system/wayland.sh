#!/usr/bin/env bash
# The program under a Wayland compositor (weston, headless): it starts on
# Qt's wayland platform, maps its window titled and classed as on X11, logs
# no fatal error, and draws its default picture into the window. Nothing
# outside can close a Wayland window, so the test ends the program with
# SIGTERM, which closes it as its close box does: the placement and the
# background are saved, and it ends with 0. Skipped when weston cannot start
# here.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"   # x11_fail, x11_running
source "$(dirname "$0")/lib/weston.bash"

if ! command -v weston >/dev/null 2>&1; then
  echo "skipped: weston is not installed"
  exit 0
fi
[ -x "${RUMOKA_CALC:-}" ] || x11_fail "RUMOKA_CALC does not name the executable"

tmp=$(mktemp -d /tmp/rumoka-wayland-XXXXXX)
weston_pid="" program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then
    kill -9 "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  [ -n "${WAYLAND_KEEP:-}" ] && cat "$tmp/program.log" "$tmp/weston.log" >&2
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

mkdir -m 700 "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" LANG=C.UTF-8
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
unset DISPLAY QT_SCALE_FACTOR

# The window alone on the screen; --debug lets the screenshooter in.
weston_start "$tmp" weston --backend=headless-backend.so --debug --width=1024 --height=768

# A private copy beside the default picture, so nothing is written to the build tree.
picture="$(dirname "$RUMOKA_CALC")/QOBAG01.bmp"
[ -f "$picture" ] || x11_fail "no default picture beside $RUMOKA_CALC"
mkdir "$tmp/app"
cp "$RUMOKA_CALC" "$picture" "$tmp/app/"

WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
  "$tmp/app/$(basename "$RUMOKA_CALC")" >"$tmp/program.log" 2>&1 &
program_pid=$!

# The window is up once its surface, after getting its title, has a buffer
# attached and committed.
mapped=""
for _ in $(seq 150); do
  x11_running "$program_pid" || break
  if grep -q 'xdg_toplevel@[0-9]*\.set_title("るもか電卓")' "$tmp/program.log" &&
    sed -n '/xdg_toplevel@[0-9]*\.set_title/,$p' "$tmp/program.log" | grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' &&
    sed -n '/wl_surface@[0-9]*\.attach(wl_buffer@/,$p' "$tmp/program.log" | grep -q 'wl_surface@[0-9]*\.commit()'; then
    mapped=yes
    break
  fi
  sleep 0.2
done
errors() { grep -v '^\[' "$tmp/program.log" | grep -iE 'fatal|could not (load|find) the qt platform plugin|failed to create|no qt platform plugin|aborted|protocol error' || true; }
x11_running "$program_pid" || x11_fail "the program ended under Wayland: $(grep -v '^\[' "$tmp/program.log" | tail -n 5)"
[ -n "$mapped" ] || x11_fail "the program shows no window under Wayland"
grep -q 'xdg_toplevel@[0-9]*\.set_app_id("rumoka-calc")' "$tmp/program.log" ||
  x11_fail "the window's app id is not rumoka-calc (the desktop entry's StartupWMClass)"

# What the compositor shows: the window alone on black, its client area
# beginning below the title bar, with the default picture unscaled.
sleep 1
if command -v weston-screenshooter >/dev/null 2>&1 && command -v convert >/dev/null 2>&1; then
  (cd "$tmp" && WAYLAND_DISPLAY="$socket" weston-screenshooter) >/dev/null 2>&1 || true
  shots=("$tmp"/wayland-screenshot*.png)
  if [ -f "${shots[0]}" ]; then
    read -r w h x y < <(convert "${shots[0]}" -fuzz 1% -trim -format '%w %h %X %Y\n' info: | tr -d '+')
    [ "$w" -gt 380 ] && [ "$h" -gt 296 ] || x11_fail "no window on the screen (${w}x${h} drawn)"
    border=$(((w - 380) / 2))
    top=$((y + h - border - 296))
    convert "${shots[0]}" -crop 256x11+$((x + border + 120))+$top +repage "$tmp/shot.png"
    convert "$picture" -crop 256x11+120+0 +repage "$tmp/expected.png"
    differ=$(compare -metric AE -fuzz 3% "$tmp/shot.png" "$tmp/expected.png" null: 2>&1 || true)
    [ "$differ" = 0 ] || x11_fail "the window does not show the default picture ($differ pixels differ)"
  else
    echo "note: weston-screenshooter took no picture; the window's contents are not checked"
  fi
fi

x11_running "$program_pid" || x11_fail "the program ended while shown"
[ -z "$(errors)" ] || x11_fail "the program logged: $(errors)"

# SIGTERM closes the window as the close box does.
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || x11_fail "the program ended with $status on SIGTERM"
[ -f "$tmp/app/QOBAGRP.bmp" ] || x11_fail "no background saved at the close by SIGTERM"
[ -f "$XDG_CONFIG_HOME/$(basename "$RUMOKA_CALC").INI" ] || x11_fail "no placement saved at the close by SIGTERM"
[ -z "$(errors)" ] || x11_fail "the program logged: $(errors)"

echo "PASS"
