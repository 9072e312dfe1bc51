# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Whatever a session started, ended wherever it went: a process group
holds only the processes that stayed in it, but a daemon that a browser's
D-Bus started, or one that made a session of its own, left it long ago. A
session gives everything it starts a marker in the environment
(`NAME=value`), which every process that comes of it inherits; at its end
each process carrying it is killed, and the mounts under its runtime folder
(a FUSE daemon's, such as the document portal's) are taken off, so that
the folder can go. Root is not needed: a user's processes and FUSE mounts
are the user's to end (fusermount), and those of another user are not
read."""

import ctypes
import os
import shutil
import signal
import subprocess
import time

_MNT_DETACH = 2


def run_all(steps):
    """Takes each step (a callable) even when one before it failed or was cut
    short (a test's time limit running out raises in the middle of one);
    raises the first error after the last step."""
    error = None
    for step in steps:
        try:
            step()
        except BaseException as e:
            error = error or e
    if error is not None:
        raise error


def marked(marker, sessions=()):
    """The running processes whose environment holds the marker, or that are
    in one of the given sessions (by id), this one aside; not the dead ones
    that wait for whoever reaps them (a container's first process may take
    its time). Chromium writes its processes' titles over their environment,
    but they stay in the session it was started in."""
    wanted = marker.encode()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                state, _, _, session = f.read().rsplit(")", 1)[1].split()[:4]
            if state in ("Z", "X"):
                continue
            if int(session) in sessions:
                found.append(int(name))
                continue
            with open("/proc/%s/environ" % name, "rb") as f:
                if wanted in f.read().split(b"\0"):
                    found.append(int(name))
        except (OSError, IndexError, ValueError):  # gone, or not ours to read
            pass
    return found


def end_marked(marker, sessions=(), timeout=5):
    """Kills every process carrying the marker or in the sessions, again
    while new ones come, until none is left or the time is up; returns those
    still there."""
    deadline = time.monotonic() + timeout
    while True:
        left = marked(marker, sessions)
        if not left or time.monotonic() > deadline:
            return left
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.02)


def _unescape(field):
    r"""A mountinfo path: a space is \040, a backslash \134."""
    return field.encode().decode("unicode_escape").encode("latin-1").decode(errors="surrogateescape")


def mounts_under(folder):
    """[(mount point, file system type)] at or under a folder, the deepest first."""
    folder = os.path.realpath(folder)
    found = []
    with open("/proc/self/mountinfo") as f:
        for line in f:
            fields = line.split()
            point = _unescape(fields[4])
            kind = fields[fields.index("-") + 1]
            if point == folder or point.startswith(folder + "/"):
                found.append((point, kind))
    return sorted(found, key=lambda m: -m[0].count("/"))


def unmount(point, kind):
    """Takes a mount off at once, even while its daemon hangs: a FUSE mount
    through fusermount (a user's own), else as root."""
    if kind.startswith("fuse"):
        for tool in ("fusermount3", "fusermount"):
            if shutil.which(tool) and subprocess.run([tool, "-u", "-z", point], stdout=subprocess.DEVNULL,
                                                     stderr=subprocess.DEVNULL).returncode == 0:
                return
    ctypes.CDLL(None, use_errno=True).umount2(point.encode(), _MNT_DETACH)


def clear(marker, folder, sessions=()):
    """Ends the processes carrying the marker or in the sessions and takes
    the mounts under the folder off; returns what is left of either, in
    words."""
    left = end_marked(marker, sessions)
    for point, kind in mounts_under(folder):
        unmount(point, kind)
    if left:  # a process waiting on a mount that was just taken off can go now
        left = end_marked(marker, sessions, timeout=2)
    mounts = mounts_under(folder)
    return ["process %d (%s)" % (pid, _command(pid)) for pid in left] + ["a mount on %s" % p for p, _ in mounts]


def _command(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()[:120]
    except OSError:
        return "?"
