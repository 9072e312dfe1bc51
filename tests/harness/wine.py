# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Windows: elipse.exe under Wine, in a Wine prefix of the session's own
(a copy of a template that wineboot made), on Qt's windows platform. Its
windows are X windows that Wine makes on the session's Xvfb, so the X11
back-end's ways of seeing them hold, for the windows of the program's
class; Wine's own are left out."""

import os
import pty
import re
import shutil
import subprocess
import tempfile

from harness import check
from harness.x11 import X11

# A Wine prefix made by wineboot, which each session copies.
WINE_TEMPLATE = "ELIPSE_WINE_TEMPLATE"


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


class Wine(X11):
    platform = "windows"
    tools = X11.tools + ("wine", "wineserver")
    program_suffix = ".exe"
    start_timeout = 60           # Wine starts slower than the program does natively
    places_window = False        # Wine places the client area below a title bar it does not draw
    icon_sizes = (16, 32)        # Windows takes the window's large and small icon; Wine passes those on
    icon_follows_first_paint = False  # Wine sets it, by its own timing: no sign of the first paint
    grip_margin = 3              # Windows' own style draws the size grip 3 px in
    close_how = "WM_DELETE_WINDOW (Wine makes it WM_CLOSE)"
    app_id_from = None           # no launcher entry ties to the window
    linux_desktop = False

    def __init__(self, session):
        super().__init__(session)
        self.prefix = None     # the session's Wine prefix
        self.terminal = None   # the console's terminal (pty master)

    def check_tools(self):
        super().check_tools()
        if not os.path.isfile(os.path.join(os.environ.get(WINE_TEMPLATE, ""), "system.reg")):
            raise RuntimeError("%s must name a Wine prefix made by wineboot (scripts/test-windows.sh makes one)"
                               % WINE_TEMPLATE)

    def program_class(self):
        """The class of the program's X windows, its file name as Wine gives
        it (a Windows path, or a Linux one)."""
        return re.split(r"[\\/]", self.s.app)[-1].lower()

    def start(self, extra_env):
        super().start({})
        self.prefix = wine_prefix()
        # No debugging channels, no offer to install Mono or Gecko, and no
        # launcher entries on this machine for what gets installed.
        env = dict(self.s.tool_env, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                   QT_QPA_PLATFORM="windows")
        env.update(extra_env)
        # Wine keeps Linux's QT_ variables from Windows programs and passes
        # WINEQT_ ones on as QT_.
        return {("WINE" + k if k.startswith("QT_") else k): v for k, v in env.items()}

    def command(self, argv):
        # With a terminal as its input Wine gives the program a console,
        # whose Ctrl+C it delivers on SIGINT (interrupt()).
        if self.terminal is not None:
            os.close(self.terminal)
        self.terminal, console = pty.openpty()
        return ["wine"] + argv, console

    def stop(self):
        if self.terminal is not None:
            os.close(self.terminal)
            self.terminal = None
        if self.prefix is not None:  # every process Wine started in the prefix
            for how in ("--kill", "--wait"):
                subprocess.run(["wineserver", how], env=dict(self.s.tool_env, WINEPREFIX=self.prefix),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        super().stop()
        if self.prefix is not None:
            shutil.rmtree(os.path.dirname(self.prefix), ignore_errors=True)

    def terminate(self):
        """The end of the Windows session (WM_QUERYENDSESSION, WM_ENDSESSION
        to every top-level window), here from wineboot."""
        subprocess.run(["wine", "wineboot", "--end-session"], env=self.s.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # -- for the release's tests
    def wine(self, *args, timeout=120):
        """Runs a program under Wine in the session's prefix, on its display,
        to its end; returns its status and output."""
        r = subprocess.run(["wine"] + [str(a) for a in args], env=self.s.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        return r.returncode, r.stdout.decode(errors="replace").replace("\r\n", "\n")

    def windows_path(self, path):
        """Where the prefix's drive C: holds a Windows path."""
        check(path[1:3] == ":\\" and path[0].upper() == "C", "not a path on C: %r" % path)
        return os.path.join(self.prefix, "drive_c", *path[3:].split("\\"))
