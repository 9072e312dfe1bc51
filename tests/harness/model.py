# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""What elipse should draw: its random sequence and the circles of a paint."""

from collections import namedtuple

# Client rectangles (x, y, w, h) of the controls at the design size.
BUTTON = (24, 8, 75, 25)
SLIDER = (136, 8, 100, 25)
EDIT = (24, 56, 80, 22)
LIST = (24, 104, 100, 80)
CONTROLS = (BUTTON, SLIDER, EDIT, LIST)
DESIGN_W, DESIGN_H = 793, 220
STATUS_H = 15
PANEL_WIDTHS = (350, 50, 50)
LIST_ITEMS = ("bla", "truc", "nesto", "opet neki item")
ITEM_H = 19
CIRCLE = 20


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


Circle = namedtuple("Circle", "outline fill x y")  # colours as (r, g, b)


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


def inside(px, py, rect, grow=0):
    x, y, w, h = rect
    return x - grow <= px < x + w + grow and y - grow <= py < y + h + grow


def covers(circle, px, py):
    return circle.x <= px < circle.x + CIRCLE and circle.y <= py < circle.y + CIRCLE


def obstacles(client_w, client_h):
    """Where a child is painted over the form: the controls (with a pixel
    to spare for focus frames) and the bottom-aligned status bar."""
    return [c for c in CONTROLS] + [(0, client_h - STATUS_H, client_w, STATUS_H)]


def visible_centres(batch, client_w, client_h):
    """[(circle, (cx, cy))] for the circles whose centre pixel nothing
    covers: not a child control, not a later circle of the batch."""
    out = []
    for i, c in enumerate(batch):
        cx, cy = c.x + CIRCLE // 2, c.y + CIRCLE // 2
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


def self_check():
    """The generator against the program's known first circle."""
    first = paint(Generator(), 1, DESIGN_W, DESIGN_H)[0]
    expected = Circle((182, 151, 139), (218, 153, 215), 432, 186)
    assert first == expected, "model's first circle %r, expected %r" % (first, expected)
    # std::mt19937 seeded 5489: the 10000th output is 4123659995 (C++ standard).
    mt = MT19937(5489)
    for _ in range(9999):
        mt.next()
    assert mt.next() == 4123659995
    g = Generator()
    assert g.random(0) == 0 and g.mt.index == 1, "Random(0) must take one output"
