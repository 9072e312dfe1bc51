"""Runs elipse on a private Xvfb and observes it from outside.

Input goes through xdotool only. Observation: root-window screenshots
(ImageMagick's import), the process's exit status and /proc, and a tiny
X11 protocol client (standard library only) that lists the mapped
top-level windows with their WM_NAME and sends WM_DELETE_WINDOW.
"""

import collections
import ctypes
import glob
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SCREEN_W, SCREEN_H = 1280, 800
MAIN_TITLE = "Form1"
ERROR_BOX_TITLE = "elipse"
# The only top-level windows the program may ever map: its form and the
# tooltip with the button's or the list's short hint.
ALLOWED_WINDOWS = {MAIN_TITLE, "crtanje elipsi ", "prepisi "}


class ScenarioFailure(AssertionError):
    pass


_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    """In the child before exec: be killed when the test process dies, even
    by SIGKILL from a test runner's timeout."""
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def install_deadline(seconds):
    """Turns SIGTERM and running past `seconds` into exceptions, so that the
    sessions' clean-up (screenshots, ending the program and the server)
    always runs."""
    def expired(signum, frame):
        raise ScenarioFailure("still running after %d s" % seconds)

    def terminated(signum, frame):
        raise SystemExit("terminated")

    signal.signal(signal.SIGALRM, expired)
    signal.signal(signal.SIGTERM, terminated)
    signal.alarm(seconds)


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


# ---------------------------------------------------------------- pictures

