#!/usr/bin/env bash
# Started where no display can be reached (none named, or one that nobody
# serves), the program says so in one line of its own on stderr and ends
# with exit code 1: no abort, no core, no lock file, nothing written. Where
# the platform that QT_QPA_PLATFORM chose is the fault (no such plugin, no
# Wayland compositor), the line says that, not the display.
set -euo pipefail
[ -x "${RUMOKA_CALC:-}" ] || { echo "FAIL: RUMOKA_CALC does not name the executable" >&2; exit 1; }

tmp=$(mktemp -d /tmp/rumoka-nodisplay-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private copy, so that what it might write beside itself shows.
mkdir -m 700 "$tmp/app" "$tmp/run" "$tmp/home" "$tmp/config" "$tmp/data"
cp "$RUMOKA_CALC" "$(dirname "$RUMOKA_CALC")/QOBAG01.bmp" "$tmp/app/"
calc="$tmp/app/$(basename "$RUMOKA_CALC")"

# A display number with no server behind it.
dead=4000
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done

display_line='^rumoka-calc: .*display.*: set DISPLAY \(X11\) or WAYLAND_DISPLAY \(Wayland\)'
cases=(
  "nothing named||$display_line"
  "dead X display|DISPLAY=:$dead|$display_line"
  "dead Wayland socket|WAYLAND_DISPLAY=wayland-nobody-$$|$display_line"
  "both dead, Wayland session|DISPLAY=:$dead WAYLAND_DISPLAY=wayland-nobody-$$ XDG_SESSION_TYPE=wayland|$display_line"
  "X11 chosen, dead display|DISPLAY=:$dead QT_QPA_PLATFORM=xcb|$display_line"
  "no such platform|DISPLAY=:$dead QT_QPA_PLATFORM=bogus|^rumoka-calc: QT_QPA_PLATFORM=bogus: Qt has no platform plugin \"bogus\" \(it has: .*xcb.*\)$"
  "Wayland chosen, no compositor|DISPLAY=:$dead QT_QPA_PLATFORM=wayland|^rumoka-calc: QT_QPA_PLATFORM=wayland: .*(no Wayland compositor answers at wayland-0|no platform plugin \"wayland\")"
)
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  rest=${entry#*|}
  settings=${rest%%|*}
  expected=${rest#*|}
  status=0
  # shellcheck disable=SC2086  # the settings are words of env's
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u SESSION_MANAGER \
    HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
    LANG=C.UTF-8 $settings "$calc" >"$tmp/out" 2>"$tmp/err" </dev/null || status=$?
  [ "$status" = 1 ] || fail "$name: exit code $status, expected 1 (stderr: $(head -c 600 "$tmp/err"))"
  [ ! -s "$tmp/out" ] || fail "$name: printed on stdout: $(cat "$tmp/out")"
  [ "$(wc -l <"$tmp/err")" = 1 ] || fail "$name: stderr is not one line: $(cat "$tmp/err")"
  grep -qE "$expected" "$tmp/err" ||
    fail "$name: stderr says: $(cat "$tmp/err")"
  written=$(find "$tmp/run" "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/app" -mindepth 1 \
    ! -path "$calc" ! -name QOBAG01.bmp)
  [ -z "$written" ] || fail "$name: files written: $written"
  echo "ok: $name: $(cat "$tmp/err")"
done
echo "PASS"
