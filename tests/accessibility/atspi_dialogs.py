#!/usr/bin/python3
"""The main window's sync date dialog of the real app as a screen reader meets it over AT-SPI.

The dialog has a name and the dialog role, its buttons are named, it shows its month and
exposes its 42 day cells as buttons named after their whole date, a cell pressed over AT-SPI
becomes the selected one; nothing is a named filler. Escape, sent as a key, closes it.
Runs inside scripts/test-session.sh, like atspi_note_window.py, whose helpers it uses.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile

from atspi_note_window import accessibility_bus_ready, descendants, seed_home, wait_for, APP_NAME

DAY = re.compile(r"^\d{4}年\d{1,2}月\d{1,2}日$")


def main_frame(pyatspi):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != APP_NAME:
            continue
        for frame in app:
            if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
                for node in descendants(frame):
                    if node.name == "同步到日历":
                        return frame
    return None


def named(frame, name, role=None):
    for node in descendants(frame):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "click"):
            return action.doAction(i)
    return action.doAction(0)


def showing(node, pyatspi):
    return node is not None and node.getState().contains(pyatspi.STATE_SHOWING)


def escape(pyatspi):
    pyatspi.Registry.generateKeyboardEvent(0xff1b, None, pyatspi.KEY_SYM)


def check_dialog(pyatspi, dialog, buttons):
    problems = []
    nodes = list(descendants(dialog))
    for name in buttons:
        if not any(node.name == name and node.getRole() == pyatspi.ROLE_PUSH_BUTTON for node in nodes):
            problems.append(f"{dialog.name}: no button named {name!r}")
    fillers = [node for node in nodes if node.getRole() == pyatspi.ROLE_FILLER and node.name]
    if fillers:
        problems.append(f"{dialog.name}: named fillers {[node.name for node in fillers]!r}")
    return problems


def check_calendar(pyatspi, frame):
    dialog = wait_for(lambda: named(frame, "选择同步日期", pyatspi.ROLE_DIALOG))
    if dialog is None:
        return ["no dialog named 选择同步日期"]
    problems = check_dialog(pyatspi, dialog, ["关闭", "上个月", "下个月", "取消", "马上同步"])
    nodes = list(descendants(dialog))
    cells = [node for node in nodes if DAY.match(node.name or "")]
    if len(cells) != 42 or any(node.getRole() != pyatspi.ROLE_PUSH_BUTTON for node in cells):
        problems.append(f"{len(cells)} day cells as buttons, not 42")
        return problems
    if not any(re.match(r"^\d{4}年\d{1,2}月$", node.name or "") for node in nodes):
        problems.append("no month title")
    selected = [node.name for node in cells if node.getState().contains(pyatspi.STATE_SELECTED)]
    if len(selected) != 1:
        problems.append(f"selected cells {selected!r}, not one")
    target = cells[20]
    press(target)
    if not wait_for(lambda: target.getState().contains(pyatspi.STATE_SELECTED)):
        problems.append(f"pressing {target.name!r} does not select it")
    return problems


def run(pyatspi, frame):
    problems = []
    press(named(frame, "同步到日历"))
    problems += check_calendar(pyatspi, frame)
    escape(pyatspi)
    if not wait_for(lambda: not showing(named(frame, "选择同步日期", pyatspi.ROLE_DIALOG), pyatspi)):
        problems.append("Escape leaves the sync date dialog open")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_dialogs.py APP", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="atspi-home-") as home, \
            tempfile.TemporaryDirectory(prefix="atspi-runtime-") as runtime:
        os.chmod(runtime, 0o700)
        seed_home(home)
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
            app = subprocess.Popen([sys.argv[1], "--list"], env=environment)
            frame = wait_for(lambda: main_frame(pyatspi))
            if frame is None:
                print("FAIL: no main window on the accessibility bus")
                return 1
            problems = run(pyatspi, frame)
            for problem in problems:
                print("FAIL:", problem)
            if not problems:
                print("PASS: sync date dialog named, day cells exposed and pressable, Escape closes")
            return 1 if problems else 0
        finally:
            if app is not None:
                app.terminate()
                app.wait(10)
            os.killpg(launcher.pid, signal.SIGTERM)
            launcher.wait(10)


if __name__ == "__main__":
    sys.exit(main())
