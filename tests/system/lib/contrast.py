#!/usr/bin/env python3
"""Prints the contrast (WCAG 2) that a text shows in an area of a screenshot:
its most contrasting pixel against the colour behind it. That is the area's
commonest colour where it covers a good part of the area (a plain face),
else the colour of median lightness (a gradient face, a picture); a
control's bevels, two pixels wide at most, are left out of it.
Usage: contrast.py SCREENSHOT.png WxH+X+Y"""
import collections
import re
import subprocess
import sys


def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def main():
    shot, area = sys.argv[1], sys.argv[2]
    text = subprocess.run(["convert", shot, "-crop", area, "+repage", "-depth", "8", "txt:-"],
                          check=True, capture_output=True, text=True).stdout
    pixels = []
    for line in text.splitlines()[1:]:
        match = re.match(r"(\d+),(\d+):.*?#([0-9A-Fa-f]{6})", line)
        if match:
            x, y, value = int(match.group(1)), int(match.group(2)), match.group(3)
            pixels.append((x, y, luminance(tuple(int(value[i:i + 2], 16) for i in (0, 2, 4)))))
    width = max(p[0] for p in pixels) + 1
    height = max(p[1] for p in pixels) + 1
    inner = [p[2] for p in pixels if 2 <= p[0] < width - 2 and 2 <= p[1] < height - 2]
    value, count = collections.Counter(inner).most_common(1)[0]
    back = value if count * 4 >= len(inner) else sorted(inner)[len(inner) // 2]
    best = max((max(lum, back) + 0.05) / (min(lum, back) + 0.05) for lum in inner)
    print(f"{best:.2f}")


main()
