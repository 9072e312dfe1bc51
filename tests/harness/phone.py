# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The page on a phone: the release's web zip, unpacked and served on
127.0.0.1 (harness/pageserver.py), opened in headless Chromium's phone
emulation (a phone's screen size, pixel ratio, touch screen and user agent,
portrait or landscape), driven through the DevTools protocol
(harness/cdp.py) the way a phone's touch screen and on-screen keyboard
drive a page: touch events, text inserted at once, an input method's
composition, keys.

Pictures are the phone's screen: the visual viewport in device pixels. A
point of the form (its client coordinates, which are the page's CSS pixels:
the canvas sits at the page's top left) maps to the screen through the
visual viewport's scale and offset and the device pixel ratio; touch events
take the page's CSS pixels. The program's own records (?records, as in
web.py) say which windows it shows and how it ended."""

import base64
import io
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import zipfile

from PIL import Image

from harness import ScenarioFailure, cleanup, keep_artifacts, model
from harness.cdp import Browser
from harness.displays import die_with_parent
from harness.pageserver import PageServer
from harness.session import MARKER
from harness.web import WebRecords

# Chromium's own device presets (DevTools), as a phone's browser describes
# itself: screen in CSS pixels, device pixels a CSS pixel, user agent,
# navigator.platform. Qt's web platform tells an iPhone from an Android
# phone by the platform.
PROFILES = {
    "pixel5": dict(width=393, height=851, ratio=2.75, platform="Linux armv8l",
                   agent="Mozilla/5.0 (Linux; Android 11; Pixel 5) AppleWebKit/537.36 (KHTML, like Gecko) "
                         "Chrome/156.0.0.0 Mobile Safari/537.36"),
    "iphone13": dict(width=390, height=844, ratio=3, platform="iPhone",
                     agent="Mozilla/5.0 (iPhone; CPU iPhone OS 15_0 like Mac OS X) AppleWebKit/605.1.15 "
                           "(KHTML, like Gecko) Version/15.0 Mobile/15E148 Safari/604.1"),
}
# And a desktop browser's window (Phone(profile="desktop")), for what the
# page is on every screen: no touch, Chromium's own user agent.
SCREENS = dict(PROFILES, desktop=dict(width=1024, height=768, ratio=1, mobile=False))
ORIENTATIONS = ("portrait", "landscape")

CHROMIUM = ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--enable-unsafe-swiftshader",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--remote-debugging-port=0"]
_LISTENING = re.compile(r"DevTools listening on (ws://\S+)")
START_TIMEOUT = 60


class Phone:
    """elipse's page on an emulated phone. start() opens it and returns once
    the form is painted; close() always ends the browser and the server,
    keeping the latest screenshots if the run failed. `folder` serves the
    page from a sub-folder of the site ("a/b/")."""

    def __init__(self, app, profile="pixel5", orientation="portrait", artifacts=None, name="phone",
                 folder=""):
        self.app, self.profile, self.orientation = app, SCREENS[profile], orientation
        self.artifacts, self.name, self.folder = artifacts, name, folder
        self.site = self.page_dir = self.server = self.proc = self.browser = self.page = None
        self.log = self.rec = self.marker = None
        self.shots = []

    # -- lifetime
    def start(self, query="?records"):
        self.site = tempfile.mkdtemp(prefix="elipse-phone-")
        unpacked = os.path.join(self.site, "unpacked")
        with zipfile.ZipFile(self.app) as z:
            z.extractall(unpacked)
        release, = os.listdir(unpacked)
        self.page_dir = os.path.join(self.site, "www", self.folder)
        os.makedirs(os.path.dirname(self.page_dir.rstrip("/")), exist_ok=True)
        shutil.move(os.path.join(unpacked, release), self.page_dir)
        self.log = tempfile.TemporaryFile()
        self.serve()
        profile = os.path.join(self.site, "profile")
        # What the browser starts carries the marker, and its temporary
        # files go in the site's folder, as in a session.
        self.marker = "%s=%s" % (MARKER, self.site)
        self.proc = subprocess.Popen(CHROMIUM + ["--user-data-dir=" + profile], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, env=dict(os.environ, **{MARKER: self.site,
                                                                                      "TMPDIR": self.site}),
                                     start_new_session=True, preexec_fn=die_with_parent)
        url = self._devtools_url()
        self.browser = Browser(url)
        self.page = self.browser.page()
        self._emulate()
        self.page.send("Page.enable")
        self.open(query)
        return self

    def serve(self):
        """Serves the site (again, after stop_serving: the same port)."""
        port = self.server.server_address[1] if self.server is not None else 0
        self.server = PageServer(os.path.join(self.site, "www"), lambda body: os.write(self.log.fileno(), body),
                                 port=port)

    def stop_serving(self):
        """The network is gone: nothing answers the page's requests."""
        self.server.close()

    def url(self, query=""):
        return self.server.url(self.folder + query)

    def open(self, query="?records"):
        """Opens the page (again: a new visit) and waits for the form's first
        paint, by its records where the page can send them, else by the
        page's own state."""
        self.rec = WebRecords(self._read_log, model.MAIN_TITLE)
        self.rec.update()
        since = self.rec.mark()
        self.page.send("Page.navigate", url=self.url(query))
        if "records" in query:
            self.wait_for(lambda: self.rec.form and [r for r in self.rec.records(since) if r.kind == "frame"],
                          START_TIMEOUT, "the page to paint the form")
        self.wait_for(lambda: self.page.evaluate("document.body && document.body.className") == "running",
                      START_TIMEOUT, "the page to run the program")
        self.settle_viewport()

    def close(self, failed=False):
        """Ends the browser and whatever carries the phone's marker, the
        server, and removes the site; each step is taken even when one
        before it failed or was cut short (cleanup.run_all)."""
        left = []
        steps = [self.keep_artifacts] if failed and self.artifacts else []
        if self.browser is not None:
            steps.append(self.browser.close)
        if self.proc is not None:
            steps.append(self._end_browser)
        if self.server is not None:
            steps.append(self.server.close)
        if self.proc is not None:
            steps.append(lambda: left.extend(cleanup.clear(self.marker, self.site, [self.proc.pid])))
        if self.site is not None:
            steps.append(lambda: shutil.rmtree(self.site, ignore_errors=True))
        cleanup.run_all(steps)
        if self.site is not None and os.path.exists(self.site):
            left.append("its site %s" % self.site)
        if left:
            raise RuntimeError("the phone could not end or remove: %s" % ", ".join(left))

    def _end_browser(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()

    def keep_artifacts(self):
        try:
            self.screenshot("at-failure")
        except Exception:
            pass
        keep_artifacts(self.artifacts, self.name, self.shots[-12:],
                       self._read_log(0) if self.log is not None else None)

    def _devtools_url(self):
        deadline = time.monotonic() + 30
        text = b""
        while time.monotonic() < deadline:
            line = self.proc.stderr.readline()
            if not line:
                break
            text += line
            m = _LISTENING.search(line.decode(errors="replace"))
            if m:
                # The rest of the browser's talk is not read: it goes nowhere.
                threading_drain(self.proc.stderr)
                return m.group(1)
        raise ScenarioFailure("Chromium did not open its DevTools port: %s" % text.decode(errors="replace")[-500:])

    def _emulate(self):
        p = self.profile
        w, h = p["width"], p["height"]
        orientation = {"type": "portraitPrimary", "angle": 0}
        if self.orientation == "landscape":
            w, h = h, w
            orientation = {"type": "landscapePrimary", "angle": 90}
        mobile = p.get("mobile", True)
        self.page.send("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=p["ratio"],
                       mobile=mobile, screenOrientation=orientation)
        if mobile:
            self.page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.page.send("Emulation.setUserAgentOverride", userAgent=p["agent"], platform=p["platform"])
        self.screen = (w, h)

    def _read_log(self, offset):
        chunks = []
        while True:
            chunk = os.pread(self.log.fileno(), 1 << 20, offset)
            if not chunk:
                return b"".join(chunks)
            chunks.append(chunk)
            offset += len(chunk)

    # -- waiting
    def wait_for(self, probe, timeout, what, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if self.rec is not None and self.rec.ended() is not None:
                raise ScenarioFailure("the program ended (%s) while waiting for: %s" % (self.rec.ended(), what))
            if time.monotonic() > deadline:
                raise ScenarioFailure("timed out after %.1f s waiting for: %s" % (timeout, what))
            time.sleep(interval)

    def settle_viewport(self):
        """The visual viewport once two looks agree (a zoom or a turn of the
        screen takes the browser a few frames)."""
        last = None
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            now = self.viewport()
            if now == last:
                return now
            last = now
            time.sleep(0.1)
        return last

    # -- the page's geometry
    def viewport(self):
        """The visual viewport: scale, offset (page CSS pixels), size, and the
        device pixel ratio."""
        return self.page.evaluate(
            "(() => { const v = visualViewport; return {scale: v.scale, left: v.offsetLeft + scrollX, "
            "top: v.offsetTop + scrollY, width: v.width, height: v.height, ratio: devicePixelRatio}; })()")

    def canvas(self):
        """The program's screen: its place and size on the page (CSS
        pixels), and the drawing buffer's size of the largest window's
        canvas, the form's (device pixels Qt draws). Qt keeps its windows
        in shadow roots inside the screen's element."""
        return self.page.evaluate(
            "(() => { const s = document.getElementById('screen'), r = s.getBoundingClientRect(), all = [];"
            " (function walk(n) { for (const e of n.querySelectorAll('*')) {"
            " if (e.tagName === 'CANVAS') all.push(e); if (e.shadowRoot) walk(e.shadowRoot); } })(s);"
            " const c = all.reduce((a, b) => b.width * b.height > a.width * a.height ? b : a);"
            " return {left: r.left + scrollX, top: r.top + scrollY, width: r.width, height: r.height,"
            " pixelWidth: c.width, pixelHeight: c.height}; })()")

    def to_screen(self, x, y, view=None):
        """A point of the form (client coordinates) in the screen's device pixels."""
        v = view or self.viewport()
        k = v["scale"] * v["ratio"]
        return round((x - v["left"]) * k), round((y - v["top"]) * k)

    def screen_rect(self, rect, view=None):
        """A rectangle of the form (x, y, w, h) on the screen, in device pixels."""
        x, y, w, h = rect
        x0, y0 = self.to_screen(x, y, view)
        x1, y1 = self.to_screen(x + w, y + h, view)
        return x0, y0, x1 - x0, y1 - y0

    # -- input, as a touch screen and an on-screen keyboard give it
    def touch(self, kind, points):
        self.page.send("Input.dispatchTouchEvent", type=kind,
                       touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def tap(self, x, y, hold=0.05):
        """A finger on a point of the form and off again."""
        self.touch("touchStart", [(x, y)])
        time.sleep(hold)
        self.touch("touchEnd", [])

    def drag(self, start, end, steps=12):
        """A finger put down at `start`, moved to `end` in steps, lifted."""
        (x0, y0), (x1, y1) = start, end
        self.touch("touchStart", [start])
        for i in range(1, steps + 1):
            time.sleep(0.02)
            self.touch("touchMove", [(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)])
        self.touch("touchEnd", [])

    def pinch(self, centre, spread, steps=20):
        """Two fingers put down either side of `centre` and moved `spread`
        pixels apart each, as a zoom in."""
        (x, y) = centre
        self.touch("touchStart", [(x - 20, y), (x + 20, y)])
        for i in range(1, steps + 1):
            time.sleep(0.016)
            d = 20 + spread * i / steps
            self.touch("touchMove", [(x - d, y), (x + d, y)])
        self.touch("touchEnd", [])

    def insert_text(self, text):
        """Text the keyboard puts in at once (a word, a suggestion, an emoji)."""
        self.page.send("Input.insertText", text=text)

    def compose(self, text):
        """The keyboard's input method composing `text` (not yet committed)."""
        self.page.send("Input.imeSetComposition", text=text, selectionStart=len(text), selectionEnd=len(text))

    def key(self, key, code=None, text=None, virtual=0):
        """A key pressed and released, as a hardware or on-screen key sends it."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code or key,
                "windowsVirtualKeyCode": virtual, "nativeVirtualKeyCode": virtual}
        if text:
            down["text"] = text
        self.page.send("Input.dispatchKeyEvent", **down)
        self.page.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code or key,
                       windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)

    def type_keys(self, text):
        """Each character as a key of its own."""
        for ch in text:
            self.key(ch, code="", text=ch, virtual=ord(ch.upper()) if ch.isascii() and ch.isalnum() else 0)

    # -- pictures
    def screenshot(self, label="shot"):
        data = self.page.send("Page.captureScreenshot", format="png")["data"]
        image = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
        self.shots.append((label, image))
        del self.shots[:-12]
        return image

    def pixel(self, img, point, view=None):
        """The screen's colour at a point of the form."""
        return img.getpixel(self.to_screen(*point, view))

    def crop(self, img, rect, view=None):
        x, y, w, h = self.screen_rect(rect, view)
        return img.crop((x, y, x + w, y + h))

    def running(self):
        self.rec.update()
        return self.rec.ending is None and self.page.evaluate("document.body.className") == "running"


def threading_drain(stream):
    """Reads a stream to its end in the background, so that its writer never
    blocks on a full pipe."""
    import threading
    threading.Thread(target=lambda: [None for _ in iter(lambda: stream.read(65536), b"")], daemon=True).start()
