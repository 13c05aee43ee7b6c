#!/usr/bin/env python3
"""Prints, for each area of a screenshot, the contrast (WCAG 2) that a text
shows there: its most contrasting pixel against the colour behind it. That
is the area's commonest colour where it covers a good part of the area (a
plain face), else the colour of median lightness (a gradient face, a
picture); a control's bevels, two pixels wide at most, are left out of it.
Usage: contrast.py SCREENSHOT.png WxH+X+Y..."""
import collections
import re
import subprocess
import sys


def linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


LINEAR = [linear(c) for c in range(256)]


def main():
    shot = sys.argv[1]
    size = subprocess.run(["identify", "-format", "%w %h", shot], check=True, capture_output=True,
                          text=True).stdout.split()
    width = int(size[0])
    rgb = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    for area in sys.argv[2:]:
        w, h, x0, y0 = map(int, re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", area).groups())
        inner = []
        for y in range(y0 + 2, y0 + h - 2):
            for x in range(x0 + 2, x0 + w - 2):
                i = 3 * (y * width + x)
                inner.append(0.2126 * LINEAR[rgb[i]] + 0.7152 * LINEAR[rgb[i + 1]] + 0.0722 * LINEAR[rgb[i + 2]])
        value, count = collections.Counter(inner).most_common(1)[0]
        back = value if count * 4 >= len(inner) else sorted(inner)[len(inner) // 2]
        print(f"{max((max(l, back) + 0.05) / (min(l, back) + 0.05) for l in inner):.2f}")


main()
