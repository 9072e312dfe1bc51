# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The browser: the release's web zip, unpacked and served on 127.0.0.1,
opened in a browser (ELIPSE_TEST_BROWSER: chromium, the default, firefox
or epiphany) on the session's Xvfb, full-screen where the browser has a
kiosk mode. xdotool's input reaches the page as a user's does.

The program runs inside the page, out of the X server's sight: it makes
its own records with the page's clock (performance.now()) when the page's
address asks for them (?records), and the page sends its output, those
records among it, and how the program ended to the server, which writes
them where the session reads a program's output. Qt draws every window of
the program into the page's canvas: a tooltip is seen in the picture (its
window's title, in the records, is its text), the form cannot be resized or
closed from outside, and no signal reaches it."""

import json
import math
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
import zipfile
from xml.sax.saxutils import escape

from harness import ScenarioFailure, check, model
from harness.backend import Backend
from harness.displays import die_with_parent, geometry, viewable_children
from harness.pageserver import PageServer
from harness.records import LogRecords, Record
from harness.wayland import tooltip_in_picture
from harness.x11 import ALLOWED_WINDOWS

BROWSER = os.environ.get("ELIPSE_TEST_BROWSER", "chromium")
PAGE_BACKGROUND = (255, 255, 255)
SCREEN_BACKGROUND = (0, 0, 0)  # Xvfb's, where the browser's window does not reach
ERROR_BOX_TITLE = "elipse"

_RECORD = re.compile(r"elipse-record (\d+\.\d+) (\w+) (\S+)(?: (.*))?$")
_EXIT = re.compile(r"elipse-exit (-?\d+)$")
_STOPPED = re.compile(r"elipse-page (elipse has stopped: .*|elipse could not start: .*)$")

# Firefox's preferences for a test profile: WebGL without a GPU, nothing
# that opens a tab or window of its own, and Ctrl+Q left to the page
# (Firefox quits on it otherwise, as docs/browser.md says). Without a window
# manager Firefox takes its window for one in the background, whose pages'
# timers it runs at most once a second (measured: tooltips hidden up to 0.4 s
# late): a user's window in front runs them on time, and so does this one.
FIREFOX_PREFERENCES = {
    "dom.min_background_timeout_value": 4,
    "dom.timeout.enable_budget_timer_throttling": False,
    "webgl.force-enabled": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.aboutwelcome.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.quitShortcut.disabled": True,
}

EPIPHANY_SETTINGS = """[org/gnome/epiphany]
ask-for-default=false

