#!/usr/bin/env bash
# The frameless window under xfwm4: ten fresh starts, each centred and its
# strip's drag landing under the pointer; a stored place restored; no title
# bar of the manager's above the program's own strip, minimise and restore, a
# fixed size that a maximise request leaves alone, the plain strip of an
# inactive window, the window menu's Move, closing by the strip's button,
# Alt+F4 and the window menu, each saving; and a start at scale 2.
set -euo pipefail
source "$(dirname "$0")/../lib/x11.bash"
source "$(dirname "$0")/../lib/wm.bash"
wm_test xfwm4
