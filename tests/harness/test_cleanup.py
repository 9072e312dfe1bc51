# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""What a session leaves is ended (harness/cleanup.py): a daemon that left
the process group and the session of whatever started it, as the services
a D-Bus bus starts do, and a mount on the runtime folder. No display."""

import os
import subprocess
import tempfile
import time

import pytest

from harness import cleanup
from harness.session import MARKER


@pytest.fixture
def runtime():
    """A runtime folder, and the marker of a session that has it."""
    with tempfile.TemporaryDirectory(prefix="elipse-rt-") as folder:
        yield folder, "%s=%s" % (MARKER, folder)


def start_daemon(folder, command):
    """Runs `command` in the background in a session of its own, as a
    daemon, from a shell that ends at once."""
    subprocess.run(["sh", "-c", "setsid %s >/dev/null 2>&1 </dev/null &" % command],
                   env=dict(os.environ, **{MARKER: folder}), check=True)


def running(pid):
    """Whether a process is there and not only a zombie waiting for its parent."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def test_daemon_outside_the_group_is_ended(runtime):
    folder, marker = runtime
    start_daemon(folder, "sleep 60")  # gone in a minute, should the test fail
    deadline = time.monotonic() + 5
    while not cleanup.marked(marker) and time.monotonic() < deadline:
        time.sleep(0.02)
    daemons = cleanup.marked(marker)
    assert daemons, "the daemon did not start"
    assert cleanup.clear(marker, folder) == []
    assert not [pid for pid in daemons if running(pid)]


def test_mount_in_the_runtime_folder_is_taken_off(runtime):
    folder, marker = runtime
    point = os.path.join(folder, "doc")
    os.mkdir(point)
    if subprocess.run(["mount", "-t", "tmpfs", "tmpfs", point], stderr=subprocess.DEVNULL).returncode != 0:
        pytest.skip("no file system can be mounted here (root, and the right to mount, are needed)")
    try:
        assert cleanup.mounts_under(folder) == [(point, "tmpfs")]
        assert cleanup.clear(marker, folder) == []
        assert cleanup.mounts_under(folder) == []
    finally:  # not left mounted, should the test fail
        subprocess.run(["umount", "-l", point], stderr=subprocess.DEVNULL)
