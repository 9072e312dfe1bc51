# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Wayland: weston nested in the session's Xvfb (harness/displays.py), the
program its client on Qt's wayland platform. xdotool's input on the Xvfb
reaches the program through weston; the screen shows weston's output
window, in which the compositor places the form where it likes, with Qt's
decoration around it. The program's protocol log (WAYLAND_DEBUG=client)
tells its toplevels, titles, app id and records."""

import re

from harness import check, model
from harness.backend import Backend
from harness.displays import Weston
from harness.records import WaylandRecords

# Qt's client-side window decoration: borders left, top (the title bar),
# right and bottom around the client area.
DECORATION = (3, 30, 3, 3)
# A tooltip's black border: a line of black longer than any text stroke or
# circle (20 px) near the pointer.
TOOLTIP_BORDER = b"\0" * 3 * 40


def tooltip_in_picture(s, origin, cx, cy):
    """Where a tooltip is seen only in the picture: its black border near
    client point (cx, cy) of a window whose client area starts at `origin`
    on the screen. Its screen rectangle, or None."""
    ox, oy = origin
    area = (max(0, ox + cx - 40), max(0, oy + cy - 10), 400, 80)
    img = s.grab(area)
    data, stride = img.tobytes(), 3 * img.width
    edges = []  # rows crossed by a black line longer than any text stroke: the border's top and bottom
    for y in range(img.height):
        at = data.find(TOOLTIP_BORDER, y * stride, (y + 1) * stride)
        while at >= 0 and at % 3:
            at = data.find(TOOLTIP_BORDER, at + 1, (y + 1) * stride)
        if at >= 0:
            edges.append((y, at % stride // 3))
    if len(edges) < 2:
        return None
    (top, x), (bottom, _) = edges[0], edges[-1]
    row = data[top * stride:(top + 1) * stride]
    width = len(row[x * 3:]) // 3 - len(row[x * 3:].lstrip(b"\0")) // 3
    return area[0] + x, area[1] + top, width, bottom - top + 1


class Wayland(Backend):
    platform = "wayland"
    tools = Backend.tools + ("weston",)
    # The compositor places the window; there is no icon property to read;
    # a popup has no title. A resize is a drag: the program paints at each
    # size on the way.
    resize_paints_on_the_way = True
    close_how = "the close button"
    app_id_from = "desktop id"   # set_app_id names the launcher entry's file
    linux_desktop = True

    def __init__(self, session):
        super().__init__(session)
        self.weston = None
        self.area = None   # (x, y, w, h) of the form's client area on the screen

    def start(self, extra_env):
        s = self.s
        self.weston = Weston(s.x, s.screen, s.tool_env)
        s.wait_for(self.weston.ready, 20, "weston's socket and output")
        # Weston follows the X pointer by its relative moves and clamps its
        # own pointer to the output; when it starts before it has heard
        # where the X pointer is, the two stay apart. A move into each
        # corner clamps them together.
        s.xdotool("mousemove", s.screen[0] - 1, s.screen[1] - 1, "mousemove", 0, 0)
        env = dict(s.base_env, XDG_RUNTIME_DIR=s.runtime, WAYLAND_DISPLAY=Weston.SOCKET,
                   QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client")
        env.update(extra_env)
        return env

    def recorder(self, read_log):
        return WaylandRecords(read_log)

    def wait_shown(self, since):
        s = self.s
        s.wait_for(lambda: 'set_title("%s")' % s.title in s.output(), 15, "the form's toplevel")
        s.move_away()
        s.wait_record(since, "frame", 15, "the form's first frame")
        self.area = s.wait_for(self._find_client_area, 15, "the form on weston's output")

    def stop(self):
        if self.weston is not None:
            self.weston.close()

    # -- windows
    def client_area(self):
        return self.area

    def _find_client_area(self):
        """The window is the block of rows and columns that are not weston's
        background (the pointer is too small to count); less Qt's decoration
        around it, the client area."""
        img = self.s.screenshot("find-window", keep=False)
        w, h = img.size
        px = img.load()
        bg = Weston.BACKGROUND
        rows = [y for y in range(h) if sum(px[x, y] != bg for x in range(0, w, 4)) > 50]
        cols = [x for x in range(w) if sum(px[x, y] != bg for y in range(0, h, 2)) > 50]
        if not rows or not cols:
            return None
        left, top, right, bottom = DECORATION
        return (cols[0] + left, rows[0] + top,
                cols[-1] + 1 - cols[0] - left - right, rows[-1] + 1 - rows[0] - top - bottom)

    # In the program's WAYLAND_DEBUG log an object is interface@id up to
    # libwayland 1.22 and interface#id from 1.23 on.
    def titles(self):
        """Every title the program gave a toplevel (the log tells no more)."""
        return re.findall(r'xdg_toplevel[@#]\d+\.set_title\("(.*?)"\)', self.s.output())

    def app_id(self):
        ids = re.findall(r'xdg_toplevel[@#]\d+\.set_app_id\("(.*?)"\)', self.s.output())
        return ids[-1] if ids else None

    def tooltip_near(self, cx, cy):
        return tooltip_in_picture(self.s, self.area[:2], cx, cy)

    def assert_no_error_box(self):
        toplevels = self.s.output().count(".get_toplevel(")
        titles = self.titles()
        check(toplevels == 1 and titles == [model.MAIN_TITLE],
              "toplevels made: %d, titles %r: expected only the form" % (toplevels, titles))

    # -- what a user and the system do
    def move_away(self, move):
        """Weston draws the pointer into its output: if it was over the
        window, wait until the program has seen it leave and weston has
        drawn its output since."""
        s = self.s
        pointer_in = self.area is not None and next(
            (r.kind == "enter" for r in reversed(s.records(0, ("enter", "leave")))), False)
        since, x_since = s.mark(), s.xrecords.mark()
        move()
        if pointer_in:
            s.wait_record(since, "leave", 3, "the program to see the pointer leave")
            # the motion reached weston, which then drew its output
            s.drawn_after(lambda: s.xrecords.records(x_since, self.weston.output_window.id), 3, {"move"})

    def make_room(self):
        """Room to grow: the window dragged to the output's top left."""
        self.move_window(20, 40)

    def resize(self, w, h):
        """As a user does, dragging the window's bottom-right corner (Qt's
        decoration asks weston to resize)."""
        x, y, cw, ch = self.area
        self._drag((x + cw + DECORATION[2] - 1, y + ch + DECORATION[3] - 1), (w - cw, h - ch))
        self.area = self.s.wait_for(lambda: (lambda f: f if f and f[2:] == (w, h) else None)(self._find_client_area()),
                                    5, "the window resized to %dx%d" % (w, h))

    def move_window(self, sx, sy):
        """Drags the window by its title bar so that its client area starts
        at screen point (sx, sy)."""
        x, y, _, _ = self.area
        self._drag((x + 40, y - DECORATION[1] // 2), (sx - x, sy - y))
        self.area = self.s.wait_for(lambda: (lambda f: f if f and f[:2] == (sx, sy) else None)(self._find_client_area()),
                                    5, "the window moved to %d,%d" % (sx, sy))

    def _drag(self, start, delta, steps=8):
        """Presses, waits for the compositor to take over the pointer (the
        client asks it to move or resize on the press), moves, releases."""
        moves = []
        for i in range(1, steps + 1):
            moves += ["mousemove", start[0] + delta[0] * i // steps, start[1] + delta[1] * i // steps,
                      "sleep", 0.03]
        self.s.xdotool("mousemove", *start, "sleep", 0.1, "mousedown", 1, "sleep", 0.3, *moves,
                       "sleep", 0.2, "mouseup", 1)
        self.s.move_away()

    def close_window(self):
        """A click on the close button of Qt's window decoration, at the
        title bar's right end."""
        x, y, w, _ = self.area
        self.s.xdotool("mousemove", x + w + DECORATION[2] - 17, y - DECORATION[1] // 2, "click", 1)
