# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""elipse on a private display, driven and observed from outside.

A session always runs a private Xvfb (harness/displays.py): input goes
through xdotool on it, pictures are its screen read with python-xlib into
Pillow images, and the X server's records (harness/records.py) say when
things happened. What differs by platform is the back-end's
(harness/platforms.py lists them): how the program is started and in what
environment, where its window is, which windows it shows, how the system
asks it to end. Scenarios talk to the session, and to the back-end only for
what it declares about its platform (`s.backend.places_window`, ...).

When the program did something (received an input, drew, showed or hid a
tooltip) comes from records stamped by the X server's clock or its own,
never from when a screenshot arrived: screenshots only show what is on the
screen. A "frame" is always a record of the program drawing its window.
"""

import collections
import os
import shutil
import signal
import subprocess
import tempfile
import time

from PIL import Image
from Xlib import X, display as xdisplay

from harness import ScenarioFailure, cleanup, keep_artifacts, model, platforms
from harness.displays import Xvfb, die_with_parent
from harness.records import Record, XRecords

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

# The environment variable that marks every process of a session; its value
# is the session's runtime folder.
MARKER = "ELIPSE_TEST_SESSION"

# What the program answers by drawing, as a rule: after the last of these
# that it received, its window shows what it was sent.
STIMULI = {"press", "release", "key", "configure"}
# The records' kinds of the input that xdotool's commands send.
SENDS = {"click": ("press", "release"), "mousedown": ("press",), "mouseup": ("release",),
         "key": ("key",), "keydown": ("key",)}
ANY = object()  # records(target=ANY): whatever the target; None is the main window


def crop(img, rect):
    x, y, w, h = rect
    return img.crop((x, y, x + w, y + h))


def colours(img, rect):
    """The set of colours in a rectangle (x, y, w, h)."""
    return set(c for _, c in crop(img, rect).getcolors(rect[2] * rect[3] + 1))


def save_png(img, path):
    """Writes the picture, leaving an identical file untouched."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    if os.path.exists(path):
        with Image.open(path) as old:
            if old.size == img.size and old.convert("RGB").tobytes() == img.tobytes():
                return
    img.save(path)