[org/gnome/epiphany/state]
window-position=(0, 0)
window-size=(%d, %d)
"""


# The browser's D-Bus session bus, the harness's own, its socket in the
# session's runtime folder. It starts nothing on request (it has no service
# folders): what a browser asks the bus for (GNOME Web the desktop portals,
# whose document portal mounts a FUSE file system in the runtime folder; all
# three the accessibility bus) is answered at once as not there, instead of
# started as daemons that outlive the browser. Nor does a browser start a bus
# of its own (dbus-launch) or reach the desktop's.
SESSION_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """A dbus-daemon with SESSION_BUS's configuration, its socket `bus` in
    a folder; `address` once it listens."""

    def __init__(self, folder, env):
        config = os.path.join(folder, "session-bus.conf")
        with open(config, "w") as f:
            f.write(SESSION_BUS % escape(os.path.join(folder, "bus")))
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["dbus-daemon", "--nofork", "--config-file=" + config, "--print-address=%d" % write_end],
            env=env, pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=die_with_parent)
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + 10
        try:
            while not text.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                part = os.read(read_end, 256) if ready else b""
                if not part:
                    self.close()
                    raise ScenarioFailure("the session bus did not report its address")
                text += part
        finally:
            os.close(read_end)
        self.address = text.decode().strip()

    def close(self):
        self.proc.kill()
        self.proc.wait()


class WebRecords(LogRecords):
    """The program's records in its output, read as it grows: Record(n, t,
    kind, target) as harness/records.py gives them, the form's target None.
    Also which windows are shown now, every title ever shown, and how the
    program ended."""

    def __init__(self, read, title):
        super().__init__(read)
        self.title = title
        self.form = None      # the form's window
        self.shown = {}       # window -> title, of the windows shown now
        self.areas = {}       # window -> its client area in the canvas (x, y, w, h), as the program last made it
        self.ever_shown = []  # every title shown
        self.ending = None    # the exit status, or what stopped the program

    def ended(self):
        self.update()
        return self.ending

    def form_area(self):
        self.update()
        return self.areas.get(self.form)

    def line(self, text):
        if m := _RECORD.match(text):
            self._record(float(m[1]) / 1000, m[2], m[3], m[4])
        elif m := _EXIT.match(text):
            self.ending = int(m[1])
        elif (m := _STOPPED.match(text)) and self.ending is None:
            self.ending = m[1]

    def _record(self, t, kind, window, detail):
        title = detail
        if kind == "configure":
            w, h, x, y = (int(n) for n in re.split(r"[x+]", detail))
            self.areas[window] = (x, y, w, h)
        elif kind == "show":
            if self.form is None and title == self.title:
                self.form = window
            self.shown[window] = title or ""
            self.ever_shown.append(title or "")
        elif kind == "hide":
            self.shown.pop(window, None)
        if window == self.form:
            if kind in ("show", "hide"):  # the form's own are no other window's
                return
            window = None
        self.list.append(Record(len(self.list), t, kind, window))


class Web(Backend):
    platform = "web"
    tools = Backend.tools + ("dbus-daemon",) + {"firefox": ("firefox-esr",)}.get(BROWSER, (BROWSER,))
    program_suffix = ".zip"      # a page, zipped with its program as the release is
    start_timeout = 60           # the page loads and compiles 13 MB of WebAssembly first
    # Qt draws every window into the canvas, at the page's top left; the
    # page has the window's size, which no one outside changes, and no way
    # to close it but leaving the page.
    resizable = False
    # GNOME Web keeps Ctrl+Q for itself (it quits the browser, and the
    # program with its tab); the other two give it to the page.
    ends_by = () if BROWSER == "epiphany" else ("ctrl+q",)
    names_popups = True          # a tooltip's window has its text as its title
    # The browser hands input to the page in its own time: Firefox, in its
    # first second or so, a key up to 0.3 s after the X server gave it.
    queues_input = True

    def __init__(self, session):
        super().__init__(session)
        self.folder = None    # the unpacked zip, served
        self.server = None
        self.bus = None       # the browser's session bus
        self.browser_log = None
        self.rec = None
        self.area = None
        self.scale = 1        # device pixels a CSS pixel, from QT_SCALE_FACTOR
        self.keyboard = None  # the browser's window, given the keyboard
        self.accessibility_bus = None  # its launcher, where the desktop has one

    def start(self, extra_env):
        s = self.s
        # In the session's runtime folder, which goes with the session.
        self.folder = tempfile.mkdtemp(prefix="web-", dir=s.runtime)
        with zipfile.ZipFile(s.app) as z:
            z.extractall(self.folder)
        page, = [os.path.join(self.folder, d) for d in os.listdir(self.folder)]
        self.server = PageServer(page, lambda body: os.write(s.log.fileno(), body))
        self.browser_log = os.path.join(self.folder, "browser.log")
        # What Qt's scale factor is to a desktop program, the browser's is
        # to the page (a zoom, or a screen's device pixel ratio).
        self.scale = float(extra_env.get("QT_SCALE_FACTOR", 1))
        self.bus = SessionBus(s.runtime, s.tool_env)
        env = dict(s.tool_env, DBUS_SESSION_BUS_ADDRESS=self.bus.address)
        env.update({k: v for k, v in extra_env.items() if k != "QT_SCALE_FACTOR"})
        # A desktop with its accessibility on (GNOME_ACCESSIBILITY=1) has the
        # accessibility bus, which the browser hands its pages' trees to
        # (harness/atspi.py reads them): started on the browser's bus, which
        # starts nothing itself.
        if extra_env.get("GNOME_ACCESSIBILITY") == "1":
            self.accessibility_bus = subprocess.Popen(
                ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                env=dict(env, XDG_RUNTIME_DIR=s.runtime), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                preexec_fn=die_with_parent)
            s.wait_for(self._accessibility_bus_up, 10, "the accessibility bus")
        return env

    def _accessibility_bus_up(self):
        asked = subprocess.run(["dbus-send", "--bus=" + self.bus.address, "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True)
        return asked.returncode == 0

    def url(self):
        return self.server.url("index.html?records")

    def command(self, argv):
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.folder)
        if BROWSER == "firefox":
            preferences = dict(FIREFOX_PREFERENCES, **{"layout.css.devPixelsPerPx": "%g" % self.scale})
            with open(os.path.join(profile, "user.js"), "w") as f:
                for name, value in preferences.items():
                    f.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
            browser = ["firefox-esr", "--no-remote", "--new-instance", "--profile", profile, "--kiosk"]
        elif BROWSER == "epiphany":
            # GNOME Web keeps its settings in GSettings: a key file in the
            # profile stands for the desktop's, with a window the size of the
            # screen and no question about the default browser. Its web
            # process's sandbox cannot start as root.
            config = os.path.join(profile, "config")
            os.makedirs(os.path.join(config, "glib-2.0", "settings"))
            with open(os.path.join(config, "glib-2.0", "settings", "keyfile"), "w") as f:
                f.write(EPIPHANY_SETTINGS % self.s.screen)
            browser = ["env", "GSETTINGS_BACKEND=keyfile", "XDG_CONFIG_HOME=" + config,
                       "XDG_DATA_HOME=" + os.path.join(profile, "data"),
                       "XDG_CACHE_HOME=" + os.path.join(profile, "cache"),
                       "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1", "GDK_SCALE=%d" % self.scale,
                       "epiphany", "--private-instance", "--profile", profile]
        else:
            # No sandbox: the tests run as root in CI. SwiftShader gives
            # WebGL without a GPU.
            browser = ["chromium", "--user-data-dir=" + profile, "--no-sandbox", "--test-type", "--no-first-run",
                       "--no-default-browser-check", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-gpu",
                       "--enable-unsafe-swiftshader", "--password-store=basic",
                       "--force-device-scale-factor=%g" % self.scale,
                       # without a window manager, full screen is the size asked for
                       "--kiosk", "--window-position=0,0", "--window-size=%d,%d" % self.s.screen]
        # The browser's own output to a file of its own: the session's is the program's.
        return ["sh", "-c", 'exec "$@" >>"$0" 2>&1', self.browser_log] + browser + [self.url()], None

    def recorder(self, read_log):
        self.rec = WebRecords(read_log, self.s.title)
        return self.rec

    def wait_shown(self, since):
        s = self.s
        s.wait_for(lambda: self.rec.form, self.start_timeout, "the page to show the form")
        # The keyboard goes to the browser's window, as a window manager
        # gives it to a new window, not to whatever is under the pointer
        # (Firefox's window does not cover the screen). xdotool's --sync
        # would give up waiting for it after 15 s without a word.
        largest = max(viewable_children(s.root), key=lambda w: math.prod(geometry(w)[2:]))
        s.xdotool("windowfocus", largest.id)
        self.keyboard = largest.id
        s.wait_for(lambda: self._keyboard_window() == largest.id, 5, "the browser's window to take the keyboard")
        s.wait_record(since, "frame", 15, "the form's first paint", target=None)
        s.move_away()
        self.area = s.wait_for(self._settled_area, 15, "the form in the page")

    def _keyboard_window(self):
        return getattr(self.s.x.get_input_focus().focus, "id", None)

    def before_keys(self):
        # A key sent while another window has the keyboard never reaches the
        # page: say so, rather than judge the page by what it never got.
        holder = self._keyboard_window()
        if holder != self.keyboard:
            raise ScenarioFailure("the browser's window 0x%x has lost the keyboard to window %s: no key would "
                                  "reach the page" % (self.keyboard, "0x%x" % holder if holder else holder))

    def ended(self):
        status = self.rec.ended() if self.rec is not None else None
        if status is None and self.s.proc.poll() is not None:
            status = "the browser ended (status %s)" % self.s.proc.returncode
        if status is not None:
            self._end_browser()
        return status

    def _end_browser(self):
        if self.s.proc is not None and self.s.proc.poll() is None:
            try:
                os.killpg(self.s.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.s.proc.wait()

    def stop(self):
        self._end_browser()
        if self.accessibility_bus is not None:
            self.accessibility_bus.kill()
            self.accessibility_bus.wait()
        if self.bus is not None:
            self.bus.close()
        if self.server is not None:
            self.server.close()

    def keep(self, folder):
        if os.path.exists(self.browser_log):  # the browser's own output
            shutil.copy(self.browser_log, os.path.join(folder, self.s.name + "-browser.txt"))

    # -- windows
    def client_area(self):
        return self.area

    def _find_area(self):
        """The canvas is the block from the page's first pixel that is neither
        its white nor the black of the screen around the browser: the
        columns of that row that are neither (the canvas's top edge is the
        form's or Qt's background), and the rows below with a pixel in them
        that is neither (a status panel's bottom edge is white). A kiosk's
        page starts at the screen's top left; GNOME Web, which has no
        kiosk, shows its page below its header bar and right of its frame:
        where the page's white, which fills the window's lower right
        corner, ends upward and leftward."""
        img = self.s.screenshot("find-window", keep=False)
        w, h = img.size
        data = img.tobytes()
        blank = (bytes(PAGE_BACKGROUND), bytes(SCREEN_BACKGROUND))

        def pixel(x, y):
            return data[3 * (w * y + x):3 * (w * y + x) + 3]

        def run(marked, start=0):  # the first run of marked places from start: (start, length)
            start = next((i for i in range(start, len(marked)) if marked[i]), None)
            if start is None:
                return None
            end = next((i for i in range(start, len(marked)) if not marked[i]), len(marked))
            return start, end - start

        def drawn(y, x0, x1):
            return any(data[i:i + 3] not in blank for i in range(3 * (w * y + x0), 3 * (w * y + x1), 3))

        left = top = 0
        if BROWSER == "epiphany":
            white = bytes(PAGE_BACKGROUND)
            top = next((y + 1 for y in range(h - 1, -1, -1) if pixel(w - 2, y) != white), 0)
            left = next((x + 1 for x in range(w - 1, -1, -1) if pixel(x, h - 2) != white), 0)
        y = next((j for j in range(top, h) if drawn(j, left, w)), None)
        if y is None:
            return None
        cols = run([drawn(y, i, i + 1) for i in range(w)], left)
        rows = run([drawn(j, cols[0], cols[0] + cols[1]) for j in range(h)], y)
        return cols[0], rows[0], cols[1], rows[1]

    def _settled_area(self):
        """The form's client area on the screen: where the program put it in
        the canvas, from the canvas's top left, once the page shows a block
        that can be the canvas (before, it may show its loading message)
        and two looks agree."""
        canvas, form = self._find_area(), self.rec.form_area()
        if canvas is None or form is None or canvas != self._find_area():
            return None
        x, y, w, h = (round(self.scale * n) for n in form)  # in device pixels
        if canvas[2] < x + w or canvas[3] < y + h:
            return None
        return canvas[0] + x, canvas[1] + y, w, h

    def titles(self):
        self.rec.update()
        return list(self.rec.shown.values())

    def tooltip_near(self, cx, cy):
        return tooltip_in_picture(self.s, self.area[:2], cx, cy)

    def assert_no_error_box(self):
        self.rec.update()
        foreign = [t for t in self.rec.ever_shown if t not in ALLOWED_WINDOWS | {self.s.title}]
        check(not foreign, "windows shown besides the form and its tooltips: %r" % foreign)
        check(self.rec.ending is None, "the program has ended: %r" % (self.rec.ending,))

    def app_id(self):
        return None

    def resize(self, w, h):
        raise NotImplementedError("a page's window keeps its size")

    def close_window(self):
        raise NotImplementedError("a page is closed with its tab, and the program with it")
