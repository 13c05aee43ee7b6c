#!/usr/bin/env python3
"""Fails when a .ts file is behind the sources: lupdate, run on a copy of
each file, finds a text the file lacks, or no longer finds one it holds.

usage: check_translations.py LUPDATE SOURCE_DIR TS_FILE...
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

GONE = {"obsolete", "vanished"}


def texts(path):
    """The (context, source, comment) of every message still in use."""
    found = set()
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is not None and translation.get("type") in GONE:
                continue
            found.add((name, message.findtext("source"), message.findtext("comment") or ""))
    return found


def main(lupdate, sources, *ts_files):
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for ts in map(pathlib.Path, ts_files):
            copy = pathlib.Path(tmp) / ts.name
            shutil.copyfile(ts, copy)
            subprocess.run([lupdate, "-silent", "-locations", "none", sources, "-ts", str(copy)], check=True)
            held, current = texts(ts), texts(copy)
            for context, source, _ in sorted(current - held):
                print(f"{ts.name}: new text in {context}: {source!r}")
                failed = True
            for context, source, _ in sorted(held - current):
                print(f"{ts.name}: text no longer in the sources, in {context}: {source!r}")
                failed = True
    if failed:
        print("run `cmake --build build --target update_translations`, then translate the new texts")
        return 1
    print(f"{len(ts_files)} translation file(s) up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
