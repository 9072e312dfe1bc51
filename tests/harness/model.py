# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""What elipse should show: its window as its layout resource describes it
(src/app/TFORM1.layout, read here), its random sequence and the circles of
a paint. The suites take every figure of the window from here."""

import os
import re
from collections import namedtuple

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LAYOUT_FILE = os.path.join(SOURCE, "src", "app", "TFORM1.layout")
# The program's icon; the window system must get its images unchanged.
ICON_FILE = os.path.join(SOURCE, "src", "app", "resources", "MAINICON.ico")


# ------------------------------------------------------------ the layout

class Component(namedtuple("Component", "name cls props children")):
    """One object of a layout: its properties by name, its children in order."""

    def child(self, name):
        found = [c for c in self.children if c.name == name]
        if len(found) != 1:
            raise KeyError("%s has %d children named %s" % (self.name, len(found), name))
        return found[0]

    @property
    def rect(self):
        """(x, y, w, h) in its parent's client area."""
        return tuple(self.props[k] for k in ("Left", "Top", "Width", "Height"))


# A string is quoted parts ('' is a quote) and #code characters, run together.
_TOKEN = re.compile(r"""\s*(?:(?P<string>(?:'(?:[^']|'')*'|\#\d+)+)|(?P<number>-?\d+)
                    |(?P<word>[A-Za-z_][\w.]*)|(?P<symbol>[=:<>()+]))""", re.X)
_PART = re.compile(r"'((?:[^']|'')*)'|#(\d+)")


def _tokens(text):
    for line_no, line in enumerate(text.splitlines(), 1):
        at = 0
        while line[at:].strip():
            m = _TOKEN.match(line, at)
            if not m:
                raise ValueError("line %d: cannot read %r" % (line_no, line[at:].strip()))
            kind = m.lastgroup
            value = m.group(kind)
            if kind == "string":
                value = "".join(p[0].replace("''", "'") if p[1] == "" else chr(int(p[1]))
                                for p in _PART.findall(value))
            elif kind == "number":
                value = int(value)
            yield line_no, kind, value
            at = m.end()


class _Reader:
    def __init__(self, text):
        self.tokens = list(_tokens(text))
        self.at = 0

    def peek(self):
        return self.tokens[self.at][1:] if self.at < len(self.tokens) else (None, None)

    def take(self, kind=None, value=None):
        if self.at >= len(self.tokens):
            raise ValueError("the layout ends early (expected %s)" % (value or kind))
        line, k, v = self.tokens[self.at]
        if (kind and k != kind) or (value is not None and v != value):
            raise ValueError("line %d: expected %s, found %r" % (line, value or kind, v))
        self.at += 1
        return v

    def component(self):
        self.take("word", "object")
        name = self.take("word")
        self.take("symbol", ":")
        cls = self.take("word")
        props, children = {}, []
        while self.peek() != ("word", "end"):
            if self.peek() == ("word", "object"):
                children.append(self.component())
            else:
                key = self.take("word")
                self.take("symbol", "=")
                props[key] = self.value()
        self.take("word", "end")
        return Component(name, cls, props, children)

    def value(self):
        kind, v = self.peek()
        if v == "(":  # a list of strings
            self.take()
            out = []
            while self.peek() != ("symbol", ")"):
                out.append(self.take("string"))
            self.take()
            return tuple(out)
        if v == "<":  # a collection of items, each a set of properties
            self.take()
            items = []
            while self.peek() == ("word", "item"):
                self.take()
                item = {}
                while self.peek() != ("word", "end"):
                    key = self.take("word")
                    self.take("symbol", "=")
                    item[key] = self.value()
                self.take()
                items.append(item)
            self.take("symbol", ">")
            return tuple(items)
        if kind == "string":
            text = self.take()
            while self.peek() == ("symbol", "+"):
                self.take()
                text += self.take("string")
            return text
        if kind == "word" and v in ("True", "False"):
            return self.take() == "True"
        if kind in ("number", "word"):
            return self.take()
        return self.take("value")


def read_layout(text):
    """The form a layout text describes, as a tree of Components."""
    reader = _Reader(text)
    form = reader.component()
    if reader.at != len(reader.tokens):
        raise ValueError("line %d: text after the form's end" % reader.tokens[reader.at][0])
    return form


with open(LAYOUT_FILE, encoding="utf-8") as _f:
    FORM = read_layout(_f.read())

BUTTON = FORM.child("Button1").rect
SLIDER = FORM.child("TrackBar1").rect
EDIT = FORM.child("Edit1").rect
LIST = FORM.child("ListBox1").rect
CONTROLS = (BUTTON, SLIDER, EDIT, LIST)
DESIGN_W, DESIGN_H = FORM.props["ClientWidth"], FORM.props["ClientHeight"]
PLACE = FORM.props["Left"], FORM.props["Top"]   # the client area's place on the screen
MAIN_TITLE = FORM.props["Caption"]
STATUS_H = FORM.child("StatusBar1").props["Height"]
PANEL_WIDTHS = tuple(p["Width"] for p in FORM.child("StatusBar1").props["Panels"])
LIST_ITEMS = FORM.child("ListBox1").props["Items"]
ITEM_H = FORM.child("ListBox1").props["ItemHeight"]
CIRCLE = 20


