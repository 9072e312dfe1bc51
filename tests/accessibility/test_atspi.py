# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""What a screen reader sees of the real program: elipse on X11 and under
Wayland with the AT-SPI bus, read and driven through pyatspi, as Orca would.

Run inside a private D-Bus session (CTest does):
dbus-run-session -- python3 -m pytest -c tests/pytest.ini tests/accessibility --app APP
"""

import os
import subprocess
import tempfile
import time

import pyatspi
import pytest

from harness import check, model
from harness.platforms import having
from harness.session import wait_first_circle


def wait(probe, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "elipse":
            return app
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        yield child
        yield from descendants(child)


def by_role(root, role):
    return [n for n in descendants(root) if n.getRole() == role]


def panel_texts(bar):
    return [label.name for label in by_role(bar, pyatspi.ROLE_LABEL)
            if label.getState().contains(pyatspi.STATE_SHOWING)]


@pytest.fixture
def atspi_bus():
    """The accessibility bus, its socket in a runtime folder of its own: two
    of these tests may run at once."""
    with tempfile.TemporaryDirectory(prefix="elipse-atspi-") as runtime:
        bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                               env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        yield
        bus.terminate()
        bus.wait()


@pytest.mark.parametrize("platform", having("linux_desktop"))
def test_screen_reader_view(atspi_bus, session_factory, platform):
    s = session_factory(name="atspi-" + platform, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    app = wait(find_app, 20, "elipse on the accessibility bus")
    window = wait(lambda: [n for n in by_role(app, pyatspi.ROLE_FRAME) if n.name == model.MAIN_TITLE], 10,
                  "the window (role frame)")[0]

    def one(role, name):
        found = [n for n in by_role(window, role) if n.name == name]
        check(len(found) == 1, "expected one %s named %r, found %r"
              % (role, name, [(n.getRoleName(), n.name) for n in descendants(window)]))
        return found[0]

    # A control with a hint is named by its short hint, described by its long one.
    button = one(pyatspi.ROLE_PUSH_BUTTON, model.FORM.child("Button1").props["Caption"])
    check(button.description == model.hint("Button1")[1], "button description %r" % button.description)
    slider = one(pyatspi.ROLE_SLIDER, model.hint("TrackBar1")[0])
    check(slider.description == model.hint("TrackBar1")[1], "slider description %r" % slider.description)
    position = model.FORM.child("TrackBar1").props["Position"]
    check(slider.queryValue().currentValue == position, "slider value %r" % slider.queryValue().currentValue)
    lists = one(pyatspi.ROLE_LIST, model.hint("ListBox1")[0])
    check(lists.description == model.hint("ListBox1")[1], "list description %r" % lists.description)
    items = [n.name for n in by_role(lists, pyatspi.ROLE_LIST_ITEM)]
    check(items == list(model.LIST_ITEMS), "list items %r" % items)
    edit = by_role(window, pyatspi.ROLE_TEXT)
    check(len(edit) == 1 and edit[0].queryText().getText(0, -1) == model.FORM.child("Edit1").props["Text"],
          "the edit field's text")
    bar = by_role(window, pyatspi.ROLE_STATUS_BAR)
    check(len(bar) == 1, "one status bar")
    check(panel_texts(bar[0]) == ["", "", ""], "panels at start: %r" % panel_texts(bar[0]))

    # Pressing the button through its action draws the first circle.
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "button actions %r" % names)
    action.doAction(names.index("Press"))
    first = model.first_circle()
    position = "%d, %d" % (first.x, first.y)
    wait(lambda: panel_texts(bar[0]) == ["", position, ""], 5, "panel 1 reading " + position)
    wait_first_circle(s, "pressed")
    s.assert_no_error_box()
