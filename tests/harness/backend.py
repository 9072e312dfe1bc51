# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""What a platform's back-end does for a session (harness/session.py), and
what it declares for the scenarios. One back-end a platform, each in a file
of its own, listed in harness/platforms.py; the defaults here are those of
a native Linux program."""

import shutil
import signal


class Backend:
    platform = None              # its name in harness/platforms.py and in test ids
    tools = ("Xvfb", "xdotool")  # programs it needs on the machine
    program_suffix = ""          # the kind of program it runs ("": a native one)
    start_timeout = 15           # seconds from start to the first paint

    # Declared for the scenarios, which ask these instead of the platform:
    places_window = False        # the client area at the layout's Left, Top
    icon_sizes = None            # the icon sizes the window system gets; None: not to be seen
    names_popups = False         # a tooltip is a window named by its text
    grip_margin = 0              # columns between the size grip and the window's right edge
    resize_paints_on_the_way = False  # a resize paints at sizes between the old and the new
    close_how = None             # what close_window() does, in words
    app_id_from = None           # what in a launcher entry the window's id must match
    linux_desktop = False        # the Linux desktops' services (AT-SPI) are there
    resizable = True             # the user can give the window another size
    # Input reaches the program through another program's queue (a
    # browser's) after the display server had it: the records show it only
    # once it has arrived.
    queues_input = False
    # The ways a user or the system ends the program here (scenarios' QUITS).
    ends_by = ("close", "ctrl+q", "terminate", "interrupt")

    def __init__(self, session):
        self.s = session

    # -- lifetime
    def check_tools(self):
        missing = [t for t in self.tools if shutil.which(t) is None]
        if missing:
            raise RuntimeError("missing tools: %s (run scripts/setup.sh, for windows scripts/test-windows.sh)"
                               % " ".join(missing))

    def start(self, extra_env):
        """Starts what the platform needs beside the Xvfb; returns the
        program's environment, `extra_env` applied."""
        raise NotImplementedError

    def recorder(self, read_log):
        """The records of the program about to start (harness/records.py);
        read_log(offset) gives its output."""
        return self.s.xrecords

    def command(self, argv):
        """(argv, a file descriptor for its input or None)."""
        return argv, None

    def wait_shown(self, since):
        """Returns once the program's first window (the session's title) is
        painted and on the screen; `since` marks the records at its start."""
        raise NotImplementedError

    def ended(self):
        """The program's exit status once it has ended, else None."""
        return self.s.proc.poll()

    def stop(self):
        """Ends what start() started."""

    def keep(self, folder):
        """Keeps in the folder what the platform tells of a failed run
        (the session keeps its screenshots and the program's output)."""

    def form_id(self):
        """The main window's id in the X server's records, or None."""
        return None

    # -- windows
    def client_area(self):
        """(x, y, w, h) of the form's client area on the screen."""
        raise NotImplementedError

    def titles(self):
        raise NotImplementedError

    def tooltip_near(self, cx, cy):
        raise NotImplementedError

    def assert_no_error_box(self):
        raise NotImplementedError

    def app_id(self):
        raise NotImplementedError

    # -- what a user and the system do
    def before_keys(self):
        """Called before keys are sent: a back-end whose program's window was
        given the keyboard checks that it still has it."""

    def move_away(self, move):
        """Calls move(), which takes the pointer off the window; returns once
        the screen shows the window without it."""
        move()

    def make_room(self):
        """Gives the window room to grow to 1000 x 400 on the screen."""

    def resize(self, w, h):
        raise NotImplementedError

    def close_window(self):
        raise NotImplementedError

    def terminate(self):
        """The system's request to end: SIGTERM."""
        self.s.proc.send_signal(signal.SIGTERM)

    def interrupt(self):
        """Ctrl+C where the program was started: SIGINT."""
        self.s.proc.send_signal(signal.SIGINT)
