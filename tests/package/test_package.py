"""Unpacks the Debian package into a scratch root, checks what it installs,
then runs the installed program under Xvfb and clicks it.

Usage: test_package.py BUILD_DIR DEB
"""

import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "realwindow"))
from xsession import Session, check, require_tools  # noqa: E402

APP_ID = "io.github.elipse.Elipse"


def run(*args, **kw):
    return subprocess.run(list(args), check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **kw).stdout


def main():
    build = os.path.abspath(sys.argv[1])
    deb = os.path.abspath(sys.argv[2])
    require_tools()
    with tempfile.TemporaryDirectory(prefix="elipse-deb-") as scratch:
        depends = run("dpkg-deb", "-f", deb, "Depends")
        for package in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "qt6-qpa-plugins"):
            check(package in depends, "Depends lacks %s: %s" % (package, depends))

        root = os.path.join(scratch, "root")
        run("dpkg-deb", "-x", deb, root)
        share = os.path.join(root, "usr", "share")
        expected = ["usr/bin/elipse",
                    "usr/share/applications/%s.desktop" % APP_ID,
                    "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
                    "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID]
        expected += ["usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID)
                     for s in (16, 32, 48, 64, 128, 256)]
        for path in expected:
            check(os.path.isfile(os.path.join(root, path)), "the package lacks /%s" % path)
        for size in (16, 32, 48, 64, 128, 256):
            icon = os.path.join(share, "icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))
            geometry = run("identify", "-format", "%wx%h", icon)
            check(geometry == "%dx%d" % (size, size), "%s is %s" % (icon, geometry))

        desktop = os.path.join(share, "applications", APP_ID + ".desktop")
        run("desktop-file-validate", desktop)
        entry = open(desktop).read()
        check("\nIcon=%s\n" % APP_ID in entry and "\nExec=elipse\n" in entry, "launcher entry:\n" + entry)
        run("appstreamcli", "validate", "--no-net", os.path.join(share, "metainfo", APP_ID + ".metainfo.xml"))

        binary = os.path.join(root, "usr", "bin", "elipse")
        with Session(binary, os.path.join(build, "tests", "package", "artifacts"), "package") as s:
            s.click(60, 20)
            s.wait_for(lambda: s.client_shot("after-click").pixel(442, 196) == (218, 153, 215), 5,
                       "the first circle's fill colour at 442,196")
            s.proc.send_signal(signal.SIGTERM)
            check(s.wait_exit() == 0, "installed program ended with %s" % s.exit_status)
    print("package test passed: %s" % os.path.basename(deb))


if __name__ == "__main__":
    main()
