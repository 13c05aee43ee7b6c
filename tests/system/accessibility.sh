#!/usr/bin/env bash
# What a screen reader gets over the real accessibility bus: the window is a
# frame named after its title, the 29 keys are push buttons with names of
# their own whose actions work like clicks, the main display holds the focus,
# the displays read their current texts and their changes are announced, and
# the help panel's OK is there after ?.
# Runs on a private session bus with its own accessibility bus, and its own
# Xvfb; nothing of the desktop this runs on is touched.
set -euo pipefail
here=$(dirname "$0")

# Debian's bindings belong to Debian's interpreter, whatever python3 is first on PATH.
python=/usr/bin/python3
skip() {
  echo "skipped: $*"
  exit 0
}
command -v dbus-daemon >/dev/null 2>&1 || skip "dbus-daemon is not installed (package dbus-daemon)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus is not installed (package at-spi2-core)"
[ -x "$python" ] && "$python" "$here/lib/atspi_check.py" probe >/dev/null 2>&1 ||
  skip "the Atspi bindings for Python are not installed (packages python3-gi, gir1.2-atspi-2.0)"

source "$here/lib/x11.bash"
x11_own_session_bus "$0" "$@"
x11_setup

# Qt joins the accessibility bus even though no screen reader said it runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
title="るもか電卓"
x11_start_program calc
main=$(x11_wait_window "$title" 30) || x11_fail "the calculator shows no window"

"$python" "$here/lib/atspi_check.py" run "$title" || x11_fail "the accessibility bus check failed"
x11_running "$calc" || x11_fail "the calculator ended during the check"

x11_helper close "$main"
x11_wait_exit "$calc" 30 || x11_fail "the calculator did not end after its window was closed"
[ "$x11_exit_code" = 0 ] || x11_fail "the calculator ended with $x11_exit_code"
echo "PASS"
