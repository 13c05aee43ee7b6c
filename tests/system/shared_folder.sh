#!/usr/bin/env bash
# The program in a folder that others may write (a shared tools folder, a
# world-writable one like /tmp): another user can put a link in the saved
# background's place while it runs, pointing at one of the user's own files.
# The close must not replace that file: the background goes to the user's
# private data folder instead, and the link and its target stay as they are.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
x11_setup
fault_copy_program shared
chmod 1777 "$app_dir"

victim="$HOME/.bashrc"
printf 'echo mine\n' >"$victim"
cp "$victim" "$x11_tmp/victim.orig"
private="$HOME/.local/share/rumoka-calc/QOBAGRP.bmp"

x11_start_program calc
main=$(x11_wait_window "$title" 60) || x11_fail "no window"
x11_wait_drawn "$main" 60 || x11_fail "the window is not drawn"
# Planted while the program runs, after the start-up picture was read.
ln -s "$victim" "$saved"
x11_helper close "$main"
x11_wait_exit "$calc" 60 || x11_fail "the program did not end"
[ "$x11_exit_code" = 0 ] || x11_fail "the program ended with $x11_exit_code"
cmp -s "$victim" "$x11_tmp/victim.orig" || x11_fail "the close replaced the file the planted link points at"
[ -L "$saved" ] || x11_fail "the planted link was replaced"
[ -f "$private" ] || x11_fail "no background saved in the private data folder"
[ "$(head -c 2 "$private")" = BM ] || x11_fail "the private saved background is no BMP"
echo "PASS"
