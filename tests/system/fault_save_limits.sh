#!/usr/bin/env bash
# The background save at exit when the file system refuses it: a file size
# limit below the picture's size, and a read-only saved picture (root writes
# into any folder, but a file without write bits is left alone). Each time the
# error box names the failure, the old picture stays byte for byte, no
# temporary file is left behind, and the program still ends with 0.
set -euo pipefail
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/fault.bash"
x11_setup
fault_copy_program

fault_write_bmp "$x11_tmp/old.bmp" 200 40 30

check_old_kept() {
  cmp -s "$saved" "$x11_tmp/old.bmp" || x11_fail "$1: the old saved picture was changed"
  local strays
  strays=$(fault_strays)
  [ -z "$strays" ] || x11_fail "$1: left behind: $strays"
}

# 100 KiB: the placement file fits, the picture (at least 337,494 bytes) does not.
cp "$x11_tmp/old.bmp" "$saved"
fault_start calc "ulimit -f 100"
main=$(x11_wait_window "$title" 60) || x11_fail "no window under the file size limit"
fault_close_expecting_box "$main" "$calc" "ｽﾄﾘｰﾑへの書き込みｴﾗｰ."
check_old_kept "file size limit"

# Read-only old file: refused with its path, on every exit.
chmod 0444 "$saved"
for run in 1 2; do
  x11_start_program calc
  main=$(x11_wait_window "$title" 60) || x11_fail "no window with a read-only saved picture"
  fault_close_expecting_box "$main" "$calc" "ﾌｧｲﾙ $saved を作成できません."
  check_old_kept "read-only file, run $run"
  [ "$(stat -c %a "$saved")" = 444 ] || x11_fail "the read-only file's mode changed"
done

# Writable again: the save goes through and replaces the file whole.
chmod 0644 "$saved"
x11_start_program calc
main=$(x11_wait_window "$title" 60) || x11_fail "no window after the file became writable"
fault_close_cleanly "$main" "$calc"
cmp -s "$saved" "$x11_tmp/old.bmp" && x11_fail "the writable file was not replaced"
[ "$(head -c 2 "$saved")" = BM ] || x11_fail "the saved file is no BMP"
[ -z "$(fault_strays)" ] || x11_fail "left behind: $(fault_strays)"

echo "PASS"
