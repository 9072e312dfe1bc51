# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The page as a screen reader on the desktop meets it in Firefox and GNOME
Web: the browser's accessibility tree, read over AT-SPI as Orca reads it
(harness/atspi.py), and the page operated through it as Orca operates it: a
node's action for its activate, its value for a slider's step, the focus
moved to the edit field and keys typed into it, its hit test for what a
finger finds in touch exploration. The browser runs as in the
real-window scenarios (harness/web.py), on a desktop whose accessibility is
on.

    ELIPSE_TEST_BROWSER=firefox python3 -B -m pytest -c tests/pytest.ini tests/screenreader/test_atspi.py \\
        --app dist/elipse-VERSION-web.zip
"""

import os
import time

import pytest

from harness import check, model
from harness.atspi import Atspi
from harness.model import BUTTON, EDIT, LIST, SLIDER

WEB = pytest.mark.parametrize("platform", ["web"])
WAY_IN = "Enable screen reader support"
# AT-SPI's roles of the controls, and where each is drawn.
CONTROLS = (("push button", BUTTON), ("slider", SLIDER), ("entry", EDIT), ("list box", LIST))
# GNOME Web hands no description (aria-description) to AT-SPI.
DESCRIBED = os.environ.get("ELIPSE_TEST_BROWSER", "chromium") != "epiphany"


class Reader:
    """What a screen reader has of the page, and does in it."""

    def __init__(self, session):
        self.s = session
        self.atspi = Atspi(session)

    def nodes(self):
        return self.atspi.tree()

    def find(self, role, name=None, nodes=None):
        found = [n for n in nodes or self.nodes() if n["role"] == role and (name is None or n["name"] == name)]
        check(len(found) == 1, "expected one %s named %r: %r" % (role, name, self.summary()))
        return found[0]

    def summary(self):
        return [(n["role"], n["name"], n["value"], n["text"]) for n in self.nodes()
                if n["role"] not in ("section", "paragraph", "static")]

    def focused(self):
        return [n for n in self.nodes() if "focused" in n["states"] and n["role"] != "document web"]

    def wait(self, probe, what, timeout=5):
        return self.s.wait_for(probe, timeout, what)

    def rect(self, node):
        """The node's place on the form, whose element is the panel named as
        its title."""
        form = self.find("panel", model.MAIN_TITLE)["place"]
        x, y, w, h = node["place"]
        return (x - form[0], y - form[1], w, h)

    def turn_on(self):
        """The way in, as a reader's user takes it: its action."""
        self.atspi.act(self.find("push button", WAY_IN))
        return self.wait(lambda: [n for n in self.nodes() if n["role"] == "push button" and n["name"] == "crtaj"],
                         "the controls in the tree")

    def panels(self):
        """The status bar's three panels' texts, each the text of the node that
        stands where its panel starts ("" where there is none: GNOME Web
        leaves an empty panel out)."""
        nodes = self.nodes()
        bar = self.find("status bar", nodes=nodes)["place"]
        texts = {n["place"][0] - bar[0]: n["text"] for n in nodes if n["role"] == "section" and n["place"]
                 and n["place"][1] == bar[1]}
        starts = [sum(model.PANEL_WIDTHS[:i]) for i in range(3)]
        return [texts.get(start) or "" for start in starts]

    def close(self):
        self.atspi.close()


@pytest.fixture
def reader(session_factory):
    reader = Reader(session_factory(env={"GNOME_ACCESSIBILITY": "1"}))
    yield reader
    reader.close()


def say(node):
    return (node["role"], node["name"])


