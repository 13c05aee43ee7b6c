#!/usr/bin/env python3
"""Reads a client's Wayland protocol log (WAYLAND_DEBUG=client) and prints
what its toplevel window asked of the compositor, one "name=value" a line:

  toplevels     how many xdg_toplevel objects were made
  title         the last set_title
  app_id        the last set_app_id
  min_size      the last set_min_size, "WxH"
  max_size      the last set_max_size, "WxH"
  buffer        the size of the first buffer attached to the toplevel's
                surface, "WxH" (nothing before one is attached)
  buffer_scale  the toplevel surface's buffer scale when that buffer was
                committed (1 unless set)
  decoration    the modes asked of xdg-decoration, "none" if never asked
                ("server_side" or "client_side", comma-separated)

Usage: wayland_log.py LOG"""
import re
import sys

# "[1234.567]  -> wl_surface@18.attach(wl_buffer@24, 0, 0)"; requests only.
# libwayland 1.23 (Debian 13) writes "wl_surface#18" where 1.21 writes "@";
# later ones (unstable) stamp the time of day, "[03:41:17.169590]".
REQUEST = re.compile(r"^\[\s*[\d.:]+\]\s+(?:\{[^}]*\}\s+)?-> (\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$")
DECORATION_MODES = {"1": "client_side", "2": "server_side"}


def unquote(argument: str) -> str:
    argument = argument.strip()
    return argument[1:-1] if argument.startswith('"') and argument.endswith('"') else argument


def main() -> int:
    facts = {"toplevels": 0, "title": "", "app_id": "", "min_size": "", "max_size": "", "buffer": "",
             "buffer_scale": "", "decoration": []}
    buffers: dict[str, str] = {}  # wl_buffer id -> "WxH", as last created
    surface_of_xdg: dict[str, str] = {}
    toplevel_surface = ""
    pending_buffer = ""
    scale = "1"
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        for line in log:
            match = REQUEST.match(line)
            if not match:
                continue
            interface, obj, request, args = match.groups()
            arguments = [a.strip() for a in args.split(",")] if args else []
            if interface == "wl_shm_pool" and request == "create_buffer":
                # (new id wl_buffer@N, offset, width, height, stride, format)
                buffer_id = re.search(r"wl_buffer[@#](\d+)", arguments[0]).group(1)
                buffers[buffer_id] = f"{arguments[2]}x{arguments[3]}"
            elif interface == "xdg_wm_base" and request == "get_xdg_surface":
                xdg = re.search(r"xdg_surface[@#](\d+)", arguments[0]).group(1)
                surface_of_xdg[xdg] = re.search(r"wl_surface[@#](\d+)", arguments[1]).group(1)
            elif interface == "xdg_surface" and request == "get_toplevel":
                facts["toplevels"] += 1
                toplevel_surface = surface_of_xdg.get(obj, "")
            elif interface == "xdg_toplevel" and request == "set_title":
                facts["title"] = unquote(args)
            elif interface == "xdg_toplevel" and request == "set_app_id":
                facts["app_id"] = unquote(args)
            elif interface == "xdg_toplevel" and request in ("set_min_size", "set_max_size"):
                facts[request[4:]] = f"{arguments[0]}x{arguments[1]}"
            elif interface.startswith("zxdg_toplevel_decoration") and request == "set_mode":
                facts["decoration"].append(DECORATION_MODES.get(arguments[0], arguments[0]))
            elif interface == "wl_surface" and obj == toplevel_surface and not facts["buffer"]:
                if request == "set_buffer_scale":
                    scale = arguments[0]
                elif request == "attach" and re.match(r"wl_buffer[@#]\d+$", arguments[0]):
                    pending_buffer = arguments[0][len("wl_buffer") + 1:]
                elif request == "commit" and pending_buffer:
                    facts["buffer"] = buffers.get(pending_buffer, "unknown")
                    facts["buffer_scale"] = scale
    facts["decoration"] = ",".join(facts["decoration"]) or "none"
    for name, value in facts.items():
        print(f"{name}={value}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
