#!/usr/bin/env bash
# The frameless window under openbox: no title bar of the manager's above the
# program's own strip, the strip's drag landing under the pointer on every
# start, minimise and restore, a fixed size that a maximise request leaves
# alone, the plain strip of an inactive window, the window menu's Move, and
# closing by the strip's button, Alt+F4 and the window menu, each saving.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/wm.bash"
wm_test openbox
