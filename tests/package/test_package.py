# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The Debian package: what it declares and installs, and the installed
program run under Xvfb and clicked."""

import os
import re
import subprocess
import tempfile

import pytest

from harness import appstream, check
from harness.session import click_draws_first_circle

APP_ID = "io.github.elipse.Elipse"
SIZES = (16, 32, 48, 64, 128, 256)


def run(*args, **kw):
    return subprocess.run(list(args), check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **kw).stdout


@pytest.fixture(scope="module")
def scratch():
    with tempfile.TemporaryDirectory(prefix="elipse-deb-") as path:
        yield path


@pytest.fixture(scope="module")
def deb(request):
    """The release package, as scripts/package.sh built it."""
    path = os.path.abspath(request.config.getoption("--deb"))
    check(os.path.isfile(path), "no package at %s" % path)
    return path


@pytest.fixture(scope="module")
def root(deb, scratch):
    """The package unpacked into a scratch root."""
    root = os.path.join(scratch, "root")
    run("dpkg-deb", "-x", deb, root)
    return root


def package_names(relation):
    """The package names in a Depends-style field, alternatives included."""
    return {re.match(r"\s*([^\s:(\[]+)", alt).group(1)
            for part in relation.split(",") if part.strip() for alt in part.split("|")}


def test_recommends_wayland(deb):
    recommends = run("dpkg-deb", "-f", deb, "Recommends")
    check("qt6-wayland" in package_names(recommends), "Recommends lacks qt6-wayland: %s" % recommends)


def installed_closure(packages):
    """The installed packages that the given ones need, themselves included."""
    seen, todo = set(), list(packages)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        fields = subprocess.run(["dpkg-query", "-W", "-f", "${Pre-Depends},${Depends}", name],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        todo += package_names(fields) - seen
    return seen


def loaded_packages(pid, only=""):
    """The installed packages whose shared libraries and plugins (whose files
    with `only` in their path) the process has mapped."""
    with open("/proc/%d/maps" % pid) as f:
        files = {line.split(None, 5)[5].strip() for line in f
                 if len(line.split(None, 5)) == 6 and ".so" in line and only in line}
    owners = set()
    for path in sorted(files):
        # dpkg knows a file by the path its package ships, which /usr merged
        # or a symbolic link may hide.
        real = os.path.realpath(path)
        for candidate in (path, real, re.sub(r"^/usr/", "/", real), "/usr" + real):
            out = subprocess.run(["dpkg-query", "-S", candidate], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True).stdout
            if out:
                owners |= {name.split(":")[0].strip() for line in out.splitlines()
                           for name in line.rsplit(": ", 1)[0].split(",")}
                break
    return owners


def test_files(root):
    share = os.path.join(root, "usr", "share")
    expected = ["usr/bin/elipse",
                "usr/share/applications/%s.desktop" % APP_ID,
                "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
                "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID]
    expected += ["usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in SIZES]
    for path in expected:
        check(os.path.isfile(os.path.join(root, path)), "the package lacks /%s" % path)
    for size in SIZES:
        icon = os.path.join(share, "icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
        geometry = run("identify", "-format", "%wx%h", icon)
        check(geometry == "%dx%d" % (size, size), "%s is %s" % (icon, geometry))

    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    run("desktop-file-validate", desktop)
    with open(desktop) as f:
        entry = f.read()
    check("\nIcon=%s\n" % APP_ID in entry and "\nExec=elipse\n" in entry
          and "\nStartupWMClass=elipse\n" in entry, "launcher entry:\n" + entry)
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    check(not appstream.problems(metainfo), "appstreamcli: %r" % appstream.problems(metainfo))


def test_installed_program_draws_and_depends_on_what_it_loads(deb, root, session_factory):
    s = session_factory(os.path.join(root, "usr", "bin", "elipse"), name="package")
    click_draws_first_circle(s)
    # Each package the program depends on is one it loads from; the Qt
    # plugins it loads at run time, which no linked library names, come in
    # through those. (Libraries loaded only if present, such as libX11's
    # libXcursor, are not needed.)
    depends = package_names(run("dpkg-deb", "-f", deb, "Depends"))
    loaded = loaded_packages(s.proc.pid)
    check(depends <= loaded, "Depends names packages the program loads nothing from: %s"
          % sorted(depends - loaded))
    plugins = loaded_packages(s.proc.pid, only="/qt6/plugins/")
    check(plugins and plugins <= installed_closure(depends),
          "the program loads Qt plugins from packages its Depends do not bring: %s"
          % sorted(plugins - installed_closure(depends)))
    s.terminate()
    check(s.wait_exit() == 0, "installed program ended with %s" % s.exit_status)
