# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Shared by the Python suites: options, and the `session` fixture that runs
elipse on a private display (harness/session.py) and always cleans up.

A test's time limit is pytest-timeout's (pytest.ini); its signal method
raises in the test, so the fixtures' clean-up (screenshots, ending the
program and the servers) still runs. SIGTERM, a runner's time-out, does the
same."""

import os
import signal

import pytest

from harness import platforms
from harness.session import Session


class Terminated(Exception):
    pass


def pytest_addoption(parser):
    group = parser.getgroup("elipse")
    group.addoption("--app", help="the elipse binary (elipse.exe: the windows platform)")
    group.addoption("--probe", help="the report probe of the unit tests (tests/unit/report_probe.cpp)")
    group.addoption("--zip", help="windows: the release's zip")
    group.addoption("--msi", help="windows: the release's installer")
    group.addoption("--deb", help="the Debian package (package suite)")
    group.addoption("--launcher", help="the program's launcher entry (.desktop file) as built")
    group.addoption("--artifacts", default=os.path.join(os.getcwd(), "artifacts"),
                    help="where screenshots of a failed run go")
    group.addoption("--screenshot", help="write the window after the 10-circle click here (startup_click)")
    group.addoption("--events", type=int, default=int(os.environ.get("STORM_EVENTS", 20000)),
                    help="storm: X input events to send")
    group.addoption("--seed", type=int,
                    default=int(os.environ.get("STORM_SEED", int.from_bytes(os.urandom(4), "little"))),
                    help="storm: the seed of its random stream")
    group.addoption("--rss-limit-kib", type=int, default=2048,
                    help="storm: allowed growth of the resident memory; 0 skips the check (sanitizer builds)")


@pytest.hookimpl(tryfirst=True)
def pytest_configure(config):
    def terminated(signum, frame):
        raise Terminated("terminated")
    signal.signal(signal.SIGTERM, terminated)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """Notes on the test whether its call failed, for the fixture's clean-up."""
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.elipse_failed = report.failed


@pytest.fixture
def app(request):
    path = request.config.getoption("--app")
    if not path:
        pytest.fail("--app BINARY is required")
    return os.path.abspath(path)


@pytest.fixture
def platform():
    """Overridden by @pytest.mark.parametrize("platform", ...)."""
    return "x11"


@pytest.fixture
def session_factory(request, platform):
    """Starts sessions (Session(...) arguments after the binary; the
    platform and the artifacts folder come from the test) and ends them all
    after the test, keeping the screenshots of a failed one."""
    started = []
    artifacts = request.config.getoption("--artifacts")

    def start(binary=None, name=None, **kw):
        kw.setdefault("platform", platform)
        program = binary or request.getfixturevalue("app")
        if not platforms.runs(kw["platform"], program):
            pytest.skip("%s does not run on %s" % (program, kw["platform"]))
        kw.setdefault("artifacts", artifacts)
        s = Session(program, name=name or request.node.name.replace("[", "-").rstrip("]"), **kw)
        started.append(s)
        try:
            s.start()
        except BaseException:
            s.close(failed=True)
            started.remove(s)
            raise
        return s

    yield start
    failed = getattr(request.node, "elipse_failed", True)
    errors = []
    for s in started:  # each, whatever the one before left
        try:
            s.close(failed=failed)
        except Exception as e:
            errors.append(e)
    if errors:
        raise errors[0]


@pytest.fixture
def session(session_factory):
    """elipse running on a private display of the test's platform."""
    return session_factory()


@pytest.fixture
def phones(request, app):
    """Starts the page in Chromium's phone emulation (harness/phone.py;
    Phone(...) arguments after the zip) and closes every one after the test,
    keeping the pictures of a failed one."""
    from harness.phone import Phone
    started = []
    artifacts = request.config.getoption("--artifacts")

    def start(**kw):
        name = request.node.name.replace("[", "-").rstrip("]") + ("-%d" % len(started) if started else "")
        phone = Phone(app, artifacts=artifacts, name=name, **kw)
        started.append(phone)
        return phone.start()

    yield start
    failed = getattr(request.node, "elipse_failed", True)
    for phone in started:
        phone.close(failed=failed)
