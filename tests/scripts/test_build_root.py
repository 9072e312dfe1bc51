# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""scripts/build-root.sh as the release scripts use it: a command run in a
fresh copy of the kept root, with the checkout at its own path, in
namespaces of its own; side by side; and killed half-way. The kept root is
a stand-in made here (a shell and a few programs with their libraries), put
where the script looks for its Debian 13 root, so that nothing is fetched.
Needs root, as the script does."""

import fcntl
import os
import shutil
import signal
import subprocess
import time

import pytest

from test_recipes import ROOT

SCRIPT = os.path.join(ROOT, "scripts", "build-root.sh")
PROGRAMS = ["env", "bash", "sleep", "cat"]


def namespaces():
    return subprocess.run(["unshare", "--mount", "--pid", "--fork", "true"], capture_output=True).returncode == 0


pytestmark = [pytest.mark.skipif(os.geteuid() != 0, reason="the build root needs root"),
              pytest.mark.skipif(os.geteuid() == 0 and not namespaces(),
                                 reason="this machine gives no mount and process namespaces")]


def libraries(program):
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    return [part for line in out.splitlines() for part in line.split() if part.startswith("/")]


@pytest.fixture
def cache(tmp_path):
    """A cache folder whose kept root is the stand-in."""
    cache = tmp_path / "cache"
    env = dict(os.environ, ELIPSE_BUILD_ROOT_CACHE=str(cache))
    image = subprocess.run([SCRIPT, "--image"], env=env, capture_output=True, text=True, check=True).stdout.strip()
    for folder in ("proc", "sys", "dev", "tmp", "etc", "usr/bin"):
        os.makedirs(os.path.join(image, folder))
    for name in PROGRAMS:
        program = shutil.which(name)
        for path in [program] + libraries(program):  # each where the loader looks for it
            target = os.path.join(image, "usr/bin", name) if path == program else image + path
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(os.path.realpath(path), target)
    open(os.path.join(image, ".complete"), "w").close()
    return env


def in_root(env, *command, **kwargs):
    return subprocess.Popen([SCRIPT, *command], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, **kwargs)


def left_behind(env):
    """Copies of runs still in the cache, and mounts anywhere under it."""
    cache = env["ELIPSE_BUILD_ROOT_CACHE"]
    runs = [name for name in os.listdir(cache) if name.startswith("run.")]
    with open("/proc/self/mounts") as f:
        mounts = [line.split()[1] for line in f if line.split()[1].startswith(cache)]
    return runs, mounts


def rooted_in(cache):
    """The processes whose root is under the cache."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink("/proc/%s/root" % pid).startswith(cache):
                found.append(int(pid))
        except OSError:
            pass
    return found


def test_the_command_runs_inside_with_the_checkout_at_its_path(cache):
    # Two at once: each the first process of its namespaces, in the folder it
    # was started from, with a /tmp of its own and none of this machine's
    # files but the checkout's (/etc/passwd is this machine's, not the root's).
    script = ('echo "marker=$ELIPSE_IN_BUILD_ROOT first=$$ in=$PWD"; test -f CMakeLists.txt && echo checkout; '
              'test -e /tmp/file && echo "not my /tmp"; echo mine >/tmp/file; sleep 1; cat /tmp/file; '
              'test -e /etc/passwd && echo "this machine\'s /etc"; true')
    runs = [in_root(cache, "bash", "-c", script, cwd=ROOT) for _ in range(2)]
    for run in runs:
        out, err = run.communicate(timeout=60)
        assert run.returncode == 0, err
        assert out.split("\n") == ["marker=1 first=1 in=%s" % ROOT, "checkout", "mine", ""], out
    assert left_behind(cache) == ([], [])


def test_runs_that_wait_for_the_root_then_run_side_by_side(cache):
    # Two runs start while another makes the root (it holds the lock for
    # making it): both wait, and once it is made they run at once, neither
    # waiting for the other to end.
    image = subprocess.run([SCRIPT, "--image"], env=cache, capture_output=True, text=True,
                           check=True).stdout.strip()
    os.remove(os.path.join(image, ".complete"))
    making = os.path.join(cache["ELIPSE_BUILD_ROOT_CACHE"], "make-%s.lock" % os.path.basename(image))
    with open(making, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        runs = [in_root(cache, "bash", "-c", 'echo "$EPOCHREALTIME"; sleep 2; echo "$EPOCHREALTIME"')
                for _ in range(2)]
        time.sleep(1)
        assert [run.poll() for run in runs] == [None, None]
        assert not rooted_in(cache["ELIPSE_BUILD_ROOT_CACHE"]), "a run went in before the root was made"
        open(os.path.join(image, ".complete"), "w").close()
    spans = []
    for run in runs:
        out, err = run.communicate(timeout=60)
        assert run.returncode == 0, err
        spans.append([float(line) for line in out.split()])
    assert max(start for start, _ in spans) < min(end for _, end in spans), "one ran after the other: %r" % spans


@pytest.mark.parametrize("sig, copies", [(signal.SIGKILL, 1), (signal.SIGTERM, 0)], ids=["killed", "asked-to-end"])
def test_ended_half_way_nothing_is_left(cache, sig, copies):
    # Killed (as a crash would), its namespaces go with it and the next run
    # removes its copy of the root; asked to end, it ends them itself, at
    # once, and removes its copy.
    run = in_root(cache, "sleep", "300")
    deadline = time.monotonic() + 30
    while not rooted_in(cache["ELIPSE_BUILD_ROOT_CACHE"]):
        assert run.poll() is None and time.monotonic() < deadline, run.communicate()
        time.sleep(0.1)
    run.send_signal(sig)  # the script alone
    run.communicate(timeout=10)
    deadline = time.monotonic() + 10
    while rooted_in(cache["ELIPSE_BUILD_ROOT_CACHE"]) and time.monotonic() < deadline:
        time.sleep(0.1)
    assert not rooted_in(cache["ELIPSE_BUILD_ROOT_CACHE"]), "processes of the ended run still run"
    runs, mounts = left_behind(cache)
    assert mounts == [] and len(runs) == copies

    # The next run removes the copy a killed one left.
    after = in_root(cache, "bash", "-c", "exit 0")
    assert after.communicate(timeout=60) and after.returncode == 0
    assert left_behind(cache) == ([], [])
