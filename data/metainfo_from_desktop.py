#!/usr/bin/env python3
"""Writes the AppStream metainfo from its template, with the name, the
summary and the keywords in each language taken from the desktop entry
(Name, Comment, Keywords and their [LANG] forms), so that those texts have
one home.

usage: metainfo_from_desktop.py DESKTOP_ENTRY TEMPLATE OUTPUT
"""
import re
import sys
from xml.sax.saxutils import escape


def entry_keys(path):
    keys = {}
    group = None
    for line in open(path, encoding="utf-8").read().splitlines():
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            keys[key] = value
    return keys


def by_language(keys, name):
    """[(None, value), ("ja", value), ...] for Name, Name[ja], ..."""
    found = [(None, keys[name])] if name in keys else []
    for key, value in keys.items():
        match = re.fullmatch(re.escape(name) + r"\[([^]]+)\]", key)
        if match:
            found.append((match.group(1), value))
    return found


def element(tag, lang, text, indent):
    attribute = f' xml:lang="{lang}"' if lang else ""
    return f"{indent}<{tag}{attribute}>{escape(text)}</{tag}>"


def main(desktop, template, output):
    keys = entry_keys(desktop)
    texts = [element("name", lang, value, "  ") for lang, value in by_language(keys, "Name")]
    texts += [element("summary", lang, value, "  ") for lang, value in by_language(keys, "Comment")]
    keywords = ["  <keywords>"]
    for lang, value in by_language(keys, "Keywords"):
        keywords += [element("keyword", lang, word, "    ") for word in value.split(";") if word]
    keywords.append("  </keywords>")
    text = open(template, encoding="utf-8").read()
    for mark, lines in (("@desktop-entry-texts@", texts), ("@desktop-entry-keywords@", keywords)):
        text, count = re.subn(r"[ \t]*<!-- " + mark + " -->", lambda _: "\n".join(lines), text)
        if count != 1:
            sys.exit(f"{template}: no single <!-- {mark} -->")
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:])