class Session:
    """A private display with elipse on it. start() launches; close() always
    ends the program and the servers and keeps the latest screenshots if the
    run failed."""

    def __init__(self, app, platform="x11", artifacts=None, name="session", screen=SCREEN, env=None,
                 args=(), title=model.MAIN_TITLE, prepare=None):
        self.app, self.platform, self.artifacts, self.name = app, platform, artifacts, name
        self.screen = screen
        self.extra_env = dict(env or {})
        self.args, self.title = list(args), title  # the program's arguments, the title of its first window
        self.prepare = prepare  # called with the session before the program starts
        self.backend = platforms.BACKENDS[platform](self)
        self.xvfb = self.x = self.root = self.proc = self.log = self.runtime = self.marker = None
        self.xrecords = None  # the X server's records
        self.recorder = None  # the program's records: the X server's, or the back-end's
        self.action_mark = None  # the records' length before the first input since the last drawn()
        self.sent = collections.Counter()  # the input sent since then, by the records' kinds
        self.shots = collections.deque(maxlen=12)  # the latest, kept if the run fails
        self.exit_status = None
        self.launched = []  # the program's process ids, one a launch

    # -- lifetime
    def start(self):
        self.backend.check_tools()
        self.xvfb = Xvfb(self.screen)
        self.x = xdisplay.Display(self.xvfb.name)
        self.root = self.x.screen().root
        self.runtime = tempfile.mkdtemp(prefix="elipse-rt-")
        os.chmod(self.runtime, 0o700)
        # Everything the session starts, and all that comes of it, carries
        # the marker: close() ends what still does. Its temporary files go
        # in the runtime folder, which goes with the session (a killed
        # browser leaves its own there).
        self.marker = "%s=%s" % (MARKER, self.runtime)
        self.base_env = {k: v for k, v in os.environ.items()
                         if k not in ("XAUTHORITY", "WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM", MARKER)}
        self.base_env.update({MARKER: self.runtime, "TMPDIR": self.runtime})
        self.tool_env = dict(self.base_env, DISPLAY=self.xvfb.name, XDG_RUNTIME_DIR=self.runtime)
        self.xrecords = XRecords(self.xvfb.name).start()
        self.recorder = self.xrecords
        self.env = self.backend.start(self.extra_env)
        if self.prepare is not None:
            self.prepare(self)
        self.launch()
        return self

    def launch(self):
        """Starts the program and returns once its first paint is complete
        and on the screen."""
        self.log = tempfile.TemporaryFile()
        self.recorder = self.backend.recorder(self._read_log)
        since = self.action_mark = self.mark()
        self.sent.clear()
        command, stdin = self.backend.command([self.app] + self.args)
        self.proc = subprocess.Popen(command, env=self.env, stdin=stdin, stdout=self.log, stderr=self.log,
                                     start_new_session=True, preexec_fn=die_with_parent)
        self.launched.append(self.proc.pid)  # the id of its session too
        if stdin is not None:
            os.close(stdin)
        self.backend.wait_shown(since)

    def close(self, failed=False):
        """Ends the program, with its process group, the back-end's servers
        and then whatever else carries the session's marker, takes the mounts
        under the runtime folder off and removes it; raises if something of
        the session is left. Each step is taken even when one before it
        failed or was cut short (cleanup.run_all)."""
        left = []
        steps = [self.keep_artifacts] if failed and self.artifacts and self.x is not None else []
        steps += [self._end_program, self.backend.stop]
        if self.marker is not None:
            steps.append(lambda: left.extend(cleanup.clear(self.marker, self.runtime, self.launched)))
        steps += [server.close for server in (self.xrecords, self.x, self.xvfb) if server is not None]
        steps.append(lambda: left.extend(self._remove_runtime()))
        cleanup.run_all(steps)
        if left:
            raise RuntimeError("the session could not end or remove: %s" % ", ".join(left))

    def _end_program(self):
        if self.proc is not None and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)  # started as a group of its own
            except ProcessLookupError:
                pass
            self.proc.wait()

    def _remove_runtime(self):
        if self.runtime is None:
            return []
        shutil.rmtree(self.runtime, ignore_errors=True)
        return ["its runtime folder %s" % self.runtime] if os.path.exists(self.runtime) else []

    def keep_artifacts(self):
        try:
            self.screenshot("at-failure")
        except Exception:
            pass
        # the program's output: under Wayland, its protocol log
        output = self.output().encode() if self.log is not None else None
        keep_artifacts(self.artifacts, self.name, self.shots, output)
        self.backend.keep(self.artifacts)

    # -- waiting
    def alive(self):
        return self.backend.ended() is None

    def wait_for(self, probe, timeout, what, interval=0.02):
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if self.proc is not None and self.backend.ended() is not None:
                raise ScenarioFailure("program ended (status %s) while waiting for: %s"
                                      % (self.backend.ended(), what))
            if time.monotonic() > deadline:
                raise ScenarioFailure("timed out after %.1f s waiting for: %s" % (timeout, what))
            time.sleep(interval)

    # -- what the program did, by the clock of the X server or its own
    def mark(self):
        """A place in the program's records: what it does from now on comes
        after it."""
        return self.recorder.mark()

    def records(self, since=0, kinds=None, target=ANY):
        """The program's records (harness/records.py) after a mark or after
        a record, of the given kinds, for the given target (None: the main
        window)."""
        if isinstance(since, Record):
            since = since.n + 1
        if isinstance(kinds, str):
            kinds = {kinds}
        return [r for r in self.recorder.records(since, self.backend.form_id())
                if (kinds is None or r.kind in kinds) and (target is ANY or r.target == target)]

    def wait_record(self, since, kinds, timeout, what, target=ANY):
        """The first record of one of the kinds after `since`, once it is there."""
        return self.wait_for(lambda: next(iter(self.records(since, kinds, target)), None),
                             timeout, what, interval=0.01)

    def drawn(self, timeout=3):
        """Waits until the program has drawn its window after the last
        press, release, key press or change of size it received since the
        previous call or since launch, where input is queued on its way
        (`backend.queues_input`) once all that was sent has arrived: what it
        was sent is then in its window, or on its way under Wayland. Returns
        that frame's record, or None if none came (what was sent changed
        nothing)."""
        since, self.action_mark = self.action_mark, None
        sent, self.sent = self.sent, collections.Counter()
        if since is None:  # nothing sent since
            return None
        if self.backend.queues_input and sent:
            # What the display server has is not yet the program's: wait
            # until all of it has arrived, or a frame after what has may
            # show the window from before the rest.
            self.wait_for(lambda: all(len(self.records(since, kind)) >= n for kind, n in sent.items()), timeout,
                          "the program to receive the input sent (%s)"
                          % ", ".join("%d %s" % (n, kind) for kind, n in sorted(sent.items())))
        return self.drawn_after(lambda: self.records(since), timeout)

    def drawn_after(self, records, timeout, stimuli=STIMULI):
        """The first frame in `records()` after the last stimulus in them."""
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

    # -- pictures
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

    def client_area(self):
        """(x, y, w, h) of the form's client area on the screen."""
        return self.backend.client_area()

    def client_size(self):
        return self.client_area()[2:]

    def client_origin(self):
        return self.client_area()[:2]

    def client_shot(self, label="client"):
        """Screenshot of the main window's client area."""
        x, y, w, h = self.client_area()
        image = self.grab((x, y, min(w, self.screen[0] - x), min(h, self.screen[1] - y)))
        self.shots.append((label, image))
        return image

    # -- windows
    def titles(self):
        """The titles of the program's top-level windows (harness back-ends)."""
        return self.backend.titles()

    def tooltip_near(self, cx, cy):
        """The screen rectangle of a tooltip shown near client point (cx, cy), or None."""
        return self.backend.tooltip_near(cx, cy)

    def assert_no_error_box(self):
        """No error box now, and no window but the form and the tooltip
        was ever shown."""
        self.backend.assert_no_error_box()

    def app_id(self):
        return self.backend.app_id()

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
        self.sent.update(kind for a in args if a in SENDS for kind in SENDS[a])
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.tool_env,
                           input=script.encode() if script is not None else None,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if r.returncode != 0:
            state = ("running" if self.alive() else "ended with status %s" % self.backend.ended())
            raise ScenarioFailure("xdotool %s failed (the program %s): %s"
                                  % (args[0], state, r.stderr.decode(errors="replace").strip()[-300:]))

    def move(self, cx, cy):
        """Moves the pointer to client coordinates."""
        ox, oy = self.client_origin()
        self.xdotool("mousemove", ox + cx, oy + cy)

    def move_away(self):
        """Moves the pointer off the window, once the platform shows it off."""
        self.backend.move_away(lambda: self.xdotool("mousemove", self.screen[0] - 20, self.screen[1] - 20))

    def click(self, cx, cy):
        ox, oy = self.client_origin()
        self.xdotool("mousemove", ox + cx, oy + cy, "click", 1)

    def key(self, *keys):
        self.backend.before_keys()
        self.xdotool("key", "--clearmodifiers", *keys)

    def resize(self, w, h):
        """Gives the client area the size w x h, as the platform's user does."""
        self.backend.resize(w, h)

    # -- ending
    def close_window(self):
        """What a user does to close the window (back-end's close_how)."""
        self.backend.close_window()

    def terminate(self):
        """What the system sends to end the program (back-end)."""
        self.backend.terminate()

    def interrupt(self):
        """Ctrl+C where the program was started (back-end)."""
        self.backend.interrupt()

    def wait_exit(self, timeout=10, request="the quit request"):
        deadline = time.monotonic() + timeout
        while self.backend.ended() is None:
            if time.monotonic() > deadline:
                raise ScenarioFailure("program still running %d s after %s" % (timeout, request))
            time.sleep(0.02)
        self.exit_status = self.backend.ended()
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


def click_button(s, scale=1):
    """A click on the button (client coordinates in device pixels at a
    scale factor), the pointer then off the window."""
    x, y = model.centre(model.BUTTON)
    s.click(scale * x, scale * y)
    s.move_away()


def wait_first_circle(s, label="click", scale=1):
    """Waits until the client area shows the first circle's fill at its
    centre (device pixels at a scale factor); returns that picture."""
    c = model.first_circle()
    at = (scale * c.centre[0], scale * c.centre[1])
    return s.wait_for(lambda: (lambda img: img if img.getpixel(at) == c.fill else None)(s.client_shot(label)),
                      5, "the first circle's fill %r at %r" % (c.fill, at))


def click_draws_first_circle(s):
    click_button(s)
    return wait_first_circle(s)
