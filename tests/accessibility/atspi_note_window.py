#!/usr/bin/python3
"""A note window of the real app as a screen reader meets it over the AT-SPI bus.

The window is named after the note's whole title, the title field holds the whole title (the
window shows it shortened), each todo editor is an editable text holding its todo, and the
scroll bar, the drag handles and each todo's check box have names. Runs inside scripts/test-session.sh (X display and
private session bus); starts the accessibility bus, then the app given as the first argument.
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time

TITLE = "一个很长很长的便签标题，窗口里只显示开头"
TODOS = ["买牛奶和面包", "Call the plumber"]
APP_NAME = "Quillet待办"
WAIT_SECONDS = 20


def seed_home(home):
    folder = os.path.join(home, "Documents", "Quillet待办")
    os.makedirs(folder)
    todos = [{"id": str(1741597200001 + i), "text": text, "completed": False} for i, text in enumerate(TODOS)]
    note = {
        "id": "1741597200000",
        "title": TITLE,
        "todos": todos,
        "position": {"x": 400, "y": 200},
        "size": {"width": 300, "height": 420},
        "visible": True,
        "windowLayer": "normal",
        "createdDate": "2025-03-10T09:00:00",
        "updatedDate": "2025-03-10T09:00:00",
    }
    with open(os.path.join(folder, "notes.json"), "w", encoding="utf-8") as file:
        json.dump([note], file, ensure_ascii=False)
    # No telemetry server listens here.
    with open(os.path.join(folder, "settings.json"), "w", encoding="utf-8") as file:
        json.dump({"telemetryEnabled": False}, file)


def wait_for(condition):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    return None


def accessibility_bus_ready():
    from gi.repository import Gio, GLib

    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                      GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 1000, None)
        return True
    except GLib.Error:
        return False


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def note_frame(pyatspi):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != APP_NAME:
            continue
        for frame in app:
            if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
                return frame
    return None


def check(pyatspi, frame):
    problems = []
    if frame.name != TITLE:
        problems.append(f"window named {frame.name!r}, not the whole title")
    nodes = list(descendants(frame))
    texts = [node for node in nodes if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
    title_fields = [node for node in texts if node.name == "便签标题"]
    if [text_of(node) for node in title_fields] != [TITLE]:
        problems.append(f"title field holds {[text_of(node) for node in title_fields]!r}, not the whole title")
    for todo in TODOS:
        if not any(text_of(node) == todo for node in texts):
            problems.append(f"no editable text holds the todo {todo!r}")
    fillers = [node.name for node in nodes if node.getRole() == pyatspi.ROLE_FILLER and node.name in TODOS]
    if fillers:
        problems.append(f"todos shown as fillers: {fillers!r}")
    scroll_bars = [node.name for node in nodes if node.getRole() == pyatspi.ROLE_SCROLL_BAR]
    if not scroll_bars or not all(scroll_bars):
        problems.append(f"scroll bars named {scroll_bars!r}")
    boxes = [node for node in nodes if node.getRole() == pyatspi.ROLE_CHECK_BOX]
    for todo in TODOS:
        named = [node for node in boxes if node.name == todo]
        if len(named) != 1:
            problems.append(f"{len(named)} check boxes named {todo!r}")
        elif named[0].getState().contains(pyatspi.STATE_CHECKED):
            problems.append(f"the open todo {todo!r} reads as checked")
    handles = [node for node in nodes if node.name == "拖动排序"]
    if len(handles) != len(TODOS):
        problems.append(f"{len(handles)} named drag handles for {len(TODOS)} open todos")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_note_window.py APP", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="atspi-home-") as home, \
            tempfile.TemporaryDirectory(prefix="atspi-runtime-") as runtime:
        os.chmod(runtime, 0o700)
        seed_home(home)
        # In a process group of its own, with the bus daemon and the registry it starts, so that
        # all of them end with it; they must not hold the test's output open either.
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        app = None
        try:
            if not wait_for(accessibility_bus_ready):
                print("FAIL: the accessibility bus did not start")
                return 1
            import pyatspi

            environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                               XDG_RUNTIME_DIR=runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            app = subprocess.Popen([sys.argv[1], "--autostart"], env=environment)
            frame = wait_for(lambda: note_frame(pyatspi))
            if frame is None:
                print("FAIL: no note window on the accessibility bus")
                return 1
            # The rows come a moment after the window.
            wait_for(lambda: not check(pyatspi, frame))
            problems = check(pyatspi, frame)
            for problem in problems:
                print("FAIL:", problem)
            if not problems:
                print("PASS: note window, title, todo editors, check boxes, scroll bar and drag handles")
            return 1 if problems else 0
        finally:
            if app is not None:
                app.terminate()
                app.wait(10)
            os.killpg(launcher.pid, signal.SIGTERM)
            launcher.wait(10)


if __name__ == "__main__":
    sys.exit(main())
