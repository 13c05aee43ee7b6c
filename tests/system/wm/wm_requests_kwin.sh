#!/usr/bin/env bash
# What a desktop does to the window under KWin (X11): a fullscreen request is
# undone at once (size, state, drawing and the placement saved at a close
# meanwhile stay the window's own); a press on the strip handled after the
# button is up moves nothing, a real drag afterwards does; with the manager
# killed the strip still drags, and started again it is used again (keys, a
# drag, the close and both saves).
set -euo pipefail
source "$(dirname "$0")/../lib/x11.bash"
source "$(dirname "$0")/../lib/wm.bash"
source "$(dirname "$0")/../lib/wm_requests.bash"
wm_requests_test kwin_x11
