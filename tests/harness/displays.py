# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The display servers a session runs, each started here and ready when it
says so: Xvfb reports its display on -displayfd; weston is ready once its
socket exists and its output window on the Xvfb shows its background."""

import ctypes
import os
import select
import signal
import subprocess
import tempfile
import time

from Xlib import X, error as xerror

from harness import ScenarioFailure

_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    """In the child before exec: be killed when the test process dies, even
    by SIGKILL from a test runner's timeout."""
    _libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def quiet(call, default=None):
    """An X request on a window that may be gone meanwhile."""
    try:
        return call()
    except (xerror.BadWindow, xerror.BadDrawable, xerror.BadMatch):
        return default


def geometry(window):
    """(x, y, width, height) of an X window, in its parent."""
    g = window.get_geometry()
    return g.x, g.y, g.width, g.height


def viewable_children(root):
    for w in quiet(lambda: root.query_tree().children, []):
        attrs = quiet(w.get_attributes)
        if attrs is not None and attrs.map_state == X.IsViewable:
            yield w


class Xvfb:
    """A private Xvfb of the given size; `name` is its display."""

    def __init__(self, size):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=die_with_parent)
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


class Weston:
    """weston nested in an Xvfb (its x11 backend), one output the size of
    the screen, a plain background and no animations, its socket in the
    runtime folder of `env`."""

    SOCKET = "elipse-test"
    BACKGROUND = (32, 64, 96)

    def __init__(self, x, screen, env):
        runtime = env["XDG_RUNTIME_DIR"]
        config = os.path.join(runtime, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xff%02x%02x%02x\n"
                    "panel-position=none\nlocking=false\nanimation=none\nclose-animation=none\n"
                    "startup-animation=none\nfocus-animation=none\n"
                    # no on-screen keyboard over the output when the edit takes the focus
                    "[input-method]\npath=\n" % self.BACKGROUND)
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--config=" + config, "--socket=" + self.SOCKET,
             "--width=%d" % screen[0], "--height=%d" % screen[1], "--idle-time=0"],
            env=env, stdout=self.log, stderr=self.log, start_new_session=True, preexec_fn=die_with_parent)
        self.x, self.screen = x, screen
        self.socket = os.path.join(runtime, self.SOCKET)
        self.output_window = None   # weston's window on the Xvfb, once ready

    def ready(self):
        """The output window once weston listens and shows its background."""
        if self.proc.poll() is not None:
            self.log.seek(0)
            raise ScenarioFailure("weston ended with status %s:\n%s" % (
                self.proc.returncode, self.log.read().decode(errors="replace")[-2000:]))
        if not os.path.exists(self.socket):
            return None
        root = self.x.screen().root
        for w in viewable_children(root):
            pixel = root.get_image(self.screen[0] // 2, 2, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
            order = slice(2, None, -1) if self.x.display.info.image_byte_order == X.LSBFirst else slice(1, 4)
            if tuple(pixel[order]) == self.BACKGROUND:
                self.output_window = w
                return w
        return None

    def close(self):
        self.proc.kill()
        self.proc.wait()
