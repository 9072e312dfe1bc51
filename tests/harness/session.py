# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""elipse on a private display, driven and observed from outside.

Three platforms, one way in: a private Xvfb always runs; on "x11" the
program is its client, on "wayland" weston runs nested in it (x11 backend,
its own runtime folder and socket) and the program is weston's client, on
"windows" the program is elipse.exe under Wine, in a Wine prefix of the
session's own, and its windows are X windows that Wine makes on the Xvfb.

Input goes through xdotool on the Xvfb (under Wayland weston passes it on
to its client). Pictures are the Xvfb's root window read with python-xlib
into Pillow images, so under Wayland they show weston's whole output,
tooltips included. Windows, names and client messages go through
python-xlib; under Wayland the program's own protocol log
(WAYLAND_DEBUG=client) tells its toplevels, titles and app id.

When the program did something (received an input, drew, showed or hid a
tooltip) comes from records stamped by the X server's clock or its own
(harness/records.py), never from when a screenshot arrived: screenshots
only show what is on the screen.
"""

import collections
import ctypes
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from PIL import Image
from Xlib import X, Xatom, display as xdisplay, error as xerror, protocol

from harness.records import Record, WaylandRecords, XRecords

SCREEN = (1280, 800)
# Test-only: every grab of the screen's pixels first sleeps this long, as on
# a slow or emulated machine, to prove that no check depends on how fast
# screenshots arrive.
GRAB_DELAY = int(os.environ.get("ELIPSE_TEST_GRAB_DELAY_MS", "0")) / 1000
# On top of its timers, the time the program may take to read an input and
# to map, unmap or draw a window. On X11 the server's records say when it
# delivered an input, not when the program read it: under emulation, where
# the program runs several times slower, that takes longer.
LATENCY = int(os.environ.get("ELIPSE_TEST_LATENCY_MS", "100")) / 1000
MAIN_TITLE = "Form1"
ERROR_BOX_TITLE = "elipse"
# The only top-level windows the program may ever map: its form and the
# tooltip with the button's or the list's short hint.
ALLOWED_WINDOWS = {MAIN_TITLE, "crtanje elipsi ", "prepisi "}
# A tooltip's black frame: a line of black longer than any text stroke or
# circle (20 px) near the pointer.
TOOLTIP_FRAME = b"\0" * 3 * 40
WESTON_BACKGROUND = (32, 64, 96)
# Qt's client-side window decoration on Wayland: borders left, top (the
# title bar), right and bottom around the client area.
DECORATION = (3, 30, 3, 3)
# The platforms whose windows are X windows on the Xvfb.
X_PLATFORMS = ("x11", "windows")
# Windows: a Wine prefix made by wineboot, which each session copies.
WINE_TEMPLATE = "ELIPSE_WINE_TEMPLATE"


# What the program answers by drawing, as a rule: after the last of these
# that it received, its window shows what it was sent.
STIMULI = {"press", "release", "key", "configure"}
ANY = object()  # records(target=ANY): whatever the target; None is the main window


class ScenarioFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    """In the child before exec: be killed when the test process dies, even
    by SIGKILL from a test runner's timeout."""
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def require_tools(platform="x11"):
    tools = (["Xvfb", "xdotool"] + (["weston"] if platform == "wayland" else [])
             + (["wine", "wineserver"] if platform == "windows" else []))
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise RuntimeError("missing tools: %s (run scripts/setup.sh, for windows scripts/test-windows.sh)"
                           % " ".join(missing))
    if platform == "windows" and not os.path.isfile(os.path.join(os.environ.get(WINE_TEMPLATE, ""), "system.reg")):
        raise RuntimeError("%s must name a Wine prefix made by wineboot (scripts/test-windows.sh makes one)"
                           % WINE_TEMPLATE)


def wine_prefix():
    """A new Wine prefix, copied from the template: the files as hard links,
    the registry (what Wine writes) as copies of its own. It is made beside
    the template, where hard links work (the template is 700 MB)."""
    template = os.path.normpath(os.environ[WINE_TEMPLATE])

    def link_or_copy(source, target):
        if os.path.dirname(source) != template or not source.endswith(".reg"):
            try:
                os.link(source, target)
                return
            except OSError:  # another file system
                pass
        shutil.copy2(source, target)

    path = os.path.join(tempfile.mkdtemp(prefix="run-", dir=os.path.dirname(template)), "prefix")
    shutil.copytree(template, path, symlinks=True, copy_function=link_or_copy)
    return path


