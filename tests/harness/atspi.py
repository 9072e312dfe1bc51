# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The accessibility tree of elipse's page in a browser on the desktop, read
and acted on over AT-SPI as a screen reader there (Orca) reads and acts on
it: Firefox and GNOME Web hand their pages' trees to the session's
accessibility bus.

pyatspi connects a process to the bus its environment names, once: the tree
is read by a child process of the test's (this module run as a program), with
the session's environment, which takes one command a line on its standard
input and answers each with a line on its standard output, both JSON.

    reader = Atspi(session)          # a web session started with an accessibility bus
    nodes = reader.tree()            # the page's nodes: role, name, value, text, states, place
    reader.act(nodes[3])             # the node's action (a button's press, an item's click)
"""

import json
import os
import subprocess
import sys

from harness import ScenarioFailure


class Atspi:
    def __init__(self, session):
        self.s = session
        env = dict(session.tool_env, DBUS_SESSION_BUS_ADDRESS=session.backend.bus.address)
        tests = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        self.proc = subprocess.Popen([sys.executable, "-B", "-m", "harness.atspi"], cwd=tests, env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def _ask(self, **command):
        self.proc.stdin.write(json.dumps(command) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise ScenarioFailure("the accessibility reader ended")
        answer = json.loads(line)
        if "error" in answer:
            raise ScenarioFailure("over AT-SPI, %s: %s" % (command["op"], answer["error"]))
        return answer["ok"]

    def tree(self):
        """The nodes of the page's document, depth first: dicts with role,
        name, description, value, minimum, maximum, text, states and place
        (x, y, width, height on the screen); None where a node has none."""
        return self._ask(op="tree", title=self.s.title)

    def act(self, node):
        """The node's first action: what a reader's activate does; once the
        node has its actions (Firefox's come a moment after the node)."""
        def done():
            self._ask(op="tree", title=self.s.title)
            return self._ask(op="act", node=node["index"])
        return self.s.wait_for(done, 5, "an action of the %s %r" % (node["role"], node["name"]))

    def set_value(self, node, value):
        return self._ask(op="value", node=node["index"], value=value)

    def at(self, x, y):
        """The node a reader finds at a point of the screen (a finger's, in
        touch exploration; the pointer's, in Orca's mouse review)."""
        return self._ask(op="at", x=x, y=y)

    def focus(self, node):
        """Moves the focus to the node, as a reader's user does."""
        return self._ask(op="focus", node=node["index"])

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)


# -- the child --------------------------------------------------------------

STATES = ("focused", "selected", "editable", "focusable")


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def page(pyatspi, title):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None:
            continue
        for acc in descendants(app):
            if acc.getRoleName() == "document web" and acc.name == title:
                return acc
    raise LookupError("no document named %r on the accessibility bus" % title)


def describe(pyatspi, acc, index):
    node = {"index": index, "role": acc.getRoleName(), "name": acc.name, "description": acc.description or "",
            "value": None, "minimum": None, "maximum": None, "text": None, "place": None}
    interfaces = set(acc.get_interfaces())
    if "Value" in interfaces:
        value = acc.queryValue()
        node.update(value=value.currentValue, minimum=value.minimumValue, maximum=value.maximumValue)
    if "Text" in interfaces:
        node["text"] = acc.queryText().getText(0, -1)
    if "Component" in interfaces:
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        node["place"] = [box.x, box.y, box.width, box.height]
    states = acc.getState()
    node["states"] = [name for name in STATES if states.contains(getattr(pyatspi, "STATE_" + name.upper()))]
    return node


def child():
    import pyatspi
    nodes, document = [], None
    for line in sys.stdin:
        command = json.loads(line)
        try:
            op = command["op"]
            if op == "tree":
                document = page(pyatspi, command["title"])
                nodes = list(descendants(document))
                answer = [describe(pyatspi, acc, i) for i, acc in enumerate(nodes)]
            elif op == "act":
                action = nodes[command["node"]].queryAction()
                # Firefox gives a node's actions a moment after the node
                answer = action.nActions > 0 and action.doAction(0)
            elif op == "value":
                nodes[command["node"]].queryValue().currentValue = command["value"]
                answer = True
            elif op == "at":
                # from the document down, as a reader asks: each node for its child there
                found, inside = None, document
                while inside is not None and inside != found:
                    found = inside
                    inside = found.queryComponent().getAccessibleAtPoint(command["x"], command["y"],
                                                                          pyatspi.DESKTOP_COORDS)
                answer = describe(pyatspi, found, -1)
            elif op == "focus":
                answer = nodes[command["node"]].queryComponent().grabFocus()
            else:
                raise ValueError("no command %r" % op)
            print(json.dumps({"ok": answer}), flush=True)
        except Exception as error:  # the test is told, and goes on asking
            print(json.dumps({"error": "%s: %s" % (type(error).__name__, error)}), flush=True)


if __name__ == "__main__":
    child()
