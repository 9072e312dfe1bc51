# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""What the program did and when, stamped by the display server's clock or
its own, never by when a screenshot arrived.

X11: the X server's RECORD extension reports, each with the server's time in
ms, the input events delivered to the program and the requests by which it
creates, maps, unmaps and draws into windows. Any X client is seen the same
way: nothing here depends on the toolkit.

Wayland: the program's own protocol log (WAYLAND_DEBUG=client) has each
event it received and each request it sent, with its clock in µs.

Both give a list of Record(n, t, kind, target): n its place in the list, t
in seconds, kind one of

    move, enter, leave, press, release, key, keyup   input the program received
    configure   the window system told it its main window's size or place
    show, hide   another window shown or hidden: a top-level X window
            other than the main one, or an xdg popup; target tells which
    frame   the program drew into a window (X11) or committed a new buffer
            to a surface (Wayland): target None for the main window, else
            the shown window's
"""

import collections
import re
import struct
import sys
import threading

from Xlib import X, display as xdisplay
from Xlib.ext import record

Record = collections.namedtuple("Record", "n t kind target")
_CONFIGURE_NOTIFY = 22

# Core event type, or XInput 2 event type, to input kind.
_CORE_INPUT = {X.KeyPress: "key", X.KeyRelease: "keyup", X.ButtonPress: "press",
               X.ButtonRelease: "release", X.MotionNotify: "move", X.EnterNotify: "enter",
               X.LeaveNotify: "leave"}
_XI2_INPUT = dict(zip(range(2, 9), ("key", "keyup", "press", "release", "move", "enter", "leave")))
_XI2_GENERIC = 35
_CREATE_WINDOW, _DESTROY_WINDOW, _REPARENT_WINDOW, _MAP_WINDOW, _UNMAP_WINDOW = 1, 4, 7, 8, 10
_INTERN_ATOM, _GET_ATOM_NAME = 16, 17
_COPY_AREA, _COPY_PLANE, _PUT_IMAGE = 62, 63, 72  # and the drawing requests between them
_SHM_PUT_IMAGE = 3
_SYNC_NAME = b"_ELIPSE_TEST_SYNC_"


def _range(**kw):
    r = {"core_requests": (0, 0), "core_replies": (0, 0), "ext_requests": (0, 0, 0, 0),
         "ext_replies": (0, 0, 0, 0), "delivered_events": (0, 0), "device_events": (0, 0),
         "errors": (0, 0), "client_started": False, "client_died": False}
    r.update(kw)
    return r


class XRecords(threading.Thread):
    """The input the X server delivered and the window and drawing requests
    it received, from the moment start() returns. One connection is blocked
    receiving the records; a second one places the marks that sync() waits
    for."""

    def __init__(self, display_name):
        super().__init__(daemon=True)
        self.control = xdisplay.Display(display_name)
        self.data = xdisplay.Display(display_name)
        self.root = self.control.screen().root.id
        self.xinput = self.control.query_extension("XInputExtension").major_opcode
        self.shm = self.control.query_extension("MIT-SHM")
        # Wider than needed, filtered here: Xvfb 21.1 records only some of
        # several intervals of delivered events, and after recording a big
        # ChangeProperty (an icon) it may drop the requests that follow, so
        # no property change is recorded at all.
        windows = {"core_requests": (_CREATE_WINDOW, _GET_ATOM_NAME),
                   "delivered_events": (X.KeyPress, _XI2_GENERIC)}
        drawing = {"core_requests": (_COPY_AREA, _PUT_IMAGE)}
        if self.shm is not None:
            op = self.shm.major_opcode
            drawing["ext_requests"] = (op, op, _SHM_PUT_IMAGE, _SHM_PUT_IMAGE)
        self.context = self.control.record_create_context(
            record.FromServerTime | record.FromClientTime, [record.AllClients], [_range(**windows), _range(**drawing)])
        self.control.sync()
        self.lock = threading.Condition()
        self.raw = []          # (t, kind, window or None)
        self.parents = {}      # window -> parent, from the requests seen
        self.synced = self.marks = 0
        self.started = self.ended = False
        self.wrap, self.last_ms = 0, None

    # -- the receiving thread
    def start(self):
        super().start()
        with self.lock:
            if not self.lock.wait_for(lambda: self.started or self.ended, 10) or not self.started:
                raise RuntimeError("the X server did not start recording")
        return self

    def run(self):
        try:
            self.data.record_enable_context(self.context, self._reply)
        finally:
            with self.lock:
                self.ended = True
                self.lock.notify_all()
            self.data.close()

    def _reply(self, reply):
        if reply.category == record.StartOfData:
            with self.lock:
                self.started = True
                self.lock.notify_all()
            return
        if reply.category not in (record.FromServer, record.FromClient):
            return
        data, at, out = reply.data, 0, []
        native = "<" if sys.byteorder == "little" else ">"
        body = native if not reply.client_swapped else ("<" if native == ">" else ">")
        while at + 4 <= len(data):
            t = struct.unpack_from(native + "I", data, at)[0]
            at += 4
            if reply.category == record.FromServer:
                out += self._event(t, data[at:at + 32])
                at += 32
                continue
            length = struct.unpack_from(body + "H", data, at + 2)[0]
            if length == 0:  # a big request: its real length follows
                length = struct.unpack_from(body + "I", data, at + 4)[0]
                fields = data[at + 8:at + 4 * length]
            else:
                fields = data[at + 4:at + 4 * length]
            out += self._request(t, data[at], data[at + 1], body, fields)
            at += 4 * length
        if out:
            with self.lock:
                self.raw += out
                self.lock.notify_all()

    def _time(self, ms):
        """Server ms (32 bits) to seconds, counting on across a wrap."""
        if self.last_ms is not None and ms < self.last_ms - (1 << 31):
            self.wrap += 1 << 32
        self.last_ms = ms
        return (ms + self.wrap) / 1000

    def _event(self, t, event):
        kind = None
        if event[0] & 0x7F == _XI2_GENERIC and event[1] == self.xinput:
            kind = _XI2_INPUT.get(struct.unpack_from("=H", event, 8)[0])
        elif event[0] & 0x7F == _CONFIGURE_NOTIFY:
            return [(self._time(t), "configure", struct.unpack_from("=I", event, 8)[0])]
        else:
            kind = _CORE_INPUT.get(event[0] & 0x7F)
        return [(self._time(t), kind, None)] if kind else []

    def _request(self, t, opcode, minor, order, fields):
        def card32(i):
            return struct.unpack_from(order + "I", fields, 4 * i)[0]
        if opcode == _CREATE_WINDOW:
            self.parents[card32(0)] = card32(1)
        elif opcode == _REPARENT_WINDOW:
            self.parents[card32(0)] = card32(1)
        elif opcode in (_MAP_WINDOW, _UNMAP_WINDOW, _DESTROY_WINDOW):
            return [(self._time(t), "map" if opcode == _MAP_WINDOW else "unmap", card32(0))]
        elif opcode == _INTERN_ATOM and fields[4:].startswith(_SYNC_NAME):
            with self.lock:
                self.synced = int(fields[4 + len(_SYNC_NAME):4 + struct.unpack_from(order + "H", fields, 0)[0]])
                self.lock.notify_all()
        elif opcode in (_COPY_AREA, _COPY_PLANE):
            return [(self._time(t), "draw", card32(1))]
        elif _COPY_PLANE < opcode <= _PUT_IMAGE or (self.shm is not None and opcode == self.shm.major_opcode
                                                    and minor == _SHM_PUT_IMAGE):
            return [(self._time(t), "draw", card32(0))]
        return []

    # -- asked from the test's thread
    def sync(self, timeout=10):
        """Until every record up to now has arrived."""
        # A question for an atom that does not exist marks a point in the
        # stream of records and changes nothing. Being a round trip, it also
        # has the server send what it recorded: it does so only when it
        # writes to some client anyway.
        self.marks += 1
        self.control.intern_atom((_SYNC_NAME + b"%d" % self.marks).decode(), only_if_exists=True)
        with self.lock:
            self.lock.wait_for(lambda: self.synced == self.marks or self.ended, timeout)
            if self.synced != self.marks:
                raise RuntimeError("the X server's records %s" % ("ended" if self.ended else "stopped"))

    def mark(self):
        self.sync()
        return len(self.raw)

    def records(self, since, form):
        """The records from `since` on, `form` being the main window."""
        self.sync()
        with self.lock:
            raw = self.raw[since:]
        out = []
        for n, (t, kind, target) in enumerate(raw, since):
            if kind in ("map", "unmap"):
                if target == form or self.parents.get(target) != self.root:
                    continue
                kind = "show" if kind == "map" else "hide"
            elif kind == "configure":
                if target != form:
                    continue
                target = None
            elif kind == "draw":
                target = self._toplevel(target)
                if target is None:
                    continue
                kind, target = "frame", None if target == form else target
            out.append(Record(n, t, kind, target))
        return out

    def _toplevel(self, window):
        """The top-level window a window is in, or None (a pixmap)."""
        while window in self.parents and self.parents[window] != self.root:
            window = self.parents[window]
        return window if window in self.parents else None

    def close(self):
        try:
            self.control.record_disable_context(self.context)
            self.control.sync()
        except Exception:  # the server is gone: the thread ends by itself
            pass
        self.join(5)
        self.control.close()


# Wayland: "[ 431560.008]  -> wl_surface@16.commit()" (a request) or
# "[ 431560.008] wl_pointer@3.motion(...)" (an event); from libwayland 1.23 on
# objects are interface#id and a queue name in braces may come first.
_LINE = re.compile(r"\[\s*(\d+)\.(\d+)\]\s+(?:\{[^}]*\}\s+)?(-> +)?(\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$")
_OBJECT = re.compile(r"(?:new id )?(\w+)[@#](\d+)|nil")
# The log's clock: CLOCK_REALTIME in µs, printed from 32 bits.
_WAYLAND_WRAP = (1 << 32) / 1000


class LogRecords:
    """Records made from the lines of the program's output, read as it
    grows; each kind of log says what a line means (line())."""

    def __init__(self, read):
        self.read = read           # read(offset) -> the log's bytes from there
        self.offset = 0
        self.list = []

    def mark(self):
        self.update()
        return len(self.list)

    def records(self, since, form=None):
        self.update()
        return self.list[since:]

    def update(self):
        """Reads what the program has written since."""
        text = self.read(self.offset)
        end = text.rfind(b"\n") + 1
        self.offset += end
        for line in text[:end].decode(errors="replace").splitlines():
            self.line(line)

    def line(self, text):
        raise NotImplementedError


class WaylandRecords(LogRecords):
    """The program's WAYLAND_DEBUG=client log, read as it grows."""

    def __init__(self, read):
        super().__init__(read)
        self.surface_of = {}       # xdg_surface id -> wl_surface id
        self.popup_of = {}         # wl_surface id -> xdg_popup id
        self.main_surface = None
        self.main_xdg = set()      # the main window's xdg_surface and xdg_toplevel ids
        self.attached = set()      # surfaces with a buffer attached since their last commit
        self.wrap = 0.0
        self.last = None

    def line(self, text):
        m = _LINE.match(text)
        if m:
            self._line(int(m[1]) + int(m[2]) / 1000, bool(m[3]), m[4], int(m[5]), m[6], m[7])

    def _add(self, ms, kind, target=None):
        self.list.append(Record(len(self.list), (ms + self.wrap) / 1000, kind, target))

    def _line(self, ms, request, interface, oid, method, args):
        if self.last is not None and ms + _WAYLAND_WRAP / 2 < self.last:
            self.wrap += _WAYLAND_WRAP
        self.last = ms
        objects = [(m[1], int(m[2])) if m[1] else None for m in _OBJECT.finditer(args)]
        values = [v.strip() for v in args.split(",")]
        if not request:
            if interface == "wl_pointer" and method in ("motion", "enter", "leave"):
                self._add(ms, "move" if method == "motion" else method)
            elif interface in ("xdg_toplevel", "xdg_surface") and method == "configure" and oid in self.main_xdg:
                self._add(ms, "configure")
            elif interface == "wl_pointer" and method == "button":
                self._add(ms, "press" if values[3] == "1" else "release")
            elif interface == "wl_keyboard" and method == "key":
                self._add(ms, "key" if values[3] == "1" else "keyup")
            return
        if interface == "xdg_wm_base" and method == "get_xdg_surface":
            self.surface_of[objects[0][1]] = objects[1][1]
        elif interface == "xdg_surface" and method == "get_toplevel":
            self.main_surface = self.surface_of.get(oid)
            self.main_xdg = {oid, objects[0][1]}
        elif interface == "xdg_surface" and method == "get_popup":
            self.popup_of[self.surface_of.get(oid)] = objects[0][1]
            self._add(ms, "show", objects[0][1])
        elif interface == "xdg_popup" and method == "destroy":
            self.popup_of = {k: v for k, v in self.popup_of.items() if v != oid}
            self._add(ms, "hide", oid)
        elif interface == "wl_surface" and method == "attach":
            if objects and objects[0] is not None:
                self.attached.add(oid)
            else:
                self.attached.discard(oid)
        elif interface == "wl_surface" and method == "commit" and oid in self.attached:
            self.attached.discard(oid)
            if oid == self.main_surface:
                self._add(ms, "frame")
            elif oid in self.popup_of:
                self._add(ms, "frame", self.popup_of[oid])
