#!/usr/bin/env bash
# --version and --help answer on standard output and end with exit code 0:
# without a display, without reading or writing a file, without the
# single-instance lock; an answer that cannot be written ends with code 1.
set -euo pipefail
[ -x "${RUMOKA_CALC:-}" ] || { echo "FAIL: RUMOKA_CALC does not name the executable" >&2; exit 1; }
[ -n "${RUMOKA_SOURCE_DIR:-}" ] || { echo "FAIL: RUMOKA_SOURCE_DIR is not set" >&2; exit 1; }

tmp=$(mktemp -d /tmp/rumoka-cmdline-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private copy, so that anything written beside it shows.
mkdir -m 700 "$tmp/app" "$tmp/run" "$tmp/home" "$tmp/config" "$tmp/data"
cp "$RUMOKA_CALC" "$(dirname "$RUMOKA_CALC")/QOBAG01.bmp" "$tmp/app/"
calc="$tmp/app/$(basename "$RUMOKA_CALC")"
version=$(sed -n 's/^project(rumoka-calc VERSION \([0-9.]*\) .*/\1/p' "$RUMOKA_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# Runs the program as a user would, with nothing to show it on.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
    LANG=C.UTF-8 "$calc" "$@" </dev/null
}

cases=(
  "--version|version"
  "--help|help"
  "picture.bmp --version|version"
  "--help --version|help"
  "-platform offscreen --version|version"
)
for entry in "${cases[@]}"; do
  args=${entry%%|*}
  expected=${entry#*|}
  status=0
  # shellcheck disable=SC2086  # the arguments are words
  run $args >"$tmp/out" 2>"$tmp/err" || status=$?
  [ "$status" = 0 ] || fail "$args: exit code $status (stderr: $(head -c 600 "$tmp/err"))"
  [ ! -s "$tmp/err" ] || fail "$args: wrote on stderr: $(cat "$tmp/err")"
  if [ "$expected" = version ]; then
    [ "$(cat "$tmp/out")" = "rumoka-calc $version" ] || fail "$args: printed: $(cat "$tmp/out")"
  else
    head -n 1 "$tmp/out" | grep -qx 'Usage: rumoka-calc \[--help | --version\]' || fail "$args: printed: $(cat "$tmp/out")"
    grep -q -- '--version' "$tmp/out" && grep -q 'man rumoka-calc' "$tmp/out" || fail "$args: printed: $(cat "$tmp/out")"
  fi
  written=$(find "$tmp/run" "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/app" -mindepth 1 \
    ! -path "$calc" ! -name QOBAG01.bmp)
  [ -z "$written" ] || fail "$args: files written: $written"
  echo "ok: $args"
done

# Nothing read either: the program opens no file but its libraries (and
# what a sanitizer build's runtime reads about the process).
if command -v strace >/dev/null 2>&1 && strace -qq -o /dev/null true 2>/dev/null; then
  for option in --version --help; do
    # The leak checker cannot run under a tracer.
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=open,openat,creat -o "$tmp/trace" "$calc" "$option" >/dev/null
    opened=$(grep -vE '= -1 |"/(etc/ld\.so|lib/|usr/lib/|lib64/|proc/|sys/|dev/)|\.supp"' "$tmp/trace" |
      grep -E 'open|creat' || true)
    [ -z "$opened" ] || fail "$option opened files: $opened"
  done
  echo "ok: no file opened"
else
  echo "not checked: the files opened (strace is not installed or may not trace)"
fi

# An answer that cannot be written is an error, said on stderr.
status=0
run --version >/dev/full 2>"$tmp/err" || status=$?
[ "$status" = 1 ] || fail "--version to a full disk: exit code $status"
grep -q '^rumoka-calc: cannot write to standard output' "$tmp/err" || fail "--version to a full disk says: $(cat "$tmp/err")"
echo "PASS"
