#!/usr/bin/python3
"""What Orca said, from its debug log (orca --debug-file LOG).

  orca_speech.py count LOG
      prints how many lines the log has: the mark a scene starts from
  orca_speech.py expect LOG MARK SCENE PATTERN...
      waits until Orca has said as much as PATTERN... after line MARK, then a
      little longer, and checks that what it said (its echo of the keys
      left aside) is exactly PATTERN..., one regular expression per utterance;
      a PATTERN that starts with "?" matches an utterance that may be missing.
      Prints FAIL: ... with what was said and exits 1 otherwise.

Orca logs each utterance as "SPEECH OUTPUT: '...'". The echo of a key is
told apart two ways, one for each Orca: Orca 43 (Debian 12) says a key's
name followed by a space ('7 ', 'return '), which nothing else ends with;
Orca 48 (Debian 13) and 51 (unstable) say it without the space, as the one
utterance after "Presenting keyboard event" (48) or "Echoing ... keyboard
event: True" (51) in the handling of that key. The full stop Orca
adds at the end of an utterance is dropped.
"""
import re
import sys
import time

# The text ends at the quote before the voice's settings ({...} or [...]) or the line's end.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: ?[{\[]|$)")
# Orca 48's and 51's echo of a key: the utterance after the first line,
# within the key's handling, which the second ends.
KEY_ECHO = re.compile(r"DEFAULT: Presenting keyboard event|TYPING ECHO PRESENTER: Echoing .*keyboard event: True")
KEY_DONE = re.compile(r"\^\^\^\^\^ PROCESS ATSPI_KEY_")
# Long enough for a doubled or late utterance to arrive after the last expected one.
SETTLE = 0.8


def utterances(log, mark):
    with open(log, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()[mark:]
    said = []
    echo_next = False
    for line in lines:
        if KEY_ECHO.search(line):
            echo_next = True
        elif KEY_DONE.search(line):
            echo_next = False
        match = SPEECH.search(line)
        if not match:
            continue
        text = match.group(1)
        if echo_next or text.endswith(" "):  # the echo of a key
            echo_next = False
            continue
        text = text.strip()
        said.append(text[:-1] if text.endswith(".") else text)
    return said


def matches(patterns, said):
    if not patterns:
        return not said
    pattern, rest = patterns[0], patterns[1:]
    optional = pattern.startswith("?")
    if optional:
        pattern = pattern[1:]
    if said and re.fullmatch(pattern, said[0], re.S) and matches(rest, said[1:]):
        return True
    return optional and matches(rest, said)


def expect(log, mark, scene, patterns, timeout=15.0):
    deadline = time.monotonic() + timeout
    required = sum(1 for p in patterns if not p.startswith("?"))
    said = utterances(log, mark)
    while len(said) < required and time.monotonic() < deadline:
        time.sleep(0.1)
        said = utterances(log, mark)
    time.sleep(SETTLE)
    said = utterances(log, mark)
    ok = matches(patterns, said)
    if not ok:
        print(f"FAIL: {scene}: Orca said {said}, expected {patterns}", flush=True)
        sys.exit(1)
    print(f"{scene}: {said}", flush=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "count":
        with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
            print(len(f.read().splitlines()))
        return
    if len(sys.argv) >= 5 and sys.argv[1] == "expect":
        expect(sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5:])
        return
    print(__doc__)
    sys.exit(2)


if __name__ == "__main__":
    main()
