#!/usr/bin/env python3
"""Asks a window to close, then kills its process with SIGKILL at a chosen moment of the saves that follow.

  close_and_kill.py PID WINDOW WHEN MICROSECONDS FOLDER...

WHEN is "temp" (kill MICROSECONDS after a temporary file, a name starting with
"." and ending in ".tmp" or holding ".tmp-", first shows in one of the
FOLDERs, that is while a save is being written) or "close" (MICROSECONDS after
the close request). Prints what happened: "killed", "ended" (the process
ended before the moment came) or "no temp" (no temporary file showed before
the process ended). PID must be a running child of the shell that runs this
helper, as the tests' programs are.
"""
import os
import select
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xhelper  # noqa: E402  (loads libX11 before the clock starts)


class Process:
    """A running child of the test's shell, held by a pid file descriptor:
    whatever happens to its number once it has ended and been reaped, a
    signal goes to this process or nowhere."""

    def __init__(self, pid):
        self.fd = os.pidfd_open(pid)
        state, parent = stat(pid)
        # Opened before the check, and still running after it: the check was
        # of the process the descriptor holds.
        if state in ("Z", "X") or parent not in ancestors() or not self.alive():
            sys.exit(f"close_and_kill: {pid} is no running child of the test")

    def alive(self):
        # The descriptor reads as ready once the process has ended.
        return not select.select([self.fd], [], [], 0)[0]

    def kill(self):
        signal.pidfd_send_signal(self.fd, signal.SIGKILL)


def stat(pid):
    """The state and the parent's pid of process PID."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return fields[0], int(fields[1])


def ancestors():
    """The shells above this helper: the test's, and the one of $(...) between."""
    found, pid = [], os.getppid()
    while pid > 1 and len(found) < 3:
        found.append(pid)
        pid = stat(pid)[1]
    # In the test's own PID namespace (lib/process.bash) its shell is process 1.
    if pid == 1 and os.environ.get("RUMOKA_TEST_NAMESPACE") == "1":
        found.append(1)
    return found


def temp_shown(folders, before):
    for folder in folders:
        for name in os.listdir(folder):
            if name.startswith(".") and (name.endswith(".tmp") or ".tmp-" in name) and name not in before:
                return True
    return False


def main():
    pid, window, when, micros = int(sys.argv[1]), int(sys.argv[2], 0), sys.argv[3], int(sys.argv[4])
    folders = sys.argv[5:]
    process = Process(pid)
    before = {name for folder in folders for name in os.listdir(folder)}
    xhelper.close(window)
    start = time.monotonic()
    if when == "temp":
        while not temp_shown(folders, before):
            if not process.alive():
                print("no temp")
                return
            if time.monotonic() - start > 60:
                sys.exit("close_and_kill: nothing happened for 60 s")
        start = time.monotonic()
    while time.monotonic() - start < micros / 1e6:
        pass
    if not process.alive():
        print("ended")
        return
    try:
        process.kill()
    except ProcessLookupError:  # it ended between the check and the kill
        print("ended")
        return
    print("killed")


if __name__ == "__main__":
    main()
