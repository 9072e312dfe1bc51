# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The page as a screen reader meets it: the browser's accessibility tree,
read over Chromium's DevTools protocol (Accessibility.getFullAXTree), and the
page driven through it the way a screen reader drives it: its activate is a
click on the element behind a node, its increment a step of the element's
value, its typing a new value; keys go to the element that has the focus.
On a desktop browser's window and on a phone (harness/phone.py).

    python3 -B -m pytest -c tests/pytest.ini tests/screenreader/test_screen_reader.py --app dist/elipse-VERSION-web.zip
"""

import json
import time

import pytest

from harness import check, model
from harness.model import BUTTON, EDIT, LIST, SLIDER

SCREENS = pytest.mark.parametrize("profile", ["desktop", "pixel5"])
WAY_IN = "Enable screen reader support"
CONTROLS = (("button", BUTTON), ("slider", SLIDER), ("textbox", EDIT), ("listbox", LIST))


class Reader:
    """What a screen reader has of the page: the tree's nodes that are not
    ignored, each with its role, name, value, description and properties."""

    def __init__(self, phone):
        self.phone, self.page = phone, phone.page
        self.page.send("Accessibility.enable")
        self.page.send("DOM.enable")

    def nodes(self):
        out = []
        for n in self.page.send("Accessibility.getFullAXTree")["nodes"]:
            if n.get("ignored"):
                continue
            props = {p["name"]: p["value"].get("value") for p in n.get("properties", [])}
            out.append(dict(role=n.get("role", {}).get("value"), name=n.get("name", {}).get("value", ""),
                            value=n.get("value", {}).get("value"),
                            description=n.get("description", {}).get("value", ""),
                            dom=n.get("backendDOMNodeId"), **props))
        return out

    def find(self, role, name=None):
        found = [n for n in self.nodes() if n["role"] == role and (name is None or n["name"] == name)]
        check(len(found) == 1, "expected one %s named %r: %r" % (role, name, self.summary()))
        return found[0]

    def summary(self):
        return [(n["role"], n["name"], n["value"]) for n in self.nodes()
                if n["role"] not in ("generic", "StaticText", "InlineTextBox")]

    def focused(self):
        """The node that has the focus, the page's own excepted."""
        return [n for n in self.nodes() if n.get("focused") and n["role"] != "RootWebArea"]

    def call(self, node, function, *args):
        """A function called on the element behind a node (`this`)."""
        target = self.page.send("DOM.resolveNode", backendNodeId=node["dom"])["object"]["objectId"]
        result = self.page.send("Runtime.callFunctionOn", objectId=target, functionDeclaration=function,
                                arguments=[{"value": a} for a in args], returnByValue=True)
        return result["result"].get("value")

    def activate(self, node):
        self.call(node, "function () { this.click(); }")

    def rect(self, node):
        """The element's place on the form: the page's, less the screen's."""
        screen = self.phone.canvas()
        r = self.call(node, "function () { const r = this.getBoundingClientRect();"
                            " return [r.left + scrollX, r.top + scrollY, r.width, r.height]; }")
        return (round(r[0] - screen["left"]), round(r[1] - screen["top"]), round(r[2]), round(r[3]))

    def wait(self, probe, what, timeout=5):
        return self.phone.wait_for(probe, timeout, what)

    def turn_on(self):
        """The way in, as a screen reader's user takes it: the button that
        has the focus at the start, pressed with Enter."""
        self.phone.key("Enter", code="Enter", text="\r", virtual=13)
        return self.wait(lambda: [n for n in self.nodes() if n["role"] == "button" and n["name"] == "crtaj"],
                         "the controls in the tree")

    def panels(self):
        bar = self.find("status")
        return self.call(bar, "function () { return [...this.children].map(e => e.textContent); }")[:3]


def say(node):
    return (node["role"], node["name"], node["value"])