@WEB
def test_the_way_in_and_every_control(reader):
    controls = [n for n in reader.nodes() if n["role"] in ("push button", "slider", "list box", "list item",
                                                            "status bar")]
    check([say(n) for n in controls] == [("push button", WAY_IN)],
          "before it is turned on, the one control is the way in: %r" % reader.summary())
    check([say(n) for n in reader.focused()] == [("push button", WAY_IN)],
          "the way in has the focus at the start: %r" % reader.focused())
    reader.turn_on()
    nodes = reader.nodes()
    check([n["name"] for n in reader.focused()] == ["crtaj"], "the focus then: %r" % reader.focused())
    button = reader.find("push button", "crtaj", nodes)
    slider = reader.find("slider", nodes=nodes)
    check(slider["name"].strip() == model.hint("TrackBar1")[0].strip()
          and (slider["value"], slider["minimum"], slider["maximum"]) == (1, 1, 10), "the slider: %r" % slider)
    edit = reader.find("entry", nodes=nodes)
    check(edit["text"] == model.FORM.child("Edit1").props["Text"] and "editable" in edit["states"],
          "the one text field is the edit field: %r" % edit)
    listbox = reader.find("list box", model.hint("ListBox1")[0].strip(), nodes)
    items = [n for n in nodes if n["role"] == "list item"]
    check([n["name"] for n in items] == list(model.LIST_ITEMS) and not any("selected" in n["states"] for n in items),
          "the list's items: %r" % items)
    reader.find("status bar", nodes=nodes)
    if DESCRIBED:
        check(button["description"].strip() == model.hint("Button1")[1].strip(),
              "the button's description: %r" % button["description"])
    for (role, rect), node in zip(CONTROLS, (button, slider, edit, listbox)):
        check(reader.rect(node) == rect, "the %s stands at %r, not where it is drawn, %r" % (role, reader.rect(node), rect))
    for row, item in enumerate(items):
        check(reader.rect(item) == (LIST[0] + 1, LIST[1] + 1 + row * model.ITEM_H, LIST[2] - 2, model.ITEM_H),
              "the item %r stands at %r" % (item["name"], reader.rect(item)))
    # What a finger finds there in touch exploration (and Orca's mouse review):
    # the reader's hit test at the middle of each control (Firefox's first
    # answer comes from before the controls were there).
    for node in (button, slider, edit) + tuple(items):
        x, y, w, h = node["place"]
        reader.wait(lambda: say(reader.atspi.at(x + w // 2, y + h // 2)) == say(node),
                    "a reader to find the %s %r at its middle" % say(node))


@WEB
def test_operated_as_a_screen_reader_does(reader):
    reader.turn_on()
    reader.atspi.set_value(reader.find("slider"), 10)
    reader.wait(lambda: reader.find("slider")["value"] == 10 and reader.panels()[2] == "10",
                "the slider at 10 and panel 2 saying so")
    reader.atspi.act(reader.find("push button", "crtaj"))
    last = model.paint(model.Generator(), 10, model.DESIGN_W, model.DESIGN_H)[-1]
    reader.wait(lambda: reader.panels()[1] == "%d, %d" % (last.x, last.y), "panel 1 at the batch's last circle")
    item = [n for n in reader.nodes() if n["role"] == "list item"][2]
    reader.atspi.act(item)
    reader.wait(lambda: reader.find("entry")["text"] == model.LIST_ITEMS[2], "the edit field to take the item's text")
    check([n["name"] for n in reader.nodes() if n["role"] == "list item" and "selected" in n["states"]]
          == [model.LIST_ITEMS[2]], "the chosen item is the selected one")
    # Typing: the reader moves the focus to the field, its user types.
    reader.atspi.focus(reader.find("entry"))
    reader.wait(lambda: [n["role"] for n in reader.focused()] == ["entry"], "the field to have the focus")
    reader.s.key("ctrl+a", "a", "b", "c")
    reader.wait(lambda: reader.find("entry")["text"] == "abc", "the field to read abc")


@WEB
def test_a_pointer_with_the_support_on(reader):
    """The elements lie over the window: a click goes on to the window, once."""
    reader.turn_on()
    reader.s.click(BUTTON[0] + BUTTON[2] // 2, BUTTON[1] + BUTTON[3] // 2)
    reader.s.drawn()
    first = "%d, %d" % model.first_circle()[2:]
    reader.wait(lambda: reader.panels()[1] == first, "one click on crtaj to draw one batch: %r" % reader.panels())
    reader.s.click(*model.item_point(3))
    reader.wait(lambda: reader.find("entry")["text"] == model.LIST_ITEMS[3], "a click on an item to copy it")
    reader.s.click(EDIT[0] + 10, EDIT[1] + EDIT[3] // 2)
    reader.s.key("End", "x")
    reader.wait(lambda: reader.find("entry")["text"] == model.LIST_ITEMS[3] + "x", "typing after a click in the field")


@WEB
def test_keys_and_focus(reader):
    reader.turn_on()
    order = []
    for _ in range(4):
        reader.s.key("Tab")
        reader.wait(lambda: reader.focused() and reader.focused()[0]["role"] != (order or [None])[-1],
                    "the focus to move on")
        order.append(reader.focused()[0]["role"])
    check(order == ["slider", "entry", "list box", "push button"], "Tab's order: %r" % order)
    reader.s.key("space")
    first = "%d, %d" % model.first_circle()[2:]
    reader.wait(lambda: reader.panels()[1] == first, "Space on crtaj to draw")
    reader.s.key("Tab")
    reader.wait(lambda: reader.focused()[0]["role"] == "slider", "the slider to have the focus")
    reader.s.key("Right")
    reader.wait(lambda: reader.find("slider")["value"] == 2 and reader.panels()[2] == "2",
                "the arrow key to move the slider")
