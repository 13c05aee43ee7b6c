#!/usr/bin/python3
"""Drives the calculator the way a screen reader does: through the
accessibility bus only, never through X input.

  atspi_check.py probe            exit 0 when the Atspi bindings load
  atspi_check.py run TITLE        the whole check; prints FAIL: ... and exits 1
                                  on the first fault
"""
import sys
import time
import warnings

# Deprecated for a get_name that older bindings do not have yet.
warnings.filterwarnings("ignore", message=".*get_action_name is deprecated")

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:  # no bindings: the caller skips
    if sys.argv[1:2] == ["probe"]:
        print(error)
        sys.exit(1)
    raise

# The keys' spoken names: every one must be there, each on one key.
KEYS = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "equals", "decimal point", "divide", "multiply", "minus", "plus",
    "clear entry", "all clear", "backspace", "background picture on or off",
    "memory add", "memory subtract", "memory recall", "memory clear",
    "change sign", "help", "key colour", "load picture", "default picture",
}


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def pump(seconds=0.0):
    """Lets events from the bus arrive."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.02)


def wait_for(what, predicate, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            fail("timed out waiting for " + what)
        pump(0.1)


def children(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return []
    result = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            result.append(child)
    return result


def walk(node, depth=0):
    yield node
    if depth < 12:
        for child in children(node):
            yield from walk(child, depth + 1)


def role(node):
    # By the role's number: its name changes between releases (a push
    # button is "button" to at-spi2-core 2.56, "push button" before).
    return node.get_role()


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def find_window(title):
    """The window titled TITLE, whatever its role; None while it is not there."""
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        for window in children(app):
            try:
                if window.get_name() == title:
                    return window
            except GLib.Error:
                continue
    return None


def find(frame, wanted_role, name):
    for node in walk(frame):
        if role(node) == wanted_role and node.get_name() == name:
            return node
    fail(f'no {wanted_role.value_nick} named "{name}"')


def text_of(node):
    if "Text" not in node.get_interfaces():
        fail(f'"{node.get_name()}" offers no text interface')
    return Atspi.Text.get_text(node, 0, -1)


def press(frame, name):
    """Presses a key through its action, as a screen reader's user does."""
    button = find(frame, Atspi.Role.PUSH_BUTTON, name)
    if "Action" not in button.get_interfaces():
        fail(f'key "{name}" offers no action')
    names = [Atspi.Action.get_action_name(button, i).lower()
             for i in range(Atspi.Action.get_n_actions(button))]
    for wanted in ("press", "click"):
        if wanted in names:
            if not Atspi.Action.do_action(button, names.index(wanted)):
                fail(f'the {wanted} action of "{name}" was refused')
            return
    fail(f'key "{name}" has no press or click action, only {names}')


def expect_text(frame, label, expected, timeout=5.0):
    # The main display is a read-only text field (it holds the focus), the others labels.
    node = find(frame, Atspi.Role.TEXT if label == "Main display" else Atspi.Role.LABEL, label)
    wait_for(f'{label} to read "{expected}" (it reads "{text_of(node)}")',
             lambda: text_of(node) == expected, timeout)


def run(title):
    Atspi.init()
    window = wait_for(f'a window named "{title}" on the accessibility bus',
                      lambda: find_window(title), 30)
    if role(window) != Atspi.Role.FRAME:
        fail(f'the window "{title}" is a {window.get_role_name()}, not a frame')

    # Keys: push buttons outside the title bar (named as the window) and the help panel.
    help_panel = find(window, Atspi.Role.PANEL, "Help")

    def key_names(node):
        if node != window and node.get_name() in (title, "Help"):
            return []
        names = [node.get_name()] if role(node) == Atspi.Role.PUSH_BUTTON else []
        for child in children(node):
            names += key_names(child)
        return names

    keys = key_names(window)
    if len(keys) != len(set(keys)):
        fail(f"two keys share a name: {sorted(keys)}")
    if set(keys) != KEYS:
        fail(f"the keys are named {sorted(keys)}; missing {sorted(KEYS - set(keys))}, "
             f"unexpected {sorted(set(keys) - KEYS)}")

    # The main display holds the focus while the window is active and takes the keys.
    display = find(window, Atspi.Role.TEXT, "Main display")
    states = display.get_state_set()
    wanted = [Atspi.StateType.FOCUSABLE, Atspi.StateType.READ_ONLY]
    if window.get_state_set().contains(Atspi.StateType.ACTIVE):
        wanted.append(Atspi.StateType.FOCUSED)
    for state in wanted:
        if not states.contains(state):
            fail(f"the main display is not {state.value_nick}")
    if states.contains(Atspi.StateType.EDITABLE):
        fail("the main display is editable")

    # Changes of the displays are announced: by an announcement event
    # where Qt has them (6.8 and later), or a notification that shows, named
    # after what is to be said.
    announced = []

    def on_change(event):
        try:
            if event.detail1 and role(event.source) == Atspi.Role.NOTIFICATION:
                announced.append(event.source.get_name())
        except GLib.Error:
            pass

    def on_announcement(event):
        announced.append(str(event.any_data))

    listener = Atspi.EventListener.new(on_change)
    listener.register("object:state-changed:showing")
    announcements = Atspi.EventListener.new(on_announcement)
    announcements.register("object:announcement")

    expect_text(window, "Main display", "0")
    press(window, "7")
    expect_text(window, "Main display", "7")
    wait_for(f'the main display to announce "7" (announced {announced})',
             lambda: "7" in announced, 5)
    for key in ("multiply", "6", "equals"):
        press(window, key)
        pump(0.3)
    expect_text(window, "Main display", "42")
    expect_text(window, "Operator", "=")
    press(window, "memory add")
    expect_text(window, "Memory", "42")
    wait_for(f'the memory display to announce "Memory 42" (announced {announced})',
             lambda: "Memory 42" in announced, 5)

    # The help panel, and its OK button, which hides it again.
    if showing(help_panel):
        fail("the help panel shows before ? was pressed")
    press(window, "help")
    wait_for("the help panel to show", lambda: showing(help_panel), 5)
    ok = find(help_panel, Atspi.Role.PUSH_BUTTON, "OK")
    if not showing(ok):
        fail("the help panel shows but its OK button does not")
    press(help_panel, "OK")
    wait_for("the help panel to hide after OK", lambda: not showing(help_panel), 5)
    expect_text(window, "Main display", "42")
    listener.deregister("object:state-changed:showing")
    announcements.deregister("object:announcement")
    print("accessibility bus: frame, 29 named keys, actions, displays and help panel all right")


def main():
    if sys.argv[1:2] == ["probe"]:
        sys.exit(0)
    if len(sys.argv) == 3 and sys.argv[1] == "run":
        run(sys.argv[2])
        return
    print(__doc__)
    sys.exit(2)


if __name__ == "__main__":
    main()