@SCREENS
def test_the_way_in_comes_first(phones, profile):
    reader = Reader(phones(profile=profile))
    controls = [n for n in reader.nodes() if n["role"] in ("button", "slider", "listbox", "option", "status")]
    check([say(n) for n in controls] == [("button", WAY_IN, None)],
          "before it is turned on, the one control is the way in: %r" % reader.summary())
    check([say(n) for n in reader.focused()] == [("button", WAY_IN, None)],
          "the way in has the focus at the start: %r" % reader.focused())
    reader.turn_on()
    check([n["name"] for n in reader.focused()] == ["crtaj"], "the focus then: %r" % reader.focused())
    check(not [n for n in reader.nodes() if n["name"] == WAY_IN], "the way in has gone")
    check([n["value"] for n in reader.nodes() if n["role"] == "textbox"] == [model.FORM.child("Edit1").props["Text"]],
          "the one text field is the edit field's: %r" % reader.summary())


@SCREENS
def test_every_control_named_valued_and_placed(phones, profile):
    reader = Reader(phones(profile=profile))
    reader.turn_on()
    button = reader.find("button", "crtaj")
    check(button["description"].strip() == model.hint("Button1")[1].strip(),
          "the button's description: %r" % button["description"])
    slider = reader.find("slider")
    check(slider["name"].strip() == model.hint("TrackBar1")[0].strip() and slider["value"] == 1
          and (slider.get("valuemin"), slider.get("valuemax")) == (1, 10), "the slider: %r" % slider)
    edit = reader.find("textbox", "")
    check(edit["value"] == model.FORM.child("Edit1").props["Text"] and edit.get("editable") == "plaintext",
          "the edit field: %r" % edit)
    listbox = reader.find("listbox", model.hint("ListBox1")[0])
    options = [n for n in reader.nodes() if n["role"] == "option"]
    check([o["name"] for o in options] == list(model.LIST_ITEMS) and not any(o.get("selected") for o in options),
          "the list's options: %r" % options)
    bar = reader.find("status")
    check(bar.get("live") == "polite" and reader.panels() == ["", "", ""], "the status bar: %r %r" % (bar, reader.panels()))
    for (role, rect), node in zip(CONTROLS, (button, slider, edit, listbox)):
        check(reader.rect(node) == rect, "the %s stands at %r, not where it is drawn, %r"
              % (role, reader.rect(node), rect))
    check(reader.rect(options[1]) == (LIST[0] + 1, LIST[1] + 1 + model.ITEM_H, LIST[2] - 2, model.ITEM_H),
          "the second option stands at %r" % (reader.rect(options[1]),))


@SCREENS
def test_operated_as_a_screen_reader_does(phones, profile):
    reader = Reader(phones(profile=profile))
    reader.turn_on()
    slider = reader.find("slider")
    for _ in range(9):  # the reader's increment: the value a step up, as the browser tells it
        reader.call(slider, "function () { this.stepUp(); this.dispatchEvent(new Event('input', {bubbles: true}));"
                            " this.dispatchEvent(new Event('change', {bubbles: true})); }")
    reader.wait(lambda: reader.find("slider")["value"] == 10 and reader.panels()[2] == "10",
                "the slider at 10 and panel 2 saying so")
    # A batch of ten circles changes panel 1 once, to the last circle's place.
    bar = reader.find("status")
    reader.call(bar, "function () { window.panelChanges = 0; new MutationObserver(r => window.panelChanges +="
                     " r.length).observe(this.children[1], {childList: true, characterData: true, subtree: true}); }")
    reader.activate(reader.find("button", "crtaj"))
    last = model.paint(model.Generator(), 10, model.DESIGN_W, model.DESIGN_H)[-1]
    reader.wait(lambda: reader.panels()[1] == "%d, %d" % (last.x, last.y), "panel 1 at the batch's last circle")
    time.sleep(0.3)
    check(reader.page.evaluate("window.panelChanges") == 1,
          "panel 1 changed %s times for one batch" % reader.page.evaluate("window.panelChanges"))
    # Choosing an option copies it into the edit field, as a click does.
    reader.activate([n for n in reader.nodes() if n["role"] == "option"][2])
    reader.wait(lambda: reader.find("textbox", "")["value"] == model.LIST_ITEMS[2],
                "the edit field to take the option's text")
    check([n["name"] for n in reader.nodes() if n["role"] == "option" and n.get("selected")]
          == [model.LIST_ITEMS[2]], "the chosen option is the selected one")
    # Typing through the reader reaches the program: a key typed after it
    # lands at the end of the text the reader typed.
    edit = reader.find("textbox", "")
    reader.call(edit, "function () { this.focus(); this.value = 'abc';"
                      " this.dispatchEvent(new Event('input', {bubbles: true})); }")
    reader.phone.key("End", virtual=35)
    reader.phone.type_keys("d")
    reader.wait(lambda: reader.find("textbox", "")["value"] == "abcd", "the field to read abcd")