class Image:
    """An RGB picture; pixel(x, y) -> (r, g, b)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        rows = [self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def colours(self, x, y, w, h):
        """The set of colours in a rectangle."""
        return {self.pixel(i, j) for j in range(y, y + h) for i in range(x, x + w)}

    def write_png(self, path):
        raw = b"".join(b"\0" + self.data[r * self.width * 3:(r + 1) * self.width * 3]
                       for r in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != png:
            with open(path, "wb") as f:
                f.write(png)


def parse_ppm(blob):
    # P6 <w> <h> <max>\n<data>; no comments from import.
    fields, pos = [], 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not blob[pos:pos + 1].isspace():
            pos += 1
        fields.append(blob[start:pos])
    check(fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format")
    w, h = int(fields[1]), int(fields[2])
    data = blob[pos + 1:pos + 1 + w * h * 3]
    check(len(data) == w * h * 3, "short screenshot")
    return Image(w, h, data)


# ------------------------------------------------------------ X11 protocol

class XConnection:
    """Just enough of the X11 protocol to list windows and send a client
    message. Synchronous: every call waits for its reply."""

    def __init__(self, display_number):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X%d" % display_number)
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        extra = self._read(struct.unpack_from("<H", head, 6)[0] * 4)
        check(head[0] == 1, "X connection refused: %r" % extra)
        vendor_len, = struct.unpack_from("<H", extra, 16)
        formats = extra[21]
        screen = 32 + (vendor_len + 3) // 4 * 4 + 8 * formats
        self.root, = struct.unpack_from("<I", extra, screen)
        self.seq = 0
        self.atoms = {}
        self.events = []  # events that came in while waiting for a reply

    def close(self):
        self.sock.close()

    def _read(self, n):
        out = b""
        while len(out) < n:
            part = self.sock.recv(n - len(out))
            if not part:
                raise ConnectionError("X server closed the connection")
            out += part
        return out

    def _request(self, data, reply=True):
        self.sock.sendall(data)
        self.seq = (self.seq + 1) & 0xFFFF
        if not reply:
            return None
        while True:
            head = self._read(32)
            if head[0] == 1:
                body = self._read(struct.unpack_from("<I", head, 4)[0] * 4)
                if struct.unpack_from("<H", head, 2)[0] == self.seq:
                    return head + body
            elif head[0] == 0:
                if struct.unpack_from("<H", head, 2)[0] == self.seq:
                    return None  # e.g. the window went away meanwhile
            else:
                self.events.append(head)

    def atom(self, name):
        if name not in self.atoms:
            raw = name.encode()
            pad = (4 - len(raw) % 4) % 4
            r = self._request(struct.pack("<BBHHxx", 16, 0, 2 + (len(raw) + pad) // 4, len(raw))
                              + raw + b"\0" * pad)
            self.atoms[name] = struct.unpack_from("<I", r, 8)[0]
        return self.atoms[name]

    def children(self, window):
        r = self._request(struct.pack("<BxHI", 15, 2, window))
        if r is None:
            return []
        n = struct.unpack_from("<H", r, 16)[0]
        return list(struct.unpack_from("<%dI" % n, r, 32))

    def viewable(self, window):
        r = self._request(struct.pack("<BxHI", 3, 2, window))
        return r is not None and r[26] == 2

    def geometry(self, window):
        """(x, y, w, h) relative to the parent, or None."""
        r = self._request(struct.pack("<BxHI", 14, 2, window))
        return None if r is None else struct.unpack_from("<hhHH", r, 12)

    def wm_name(self, window):
        r = self._request(struct.pack("<BBHIIIII", 20, 0, 6, window, 39, 0, 0, 1024))  # WM_NAME
        if r is None or r[1] != 8:
            return None
        n = struct.unpack_from("<I", r, 16)[0]
        return r[32:32 + n].decode("latin-1")

    def icon_sizes(self, window):
        """[(width, height)] of the images in the window's _NET_WM_ICON."""
        r = self._request(struct.pack("<BBHIIIII", 20, 0, 6, window, self.atom("_NET_WM_ICON"), 6, 0, 1 << 20))
        if r is None or r[1] != 32:
            return []
        words = struct.unpack_from("<%dI" % struct.unpack_from("<I", r, 16)[0], r, 32)
        sizes, at = [], 0
        while at + 2 <= len(words):
            w, h = words[at], words[at + 1]
            sizes.append((w, h))
            at += 2 + w * h
        return sizes if at == len(words) else sizes + [("truncated", at, len(words))]

    def mapped_toplevels(self):
        """[(window, WM_NAME, (x, y, w, h))] of the viewable top-level windows."""
        out = []
        for w in self.children(self.root):
            if self.viewable(w):
                out.append((w, self.wm_name(w), self.geometry(w)))
        return out

    def watch_maps(self):
        """Asks for a MapNotify event whenever a top-level window is mapped."""
        self._request(struct.pack("<BxHIII", 2, 4, self.root, 0x800, 0x80000), reply=False)  # SubstructureNotify
        self._request(struct.pack("<BxH", 43, 1))

    def next_map(self, timeout):
        """The next top-level window mapped, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            while self.events:
                event = self.events.pop(0)
                if event[0] & 0x7F == 19:  # MapNotify
                    return struct.unpack_from("<I", event, 8)[0]
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                return None
            self.events.append(self._read(32))

    def send_delete_window(self, window):
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        self._request(struct.pack("<BBHII", 25, 0, 11, window, 0) + event, reply=False)
        self._request(struct.pack("<BxH", 43, 1))  # GetInputFocus: a round trip


class MapWatcher(threading.Thread):
    """Hears of every top-level window mapped (MapNotify on the root, on a
    connection of its own) and notes the names; a window not in
    ALLOWED_WINDOWS goes to `foreign`."""

    def __init__(self, display_number):
        super().__init__(daemon=True)
        self.x = XConnection(display_number)
        self.x.watch_maps()
        self.stop = threading.Event()
        self.names = []
        self.foreign = []

    def run(self):
        while not self.stop.is_set():
            window = self.x.next_map(0.1)
            if window is None:
                continue
            name = self.x.wm_name(window)
            self.names.append(name)
            if name not in ALLOWED_WINDOWS:
                self.foreign.append((window, name, self.x.geometry(window)))
        self.x.close()


# ------------------------------------------------------------- the session

class Session:
    """A private Xvfb with elipse on it. Use as a context manager: the
    program and the server are always ended on the way out."""

    def __init__(self, app, artifacts=None, name="session"):
        self.app, self.artifacts, self.name = app, artifacts, name
        self.xvfb = self.proc = self.x = self.watcher = None
        self.shots = collections.deque(maxlen=12)  # the latest, kept if the run fails
        self.exit_status = None

    # -- lifetime
    def __enter__(self):
        try:
            self._start_xvfb()
            self.x = XConnection(self.display_number)
            self.watcher = MapWatcher(self.display_number)
            self.watcher.start()
            self.launch()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None and self.artifacts:
            self.keep_artifacts()
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.watcher is not None:
            self.watcher.stop.set()
            self.watcher.join()
        if self.x is not None:
            self.x.close()
        if self.xvfb is not None:
            self.xvfb.kill()
            self.xvfb.wait()
        return False

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=_die_with_parent)
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + 20
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            part = os.read(read_end, 64) if ready else b""
            if not part:
                os.close(read_end)
                raise ScenarioFailure("Xvfb did not report its display")
            text += part
        os.close(read_end)
        self.display_number = int(text)
        self.env = {k: v for k, v in os.environ.items() if k not in ("XAUTHORITY", "WAYLAND_DISPLAY")}
        self.env.update(DISPLAY=":%d" % self.display_number, QT_QPA_PLATFORM="xcb")
        self.env.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp(prefix="elipse-rt-"))

    def launch(self):
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([self.app], env=self.env, stdout=self.log, stderr=self.log,
                                     start_new_session=True, preexec_fn=_die_with_parent)
        self.window = self.wait_for(lambda: self.toplevel(MAIN_TITLE), 15, "main window mapped")
        time.sleep(0.4)  # first paint and flush

    def keep_artifacts(self):
        try:
            self.screenshot("at-failure")
        except Exception:
            pass
        os.makedirs(self.artifacts, exist_ok=True)
        for old in glob.glob(os.path.join(self.artifacts, self.name + "-*.png")):
            os.remove(old)
        for i, (label, image) in enumerate(self.shots):
            image.write_png(os.path.join(self.artifacts, "%s-%02d-%s.png" % (self.name, i, label)))
        print("screenshots of the failed run: %s/%s-*.png" % (self.artifacts, self.name), flush=True)

    # -- observation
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
        return self.x.mapped_toplevels()

    def toplevel(self, title):
        for w, name, _ in self.toplevels():
            if name == title:
                return w
        return None

    def assert_no_error_box(self):
        """No error box now, and no window but the form and the tooltip
        was ever mapped."""
        names = [name for _, name, _ in self.toplevels()]
        check(ERROR_BOX_TITLE not in names, "an error box is showing (windows: %r)" % names)
        check(not self.watcher.foreign, "unexpected window(s) mapped: %r" % self.watcher.foreign[:5])

    def screenshot(self, label="shot"):
        blob = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        image = parse_ppm(blob)
        self.shots.append((label, image))
        return image

    def client_origin(self):
        return self.x.geometry(self.window)[:2]

    def client_shot(self, label="client"):
        """Screenshot of the main window's client area."""
        x, y, w, h = self.x.geometry(self.window)
        image = self.screenshot(label)
        return image.crop(x, y, min(w, SCREEN_W - x), min(h, SCREEN_H - y))

    def rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return None

    # -- input, all through xdotool
    def xdotool(self, *args, script=None):
        r = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env,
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
        self.xdotool("mousemove", SCREEN_W - 20, SCREEN_H - 20)

    def click(self, cx, cy):
        ox, oy = self.client_origin()
        self.xdotool("mousemove", ox + cx, oy + cy, "click", 1)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def resize(self, w, h):
        self.xdotool("windowsize", self.window, w, h)

    # -- ending
    def wait_exit(self, timeout=10, request="the quit request"):
        try:
            self.exit_status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure("program still running %d s after %s" % (timeout, request))
        return self.exit_status

    def output(self):
        """What the program wrote to stdout and stderr so far."""
        self.log.seek(0)
        return self.log.read().decode(errors="replace")


def default_artifacts():
    return os.path.join(os.getcwd(), "artifacts")


def require_tools():
    missing = [t for t in ("Xvfb", "xdotool", "import") if shutil.which(t) is None]
    if missing:
        sys.exit("missing tools: %s (run scripts/setup.sh)" % " ".join(missing))

