# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""X11: the program is a client of the session's Xvfb, on Qt's xcb
platform. There is no window manager: the form's X window is where the
program puts it, a tooltip is a top-level window of its own with the short
hint as its name, the X server's records are the program's."""

import select
import threading

from Xlib import X, Xatom, display as xdisplay, protocol

from harness import check, model
from harness.backend import Backend
from harness.displays import geometry, quiet, viewable_children

# The only top-level windows the program may ever map: its form and the
# tooltips with the button's or the list's short hint.
ALLOWED_WINDOWS = {model.MAIN_TITLE, model.hint("Button1")[0], model.hint("ListBox1")[0]}
ERROR_BOX_TITLE = "elipse"


def _window_class(window):
    prop = window.get_wm_class()
    return prop[1] if prop else None


class MapWatcher(threading.Thread):
    """Hears of every top-level window mapped (MapNotify on the root, on a
    connection of its own) and notes the names; a window not allowed goes
    to `foreign`. With a program class, only that class's windows count."""

    def __init__(self, display_name, allowed, program_class=None):
        super().__init__(daemon=True)
        self.allowed, self.program_class = allowed, program_class
        self.x = xdisplay.Display(display_name)
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()
        self.stop = threading.Event()
        self.names = []
        self.foreign = []

    def run(self):
        while not self.stop.is_set():
            if not self.x.pending_events() and not select.select([self.x], [], [], 0.1)[0]:
                continue
            event = self.x.next_event()
            if event.type != X.MapNotify:
                continue
            if self.program_class and quiet(lambda: _window_class(event.window)) != self.program_class:
                continue
            name = quiet(event.window.get_wm_name)
            self.names.append(name)
            if name not in self.allowed:
                self.foreign.append((event.window.id, name, quiet(lambda: geometry(event.window))))
        self.x.close()


class X11(Backend):
    platform = "x11"
    places_window = True
    icon_sizes = (16, 32, 48, 64, 128, 256)  # every size of the icon, in _NET_WM_ICON
    names_popups = True
    # elipse sets its icon in a queued call right after its first paint:
    # once the icon is there, all of that paint has reached the server.
    icon_follows_first_paint = True
    close_how = "WM_DELETE_WINDOW"
    app_id_from = "StartupWMClass"  # a launcher ties to WM_CLASS through it
    linux_desktop = True

    def __init__(self, session):
        super().__init__(session)
        self.window = None    # the form's X window
        self.watcher = None

    def program_class(self):
        return None   # any X client's windows are the program's

    def start(self, extra_env):
        self.watcher = MapWatcher(self.s.xvfb.name, ALLOWED_WINDOWS | {self.s.title}, self.program_class())
        self.watcher.start()
        env = dict(self.s.tool_env, QT_QPA_PLATFORM="xcb")
        env.update(extra_env)
        return env

    def wait_shown(self, since):
        s = self.s
        self.window = s.wait_for(lambda: self.toplevel(s.title), self.start_timeout, "main window mapped")
        s.wait_record(since, "frame", self.start_timeout, "the first paint of the main window")
        if s.title == model.MAIN_TITLE and self.icon_follows_first_paint:
            s.wait_for(self.icon_sizes_seen, 15, "the window's icon (_NET_WM_ICON)")

    def stop(self):
        if self.watcher is not None:
            self.watcher.stop.set()
            self.watcher.join()

    def form_id(self):
        return self.window.id if self.window is not None else None

    # -- windows
    def toplevels(self):
        """[(window, WM_NAME, (x, y, w, h))] of the program's viewable top-level windows."""
        out = []
        for w in viewable_children(self.s.root):
            if self.program_class() and quiet(lambda: _window_class(w)) != self.program_class():
                continue
            place = quiet(lambda: geometry(w))
            if place is not None:
                out.append((w, quiet(w.get_wm_name), place))
        return out

    def toplevel(self, title):
        return next((w for w, name, _ in self.toplevels() if name == title), None)

    def titles(self):
        """The names of the program's top-level windows shown now."""
        return [name for _, name, _ in self.toplevels()]

    def client_area(self):
        return geometry(self.window)

    def tooltip_near(self, cx, cy):
        """A tooltip is a window: the first one besides the form."""
        tips = [t for t in self.toplevels() if t[1] != model.MAIN_TITLE]
        return tips[0][2] if tips else None

    def assert_no_error_box(self):
        names = self.titles()
        check(ERROR_BOX_TITLE not in names, "an error box is showing (windows: %r)" % names)
        check(not self.watcher.foreign, "unexpected window(s) mapped: %r" % self.watcher.foreign[:5])

    def icon_images(self):
        """The images in the window's _NET_WM_ICON, [((width, height),
        [0xAARRGGBB, ...] row by row)]; None when the property is cut short."""
        atom = self.s.x.intern_atom("_NET_WM_ICON")
        prop = quiet(lambda: self.window.get_full_property(atom, Xatom.CARDINAL, sizehint=1 << 20))
        words = list(prop.value) if prop else []
        images, at = [], 0
        while at + 2 <= len(words):
            w, h = words[at], words[at + 1]
            images.append(((w, h), words[at + 2:at + 2 + w * h]))
            at += 2 + w * h
        return images if at == len(words) else None

    def icon_sizes_seen(self):
        """[(width, height)] of the images in the window's _NET_WM_ICON."""
        images = self.icon_images()
        return [size for size, _ in images] if images is not None else [("truncated",)]

    def app_id(self):
        """WM_CLASS's class part."""
        prop = self.window.get_full_property(Xatom.WM_CLASS, Xatom.STRING)
        parts = prop.value.decode().split("\0") if prop else []
        return parts[1] if len(parts) > 1 else None

    # -- what a user and the system do
    def resize(self, w, h):
        """As a window manager would."""
        self.s.xdotool("windowsize", self.window.id, w, h)

    def close_window(self):
        """What a window manager sends when the user closes the window."""
        x = self.s.x
        event = protocol.event.ClientMessage(window=self.window, client_type=x.intern_atom("WM_PROTOCOLS"),
                                             data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime,
                                                        0, 0, 0]))
        self.window.send_event(event)
        x.sync()
