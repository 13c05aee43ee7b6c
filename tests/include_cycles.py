#!/usr/bin/env python3
"""Fails when two source modules include each other, directly or round a
longer loop. A module is a header with its source files of the same stem
(ui/form5.h, ui/form5.cpp); only the project's own quoted includes count."""
import pathlib
import re
import sys

FOLDERS = ("base", "core", "picture", "store", "ui")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def module_of(path: pathlib.Path, top: pathlib.Path) -> str:
    return str(path.relative_to(top).with_suffix(""))


def main() -> int:
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    edges: dict[str, set[str]] = {}
    for folder in FOLDERS:
        for path in sorted((top / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            source = module_of(path, top)
            targets = edges.setdefault(source, set())
            for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                included = top / name
                if included.is_file() and included.suffix == ".h":
                    target = module_of(included, top)
                    if target != source:
                        targets.add(target)

    # Depth-first search; a grey module met again closes a loop.
    colour: dict[str, int] = {}
    stack: list[str] = []
    loops: list[list[str]] = []

    def visit(module: str) -> None:
        colour[module] = 1
        stack.append(module)
        for target in sorted(edges.get(module, ())):
            if colour.get(target) == 1:
                loops.append(stack[stack.index(target):] + [target])
            elif target not in colour:
                visit(target)
        stack.pop()
        colour[module] = 2

    for module in sorted(edges):
        if module not in colour:
            visit(module)
    for loop in loops:
        print("include cycle: " + " -> ".join(loop))
    if loops:
        return 1
    print(f"no include cycles among {len(edges)} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