def hint(name):
    """A control's (short, long) hint: its Hint's text before and after the '|'."""
    short, _, long = FORM.child(name).props["Hint"].partition("|")
    return short, long


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def item_point(index):
    """A point inside list item `index` (ITEM_H each, below the list's 1 px border)."""
    return LIST[0] + 16, LIST[1] + 1 + ITEM_H * index + ITEM_H // 2


# ----------------------------------------------------------- the sequence

class MT19937:
    """The 32-bit Mersenne Twister, seeded like std::mt19937(seed)."""

    def __init__(self, seed):
        self.mt = [seed & 0xFFFFFFFF]
        for i in range(1, 624):
            self.mt.append((1812433253 * (self.mt[-1] ^ (self.mt[-1] >> 30)) + i) & 0xFFFFFFFF)
        self.index = 624

    def next(self):
        if self.index >= 624:
            mt = self.mt
            for i in range(624):
                y = (mt[i] & 0x80000000) | (mt[(i + 1) % 624] & 0x7FFFFFFF)
                mt[i] = mt[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        return y ^ (y >> 18)


class Generator:
    """The program's Random(n) over a fresh MT19937 seeded with 0."""

    def __init__(self):
        self.mt = MT19937(0)

    def random(self, n):
        return (self.mt.next() * n) >> 32 if n > 0 else (self.mt.next(), 0)[1]


class Circle(namedtuple("Circle", "outline fill x y")):  # colours as (r, g, b)
    @property
    def centre(self):
        """The pixel that shows the exact fill colour."""
        return self.x + CIRCLE // 2, self.y + CIRCLE // 2


def paint(gen, n, client_w, client_h):
    """The circles one paint of the form draws with the slider at n."""
    out = []
    for _ in range(n):
        ob, og, orr = gen.random(255), gen.random(255), gen.random(255)
        fb, fg, fr = gen.random(255), gen.random(255), gen.random(255)
        x = gen.random(client_w)
        y = gen.random(client_h)
        out.append(Circle((orr, og, ob), (fr, fg, fb), x, y))
    return out


def first_circle():
    """The circle of the first click, the slider at its start, at the design size."""
    return paint(Generator(), 1, DESIGN_W, DESIGN_H)[0]


# ------------------------------------------------------------- pictures

def inside(px, py, rect, grow=0):
    x, y, w, h = rect
    return x - grow <= px < x + w + grow and y - grow <= py < y + h + grow


def covers(circle, px, py):
    return circle.x <= px < circle.x + CIRCLE and circle.y <= py < circle.y + CIRCLE


def obstacles(client_w, client_h):
    """Where a child is painted over the form: the controls (with a pixel
    to spare for focus frames) and the bottom-aligned status bar."""
    return list(CONTROLS) + [(0, client_h - STATUS_H, client_w, STATUS_H)]


def visible_centres(batch, client_w, client_h):
    """[(circle, (cx, cy))] for the circles whose centre pixel nothing
    covers: not a child control, not a later circle of the batch."""
    out = []
    for i, c in enumerate(batch):
        cx, cy = c.centre
        if cx >= client_w or cy >= client_h:
            continue
        if any(inside(cx, cy, r, grow=1) for r in obstacles(client_w, client_h)):
            continue
        if any(covers(later, cx, cy) for later in batch[i + 1:]):
            continue
        out.append((c, (cx, cy)))
    return out


def background_points(batch, client_w, client_h, step=17):
    """Grid points of the drawing area that no circle of the batch, no
    control and not the status bar can touch."""
    pts = []
    for y in range(2, client_h - STATUS_H - 2, step):
        for x in range(2, client_w - 2, step):
            if any(inside(x, y, r, grow=3) for r in obstacles(client_w, client_h)):
                continue
            if any(c.x - 1 <= x <= c.x + CIRCLE and c.y - 1 <= y <= c.y + CIRCLE for c in batch):
                continue
            pts.append((x, y))
    return pts


def masked(img, rects):
    """The picture's bytes with the given rectangles blanked."""
    out = img.copy()
    for x, y, w, h in rects:
        box = (max(0, x), max(0, y), min(img.width, x + w), min(img.height, y + h))
        if box[0] < box[2] and box[1] < box[3]:
            out.paste((0, 0, 0), box)
    return out.tobytes()


def drawing_area(img):
    """The form's own pixels: everything but the children."""
    return masked(img, [(x - 2, y - 2, w + 4, h + 4) for x, y, w, h in CONTROLS]
                  + [(0, img.height - STATUS_H, img.width, STATUS_H)])