# ---------------------------------------------------------------- pictures

def colours(img, rect):
    """The set of colours in a rectangle (x, y, w, h)."""
    x, y, w, h = rect
    return set(c for _, c in img.crop((x, y, x + w, y + h)).getcolors(w * h + 1))


def crop(img, rect):
    x, y, w, h = rect
    return img.crop((x, y, x + w, y + h))


def save_png(img, path):
    """Writes the picture, leaving an identical file untouched."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    if os.path.exists(path):
        with Image.open(path) as old:
            if old.size == img.size and old.convert("RGB").tobytes() == img.tobytes():
                return
    img.save(path)


# -------------------------------------------------------------- X servers

class Xvfb:
    """A private Xvfb; its display number comes from -displayfd."""

    def __init__(self, size):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=_die_with_parent)
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + 20
        try:
            while not text.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                part = os.read(read_end, 64) if ready else b""
                if not part:
                    self.close()
                    raise ScenarioFailure("Xvfb did not report its display")
                text += part
        finally:
            os.close(read_end)
        self.name = ":%d" % int(text)

    def close(self):
        self.proc.kill()
        self.proc.wait()


def _quiet(call, default=None):
    """An X request on a window that may be gone meanwhile."""
    try:
        return call()
    except (xerror.BadWindow, xerror.BadDrawable, xerror.BadMatch):
        return default


class MapWatcher(threading.Thread):
    """Hears of every top-level window mapped (MapNotify on the root, on a
    connection of its own) and notes the names; a window not in
    ALLOWED_WINDOWS goes to `foreign`."""

    def __init__(self, display_name, allowed=ALLOWED_WINDOWS, program_class=None):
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
            if self.program_class and _quiet(lambda: _window_class(event.window)) != self.program_class:
                continue  # Wine's own
            name = _quiet(event.window.get_wm_name)
            self.names.append(name)
            if name not in self.allowed:
                self.foreign.append((event.window.id, name, _quiet(lambda: _geometry(event.window))))
        self.x.close()


def _geometry(window):
    g = window.get_geometry()
    return g.x, g.y, g.width, g.height


def _window_class(window):
    prop = window.get_wm_class()
    return prop[1] if prop else None


# ------------------------------------------------------------- the session

class Session:
    """A private display with elipse on it. start() launches; close() always
    ends the program and the servers and keeps the latest screenshots if the
    run failed."""

    def __init__(self, app, platform="x11", artifacts=None, name="session", screen=SCREEN, env=None,
                 args=(), title=MAIN_TITLE, prepare=None):
        self.app, self.platform, self.artifacts, self.name = app, platform, artifacts, name
        self.screen = screen
        self.extra_env = dict(env or {})
        self.args, self.title = list(args), title  # the program's arguments, the title of its first window
        self.prepare = prepare  # called with the session before the program starts
        self.allowed = ALLOWED_WINDOWS | {title}
        self.prefix = None   # Windows: the session's Wine prefix
        self.terminal = None  # Windows: the console's terminal (pty master)
        self.xvfb = self.weston = self.proc = self.x = self.watcher = self.log = None
        self.xrecords = None  # the X server's records: of the program on X11, of weston under Wayland
        self.recorder = None  # the program's records
        self.output_window = None  # Wayland: weston's window on the Xvfb
        self.action_mark = None  # the records' length before the first input since the last drawn()
        self.runtime = None
        self.shots = collections.deque(maxlen=12)  # the latest, kept if the run fails
        self.exit_status = None
        self.window = None   # X11: the form's window; Wayland: None
        self.frame = None    # Wayland: (x, y, w, h) of the form's client area on the screen

    # -- lifetime
    def start(self):
        require_tools(self.platform)
        self.xvfb = Xvfb(self.screen)
        self.x = xdisplay.Display(self.xvfb.name)
        self.root = self.x.screen().root
        self.runtime = tempfile.mkdtemp(prefix="elipse-rt-")
        os.chmod(self.runtime, 0o700)
        base = {k: v for k, v in os.environ.items()
                if k not in ("XAUTHORITY", "WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM")}
        self.tool_env = dict(base, DISPLAY=self.xvfb.name, XDG_RUNTIME_DIR=self.runtime)
        self.xrecords = XRecords(self.xvfb.name).start()
        if self.platform == "x11":
            self.watcher = MapWatcher(self.xvfb.name, self.allowed)
            self.watcher.start()
            self.recorder = self.xrecords
            self.env = dict(self.tool_env, QT_QPA_PLATFORM="xcb")
        elif self.platform == "windows":
            self.watcher = MapWatcher(self.xvfb.name, self.allowed, self.program_class())
            self.watcher.start()
            self.prefix = wine_prefix()
            # No debugging channels, no offer to install Mono or Gecko, and
            # no launcher entries on this machine for what gets installed.
            # Under Wine, Qt's GDI font engine leaves the edit field's text
            # undrawn; DirectWrite, Qt's default from 6.8 on, draws it.
            self.env = dict(self.tool_env, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                            QT_QPA_PLATFORM="windows:fontengine=directwrite")
            self.recorder = self.xrecords
        else:
            socket_name = self._start_weston()
            self.env = dict(base, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=socket_name,
                            QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client")
        self.env.update(self.extra_env)
        if self.platform == "windows":
            # Wine keeps Linux's QT_ variables from Windows programs and
            # passes WINEQT_ ones on as QT_.
            self.env = {("WINE" + k if k.startswith("QT_") else k): v for k, v in self.env.items()}
        if self.prepare is not None:
            self.prepare(self)
        self.launch()
        return self

    def close(self, failed=False):
        if failed and self.artifacts and self.x is not None:
            self.keep_artifacts()
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.terminal is not None:
            os.close(self.terminal)
            self.terminal = None
        if self.prefix is not None:  # every process Wine started in the prefix
            subprocess.run(["wineserver", "--kill"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "--wait"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        if self.watcher is not None:
            self.watcher.stop.set()
            self.watcher.join()
        if self.xrecords is not None:
            self.xrecords.close()
        if self.weston is not None:
            self.weston.kill()
            self.weston.wait()
        if self.x is not None:
            self.x.close()
        if self.xvfb is not None:
            self.xvfb.close()
        if self.prefix is not None:
            shutil.rmtree(os.path.dirname(self.prefix), ignore_errors=True)
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)

    def _start_weston(self):
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xff%02x%02x%02x\n"
                    "panel-position=none\nlocking=false\nanimation=none\nclose-animation=none\n"
                    "startup-animation=none\nfocus-animation=none\n"
                    # no on-screen keyboard over the output when the edit takes the focus
                    "[input-method]\npath=\n" % WESTON_BACKGROUND)
        socket_name = "elipse-test"
        self.weston_log = tempfile.TemporaryFile()
        self.weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--config=" + config, "--socket=" + socket_name,
             "--width=%d" % self.screen[0], "--height=%d" % self.screen[1], "--idle-time=0"],
            env=self.tool_env, stdout=self.weston_log, stderr=self.weston_log,
            start_new_session=True, preexec_fn=_die_with_parent)
        path = os.path.join(self.runtime, socket_name)

        def ready():
            if self.weston.poll() is not None:
                self.weston_log.seek(0)
                raise ScenarioFailure("weston ended with status %s:\n%s" % (
                    self.weston.returncode, self.weston_log.read().decode(errors="replace")[-2000:]))
            return os.path.exists(path) and self.frame_of_weston()
        self.output_window = self.wait_for(ready, 20, "weston's socket and output")
        # Weston follows the X pointer by its relative moves and clamps its
        # own pointer to the output; when it starts before it has heard
        # where the X pointer is, the two stay apart. A move into each
        # corner clamps them together.
        self.xdotool("mousemove", self.screen[0] - 1, self.screen[1] - 1, "mousemove", 0, 0)
        return socket_name

    def frame_of_weston(self):
        """Weston's output window on the Xvfb, once it shows its background."""
        for w in _quiet(lambda: self.root.query_tree().children, []):
            attrs = _quiet(w.get_attributes)
            if attrs is not None and attrs.map_state == X.IsViewable:
                shot = self.screenshot("weston", keep=False)
                if shot.getpixel((self.screen[0] // 2, 2)) == WESTON_BACKGROUND:
                    return w
        return None

    def launch(self):
        """Starts the program and returns once its first paint is complete
        and on the screen."""
        self.log = tempfile.TemporaryFile()
        if self.platform == "wayland":
            self.recorder = WaylandRecords(self._read_log)
        since = self.action_mark = self.mark()
        command, stdin, started = [self.app] + self.args, None, 15
        if self.platform == "windows":
            # With a terminal as its input Wine gives the program a console,
            # whose Ctrl+C it delivers on SIGINT (interrupt()).
            command, started = ["wine"] + command, 60
            terminal, stdin = pty.openpty()
        self.proc = subprocess.Popen(command, env=self.env, stdin=stdin, stdout=self.log, stderr=self.log,
                                     start_new_session=True, preexec_fn=_die_with_parent)
        if stdin is not None:
            os.close(stdin)
            if self.terminal is not None:
                os.close(self.terminal)
            self.terminal = terminal
        if self.platform in X_PLATFORMS:
            self.window = self.wait_for(lambda: self.toplevel(self.title), started, "main window mapped")
            self.wait_record(since, "frame", started, "the first paint of the main window")
            if self.platform == "x11" and self.title == MAIN_TITLE:
                # elipse sets it in a queued call right after its first
                # paint: all of that paint has reached the server
                self.wait_for(self.icon_sizes, 15, "the window's icon (_NET_WM_ICON)")
        else:
            self.wait_for(lambda: 'set_title("%s")' % self.title in self.output(), 15, "the form's toplevel")
            self.move_away()
            self.wait_record(since, "frame", 15, "the form's first frame")
            self.frame = self.wait_for(self._find_frame, 15, "the form on weston's output")

    def _find_frame(self):
        """The form's client area on the screen: the window is the block of
        rows and columns that are not weston's background (the pointer is
        too small to count), less Qt's decorations around the client area."""
        img = self.screenshot("find-window", keep=False)
        w, h = img.size
        px = img.load()
        rows = [y for y in range(h) if sum(px[x, y] != WESTON_BACKGROUND for x in range(0, w, 4)) > 50]
        cols = [x for x in range(w) if sum(px[x, y] != WESTON_BACKGROUND for y in range(0, h, 2)) > 50]
        if not rows or not cols:
            return None
        left, top, right, bottom = DECORATION
        return (cols[0] + left, rows[0] + top,
                cols[-1] + 1 - cols[0] - left - right, rows[-1] + 1 - rows[0] - top - bottom)

    def keep_artifacts(self):
        try:
            self.screenshot("at-failure")
        except Exception:
            pass
        os.makedirs(self.artifacts, exist_ok=True)
        for old in os.listdir(self.artifacts):
            if old.startswith(self.name + "-") and old.endswith((".png", ".txt")):
                os.remove(os.path.join(self.artifacts, old))
        for i, (label, image) in enumerate(self.shots):
            image.save(os.path.join(self.artifacts, "%s-%02d-%s.png" % (self.name, i, label)))
        if self.log is not None:  # the program's output: under Wayland, its protocol log
            with open(os.path.join(self.artifacts, self.name + "-output.txt"), "w") as f:
                f.write(self.output())
        print("screenshots and output of the failed run: %s/%s-*" % (self.artifacts, self.name), flush=True)

    # -- observation
    def program_class(self):
        """Windows: the class of the program's X windows, its file name as
        Wine gives it (a Windows path, or a Linux one)."""
        return re.split(r"[\\/]", self.app)[-1].lower()

    def alive(self):
        return self.proc.poll() is None

    def wait_for(self, probe, timeout, what, interval=0.02):
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if self.proc is not None and self.proc.poll() is not None:
                raise ScenarioFailure("program ended (status %s) while waiting for: %s"
                                      % (self.proc.returncode, what))
            if time.monotonic() > deadline:
                raise ScenarioFailure("timed out after %.1f s waiting for: %s" % (timeout, what))
            time.sleep(interval)

    def toplevels(self):
        """X11: [(window, WM_NAME, (x, y, w, h))] of the viewable top-level
        windows (Windows: the program's, not Wine's own)."""
        out = []
        for w in _quiet(lambda: self.root.query_tree().children, []):
            attrs = _quiet(w.get_attributes)
            if self.platform == "windows" and _quiet(lambda: _window_class(w)) != self.program_class():
                continue
            if attrs is not None and attrs.map_state == X.IsViewable:
                geometry = _quiet(lambda: _geometry(w))
                if geometry is not None:
                    out.append((w, _quiet(w.get_wm_name), geometry))
        return out

    def toplevel(self, title):
        for w, name, _ in self.toplevels():
            if name == title:
                return w
        return None

    def icon_images(self):
        """X11: the images in the window's _NET_WM_ICON, [((width, height),
        [0xAARRGGBB, ...] row by row)]; None when the property is cut short."""
        atom = self.x.intern_atom("_NET_WM_ICON")
        prop = _quiet(lambda: self.window.get_full_property(atom, Xatom.CARDINAL, sizehint=1 << 20))
        words = list(prop.value) if prop else []
        images, at = [], 0
        while at + 2 <= len(words):
            w, h = words[at], words[at + 1]
            images.append(((w, h), words[at + 2:at + 2 + w * h]))
            at += 2 + w * h
        return images if at == len(words) else None

    def icon_sizes(self):
        """X11: [(width, height)] of the images in the window's _NET_WM_ICON."""
        images = self.icon_images()
        return [size for size, _ in images] if images is not None else [("truncated",)]

    # In the program's WAYLAND_DEBUG log an object is interface@id up to
    # libwayland 1.22 and interface#id from 1.23 on.
    def wayland_titles(self):
        """Under Wayland: the titles the program gave its toplevels."""
        return re.findall(r'xdg_toplevel[@#]\d+\.set_title\("(.*?)"\)', self.output())

    def app_id(self):
        """The application id the window carries: Wayland app_id, X11
        WM_CLASS's class part."""
        if self.platform == "wayland":
            ids = re.findall(r'xdg_toplevel[@#]\d+\.set_app_id\("(.*?)"\)', self.output())
            return ids[-1] if ids else None
        prop = self.window.get_full_property(Xatom.WM_CLASS, Xatom.STRING)
        parts = prop.value.decode().split("\0") if prop else []
        return parts[1] if len(parts) > 1 else None

    def assert_no_error_box(self):
        """No error box now, and no window but the form and the tooltip
        was ever mapped."""
        if self.platform == "wayland":
            toplevels = self.output().count(".get_toplevel(")
            titles = self.wayland_titles()
            check(toplevels == 1 and titles == [MAIN_TITLE],
                  "toplevels made: %d, titles %r: expected only the form" % (toplevels, titles))
            return
        names = [name for _, name, _ in self.toplevels()]
        check(ERROR_BOX_TITLE not in names, "an error box is showing (windows: %r)" % names)
        check(not self.watcher.foreign, "unexpected window(s) mapped: %r" % self.watcher.foreign[:5])

    # -- what the program did, by the clock of the X server or its own
    def mark(self):
        """A place in the program's records: what it does from now on comes
        after it."""
        return self.recorder.mark() if self.recorder is not None else 0

    def records(self, since=0, kinds=None, target=ANY):
        """The program's records (harness/records.py) after a mark or after
        a record, of the given kinds, for the given target (None: the main
        window)."""
        if isinstance(since, Record):
            since = since.n + 1
        if isinstance(kinds, str):
            kinds = {kinds}
        form = self.window.id if self.window is not None else None
        return [r for r in self.recorder.records(since, form)
                if (kinds is None or r.kind in kinds) and (target is ANY or r.target == target)]

    def wait_record(self, since, kinds, timeout, what, target=ANY):
        """The first record of one of the kinds after `since`, once it is there."""
        return self.wait_for(lambda: next(iter(self.records(since, kinds, target)), None),
                             timeout, what, interval=0.01)

    def drawn(self, timeout=3):
        """Waits until the program has drawn its window after the last
        press, release, key press or change of size it received since the
        previous call or since launch: what it was sent is then in its
        window, or on its way under Wayland. Returns that frame's record,
        or None if none came (what was sent changed nothing)."""
        since, self.action_mark = self.action_mark, None
        if since is None:  # nothing sent since
            return None
        return self._drawn_after(lambda: self.records(since), timeout)

    def _drawn_after(self, records, timeout, stimuli=STIMULI):
        def frame_after_last_stimulus():
            got = records()
            last = [r.n for r in got if r.kind in stimuli]
            return next((r for r in got if r.kind == "frame" and r.target is None
                         and r.n > max(last, default=-1)), None)
        try:
            return self.wait_for(frame_after_last_stimulus, timeout, "a frame after the last input")
        except ScenarioFailure:
            if not self.alive():
                raise
            return None

    def grab(self, rect):
        """Screen pixels of a rectangle (x, y, w, h) as an RGB picture."""
        x, y, w, h = rect
        if GRAB_DELAY:
            time.sleep(GRAB_DELAY)
        raw = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        # 32-bit pixels in the server's byte order: a big-endian server
        # (s390x) sends x, r, g, b.
        order = "BGRX" if self.x.display.info.image_byte_order == X.LSBFirst else "XRGB"
        return Image.frombytes("RGB", (w, h), raw.data, "raw", order)

    def screenshot(self, label="shot", keep=True):
        image = self.grab((0, 0) + tuple(self.screen))
        if keep:
            self.shots.append((label, image))
        return image

    def client_rect(self):
        """(x, y, w, h) of the form's client area on the screen."""
        if self.platform == "wayland":
            return self.frame
        g = self.window.get_geometry()
        return g.x, g.y, g.width, g.height

    def client_size(self):
        return self.client_rect()[2:]

    def client_origin(self):
        return self.client_rect()[:2]

    def client_shot(self, label="client"):
        """Screenshot of the main window's client area."""
        x, y, w, h = self.client_rect()
        image = self.grab((x, y, min(w, self.screen[0] - x), min(h, self.screen[1] - y)))
        self.shots.append((label, image))
        return image

    def tooltip_near(self, cx, cy):
        """The screen rectangle of a tooltip shown near client point (cx, cy),
        seen in the picture (Wayland) or as a window (X11), or None."""
        if self.platform in X_PLATFORMS:
            tips = [t for t in self.toplevels() if t[1] != MAIN_TITLE]
            return tips[0][2] if tips else None
        ox, oy = self.client_origin()
        area = (max(0, ox + cx - 40), max(0, oy + cy - 10), 400, 80)
        img = self.grab(area)
        data, stride = img.tobytes(), 3 * img.width
        edges = []  # rows crossed by a black line longer than any text stroke: the frame's top and bottom
        for y in range(img.height):
            at = data.find(TOOLTIP_FRAME, y * stride, (y + 1) * stride)
            while at >= 0 and at % 3:
                at = data.find(TOOLTIP_FRAME, at + 1, (y + 1) * stride)
            if at >= 0:
                edges.append((y, at % stride // 3))
        if len(edges) < 2:
            return None
        (top, x), (bottom, _) = edges[0], edges[-1]
        row = data[top * stride:(top + 1) * stride]
        width = len(row[x * 3:]) // 3 - len(row[x * 3:].lstrip(b"\0")) // 3
        return area[0] + x, area[1] + top, width, bottom - top + 1

    def rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return None

    # -- input, all through xdotool
    def xdotool(self, *args, script=None):
        if self.action_mark is None:
            self.action_mark = self.mark()
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.tool_env,
                           input=script.encode() if script is not None else None,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode != 0:
            state = ("running" if self.alive() else "ended with status %s" % self.proc.returncode)
            raise ScenarioFailure("xdotool %s failed (the program %s): %s"
                                  % (args[0], state, r.stderr.decode(errors="replace").strip()[-300:]))

    def move(self, cx, cy):
        """Moves the pointer to client coordinates."""
        ox, oy = self.client_origin()
        self.xdotool("mousemove", ox + cx, oy + cy)

    def move_away(self):
        """Moves the pointer off the window. Under Wayland weston draws the
        pointer into its output: if it was over the window, wait until the
        program has seen it leave and weston has drawn its output since."""
        pointer_in = self.platform == "wayland" and self.frame is not None and next(
            (r.kind == "enter" for r in reversed(self.records(0, ("enter", "leave")))), False)
        since, x_since = self.mark(), self.xrecords.mark()
        self.xdotool("mousemove", self.screen[0] - 20, self.screen[1] - 20)
        if pointer_in:
            self.wait_record(since, "leave", 3, "the program to see the pointer leave")
            # the motion reached weston, which then drew its output
            self._drawn_after(lambda: self.xrecords.records(x_since, self.output_window.id), 3, {"move"})

    def click(self, cx, cy):
        ox, oy = self.client_origin()
        self.xdotool("mousemove", ox + cx, oy + cy, "click", 1)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def resize(self, w, h):
        """Gives the client area the size w x h: on X11 as a window manager
        would, under Wayland as a user does, dragging the window's
        bottom-right corner (Qt's decoration asks weston to resize)."""
        if self.platform in X_PLATFORMS:
            self.xdotool("windowsize", self.window.id, w, h)
            return
        x, y, cw, ch = self.frame
        self._drag((x + cw + DECORATION[2] - 1, y + ch + DECORATION[3] - 1), (w - cw, h - ch))
        self.frame = self.wait_for(lambda: (lambda f: f if f and f[2:] == (w, h) else None)(self._find_frame()),
                                   5, "the window resized to %dx%d" % (w, h))

    def move_window(self, sx, sy):
        """Under Wayland: drags the window by its title bar so that its
        client area starts at screen point (sx, sy)."""
        x, y, _, _ = self.frame
        self._drag((x + 40, y - DECORATION[1] // 2), (sx - x, sy - y))
        self.frame = self.wait_for(lambda: (lambda f: f if f and f[:2] == (sx, sy) else None)(self._find_frame()),
                                   5, "the window moved to %d,%d" % (sx, sy))

    def _drag(self, start, delta, steps=8):
        """Presses, waits for the compositor to take over the pointer (the
        client asks it to move or resize on the press), moves, releases."""
        moves = []
        for i in range(1, steps + 1):
            moves += ["mousemove", start[0] + delta[0] * i // steps, start[1] + delta[1] * i // steps,
                      "sleep", 0.03]
        self.xdotool("mousemove", *start, "sleep", 0.1, "mousedown", 1, "sleep", 0.3, *moves,
                     "sleep", 0.2, "mouseup", 1)
        self.move_away()

    def send_delete_window(self):
        """X11: what a window manager sends when the user closes the window."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=self.window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event)
        self.x.sync()

    def click_close_button(self):
        """Wayland: a click on the close button of Qt's window decoration, at
        the title bar's right end."""
        x, y, w, _ = self.frame
        self.xdotool("mousemove", x + w + DECORATION[2] - 17, y - DECORATION[1] // 2, "click", 1)

    def wine(self, *args, timeout=120):
        """Windows: runs a program under Wine in the session's prefix, on
        its display, to its end; returns its status and output."""
        r = subprocess.run(["wine"] + [str(a) for a in args], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        return r.returncode, r.stdout.decode(errors="replace").replace("\r\n", "\n")

    def windows_path(self, path):
        """Windows: where the prefix's drive C: holds a Windows path."""
        check(path[1:3] == ":\\" and path[0].upper() == "C", "not a path on C: %r" % path)
        return os.path.join(self.prefix, "drive_c", *path[3:].split("\\"))

    # -- asking the program to end, as the system does
    def terminate(self):
        """What the system sends to end the program: SIGTERM on Linux; on
        Windows the end of the session (WM_QUERYENDSESSION, WM_ENDSESSION
        to every top-level window), here from wineboot."""
        if self.platform == "windows":
            subprocess.run(["wine", "wineboot", "--end-session"], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            self.proc.send_signal(signal.SIGTERM)

    def interrupt(self):
        """Ctrl+C where the program was started: SIGINT on Linux; on Windows
        Wine turns SIGINT into the console's Ctrl+C event."""
        self.proc.send_signal(signal.SIGINT)

    # -- ending
    def wait_exit(self, timeout=10, request="the quit request"):
        try:
            self.exit_status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure("program still running %d s after %s" % (timeout, request)) from None
        return self.exit_status

    def output(self):
        """What the program wrote to stdout and stderr so far (lines end in
        \n on every platform)."""
        return self._read_log(0).decode(errors="replace").replace("\r\n", "\n")

    def _read_log(self, offset):
        """The output from `offset` on, read without moving the file's
        offset: the program writes at it."""
        chunks = []
        while True:
            chunk = os.pread(self.log.fileno(), 1 << 20, offset)
            if not chunk:
                return b"".join(chunks)
            chunks.append(chunk)
            offset += len(chunk)
