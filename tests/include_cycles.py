#!/usr/bin/env python3
"""Checks the order of the source tree's libraries and the includes between
its modules; only the project's own quoted includes count.

1. A file may include the headers of its own library and of the libraries it
   links, directly or through them, as the CMakeLists.txt files declare them:
   the layers (base, core, picture, store) and the window layer's rooms
   (ui/<room>/, one library each, see ui/CMakeLists.txt). An include against
   that order fails, so the links are the one statement of it.
2. No two modules include each other, directly or round a longer loop. A
   module is a header with its source files of the same stem
   (ui/window/calculator_window.h, ui/window/calculator_window.cpp)."""
import pathlib
import re
import sys

FOLDERS = ("base", "core", "picture", "store", "ui")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
COMMENT = re.compile(r"#[^\n]*")
CALL = re.compile(r"\b(add_library|add_executable|target_link_libraries|rumoka_room)\(([^)]*)\)")


def module_of(path: pathlib.Path, top: pathlib.Path) -> str:
    return str(path.relative_to(top).with_suffix(""))


def read_targets(top: pathlib.Path):
    """The libraries and programs of FOLDERS: where each one's files are, and
    what each links."""
    homes: dict[str, str] = {}  # a folder or a file, relative to top -> its target
    links: dict[str, set[str]] = {}
    for folder in FOLDERS:
        for cmake in sorted((top / folder).rglob("CMakeLists.txt")):
            here = cmake.parent.relative_to(top)
            text = COMMENT.sub("", cmake.read_text(encoding="utf-8"))
            for verb, arguments in CALL.findall(text):
                words = arguments.split()
                if not words or words[0].startswith("${"):
                    continue
                name, rest = words[0], words[1:]
                if verb == "rumoka_room":
                    target = "rumoka_" + name
                    homes[str(here / name)] = target
                    links.setdefault(target, set()).update(rest)
                elif verb == "add_library":
                    links.setdefault(name, set())
                    if "INTERFACE" not in rest:
                        homes.setdefault(str(here), name)
                elif verb == "add_executable":
                    links.setdefault(name, set())
                    for source in rest:
                        homes[str(here / source)] = name
                else:
                    links.setdefault(name, set()).update(rest)
    for target in links:
        links[target] = {word for word in links[target] if word in links}
    return homes, links


def target_of(path: pathlib.Path, top: pathlib.Path, homes: dict[str, str]):
    relative = path.relative_to(top)
    for place in (relative, *relative.parents):
        if str(place) in homes:
            return homes[str(place)]
    return None


def reachable(start: str, links: dict[str, set[str]]) -> set[str]:
    seen = {start}
    todo = [start]
    while todo:
        for linked in links.get(todo.pop(), ()):
            if linked not in seen:
                seen.add(linked)
                todo.append(linked)
    return seen


def main() -> int:
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    homes, links = read_targets(top)
    failures: list[str] = []
    edges: dict[str, set[str]] = {}
    for folder in FOLDERS:
        for path in sorted((top / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            source = module_of(path, top)
            own = target_of(path, top, homes)
            allowed = reachable(own, links) if own else set()
            targets = edges.setdefault(source, set())
            for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                included = top / name
                if not (included.is_file() and included.suffix == ".h"):
                    continue
                theirs = target_of(included, top, homes)
                if own is None or theirs is None:
                    failures.append(f"{path.relative_to(top)}: no library of CMakeLists.txt holds it or {name}")
                elif theirs not in allowed:
                    failures.append(f"{path.relative_to(top)} includes {name}, but {own} does not link {theirs}")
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
    for failure in failures:
        print("include against the libraries' order: " + failure)
    for loop in loops:
        print("include cycle: " + " -> ".join(loop))
    if failures or loops:
        return 1
    print(f"every include follows the links of {len(links)} libraries and programs; "
          f"no include cycles among {len(edges)} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
