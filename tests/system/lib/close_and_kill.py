#!/usr/bin/env python3
"""Asks a window to close, then kills its process with SIGKILL at a chosen moment of the saves that follow.

  close_and_kill.py PID WINDOW WHEN MICROSECONDS FOLDER...

WHEN is "temp" (kill MICROSECONDS after a temporary file, a name starting with
"." and ending in ".tmp" or holding ".tmp-", first shows in one of the
FOLDERs, that is while a save is being written) or "close" (MICROSECONDS after
the close request). Prints what happened: "killed", "ended" (the process
ended before the moment came) or "no temp" (no temporary file showed before
the process ended).
"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xhelper  # noqa: E402  (loads libX11 before the clock starts)


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def temp_shown(folders, before):
    for folder in folders:
        for name in os.listdir(folder):
            if name.startswith(".") and (name.endswith(".tmp") or ".tmp-" in name) and name not in before:
                return True
    return False


def main():
    pid, window, when, micros = int(sys.argv[1]), int(sys.argv[2], 0), sys.argv[3], int(sys.argv[4])
    folders = sys.argv[5:]
    before = {name for folder in folders for name in os.listdir(folder)}
    xhelper.close(window)
    start = time.monotonic()
    if when == "temp":
        while not temp_shown(folders, before):
            if not alive(pid):
                print("no temp")
                return
            if time.monotonic() - start > 60:
                sys.exit("close_and_kill: nothing happened for 60 s")
        start = time.monotonic()
    while time.monotonic() - start < micros / 1e6:
        pass
    if not alive(pid):
        print("ended")
        return
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:  # it ended between the check and the kill
        print("ended")
        return
    print("killed")


if __name__ == "__main__":
    main()