def test_a_pointer_goes_past_the_way_in(phones):
    """A mouse's user clicks crtaj and presses Space: it draws again, as on
    the desktop, and the support stays off."""
    reader = Reader(phones(profile="desktop"))
    screen = reader.phone.canvas()
    x, y = model.centre(BUTTON)
    for kind in ("mousePressed", "mouseReleased"):
        reader.page.send("Input.dispatchMouseEvent", type=kind, x=screen["left"] + x, y=screen["top"] + y,
                         button="left", clickCount=1)
    reader.phone.key(" ", code="Space", text=" ", virtual=32)
    time.sleep(0.5)
    way_in = reader.find("button", WAY_IN)
    reader.activate(way_in)
    first = "%d, %d" % model.first_circle()[2:]
    reader.wait(lambda: reader.panels()[1] not in ("", first), "Space after the click to draw again")


def test_keys_and_focus(phones):
    reader = Reader(phones(profile="desktop"))
    reader.turn_on()
    order = []
    for _ in range(4):
        reader.phone.key("Tab", virtual=9)
        reader.wait(lambda: reader.focused() and reader.focused()[0]["role"] != (order or [None])[-1],
                    "the focus to move on")
        order.append(reader.focused()[0]["role"])
    check(order == ["slider", "textbox", "listbox", "button"], "Tab's order: %r" % order)
    reader.phone.key(" ", code="Space", text=" ", virtual=32)
    first = "%d, %d" % model.first_circle()[2:]
    reader.wait(lambda: reader.panels()[1] == first, "Space on crtaj to draw")
    reader.phone.key("Enter", code="Enter", text="\r", virtual=13)
    reader.wait(lambda: reader.panels()[1] not in ("", first), "Enter on crtaj to draw again")
    reader.phone.key("Tab", virtual=9)
    reader.wait(lambda: reader.focused()[0]["role"] == "slider", "the slider to have the focus")
    reader.phone.key("ArrowRight", virtual=39)
    reader.wait(lambda: reader.find("slider")["value"] == 2 and reader.panels()[2] == "2",
                "the arrow key to move the slider")


def test_text_stays_text(phones):
    """Markup typed into the edit field is text in the tree, and the page's
    document is as it was."""
    reader = Reader(phones(profile="desktop"))
    reader.turn_on()
    count = ("(() => { let n = 0; (function walk(r) { for (const e of r.querySelectorAll('*')) {"
             " n++; if (e.shadowRoot) walk(e.shadowRoot); } })(document); return n; })()")
    before = reader.page.evaluate(count), reader.page.evaluate("document.title")
    markup = '<img src=x onerror="document.title=1"><b>b</b>'
    reader.call(reader.find("textbox", ""), "function () { this.focus(); }")
    reader.phone.type_keys(markup)
    text = model.FORM.child("Edit1").props["Text"] + markup
    reader.wait(lambda: reader.find("textbox", "")["value"] == text, "the field to hold the markup as text")
    # the list's items take it to the field as the program's own text
    reader.activate([n for n in reader.nodes() if n["role"] == "option"][0])
    reader.wait(lambda: reader.find("textbox", "")["value"] == model.LIST_ITEMS[0], "the first item's text")
    check((reader.page.evaluate(count), reader.page.evaluate("document.title")) == before,
          "the document changed: %r -> %r" % (before, (reader.page.evaluate(count),
                                                       reader.page.evaluate("document.title"))))
