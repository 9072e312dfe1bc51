# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The Windows release as a user downloads it (dist/ of
scripts/build-windows.sh): the program's file and folder in the zip, the
folder run from elsewhere, and the installer, under Wine.

    python3 -B -m pytest -c tests/pytest.ini tests/windows \\
        --zip dist/elipse-VERSION-windows-x64.zip --msi dist/elipse-VERSION-x64.msi

scripts/test-windows.sh runs it. Wine stands in for Windows: its system
libraries, its Start menu folder and its registry.
"""

import getpass
import itertools
import os
import re
import shutil
import struct
import time
import zipfile

import pefile
import pytest

from harness import check, model
from harness.session import click_draws_first_circle

WINDOWS = pytest.mark.parametrize("platform", ["windows"])
INSTALL_DIR = "C:\\Program Files\\elipse"
# The installer asks for the Start menu of all users; Wine's msiexec gives
# the one of the user who installs.
START_MENUS = ("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
               "C:\\users\\%s\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs")
# The list of installed programs: each one's entry, and for one installed
# from a .msi its icon among the installer's products.
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
PRODUCTS_KEY = "HKLM\\Software\\Classes\\Installer\\Products"
# Where Wine reads the version of Windows it reports when no version is
# chosen for it (winecfg's, in HKCU\Software\Wine).
NT_VERSION_KEY = "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion"


@pytest.fixture
def zip_path(request):
    path = request.config.getoption("--zip")
    check(path and os.path.isfile(path), "--zip FILE is required, got %r" % path)
    return os.path.abspath(path)


@pytest.fixture
def msi_path(request):
    path = request.config.getoption("--msi")
    check(path and os.path.isfile(path), "--msi FILE is required, got %r" % path)
    return os.path.abspath(path)


@pytest.fixture
def folder(zip_path, tmp_path):
    """The zip unpacked where a user might put it: a folder name with a
    blank, far from where it was built. Returns the program's folder."""
    place = tmp_path / "Downloaded programs"
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(place)
    (top,) = os.listdir(place)
    return str(place / top)


def files_in(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
                  for d, _, names in os.walk(folder) for f in names)


def version_of(zip_path):
    return re.fullmatch(r"elipse-(\d+\.\d+\.\d+)-windows-x64\.zip", os.path.basename(zip_path)).group(1)


def quit_with_the_key(s):
    """Ctrl+Q with the pointer over the window, which has the keyboard."""
    s.move(model.DESIGN_W // 2, model.DESIGN_H // 2)
    s.key("ctrl+q")
    check(s.wait_exit(10, "Ctrl+Q") == 0, "exit status %s after Ctrl+Q" % s.exit_status)


# ------------------------------------------------------------- the files

def test_program_file(zip_path, folder):
    """elipse.exe: hardened the Windows way, the icon in all six sizes, the
    version and copyright, and every library it and its libraries load is
    in its folder or one of Windows' own."""
    exe = pefile.PE(os.path.join(folder, "elipse.exe"))
    flags = exe.OPTIONAL_HEADER.DllCharacteristics
    wanted = {"ASLR": 0x0040, "ASLR over 64 bits": 0x0020, "DEP": 0x0100}
    check(all(flags & bit for bit in wanted.values()),
          "DllCharacteristics %#x lacks %r" % (flags, [n for n, bit in wanted.items() if not flags & bit]))
    imported = {(e.dll.decode().lower(), i.name.decode()) for e in exe.DIRECTORY_ENTRY_IMPORT
                for i in e.imports if i.name}
    check(("libssp-0.dll", "__stack_chk_fail") in imported, "no stack protector in elipse.exe")

    icons = [e for e in exe.DIRECTORY_ENTRY_RESOURCE.entries
             if e.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]]
    check(len(icons) == 1, "icon groups: %d" % len(icons))
    data = icons[0].directory.entries[0].directory.entries[0].data.struct
    raw = exe.get_data(data.OffsetToData, data.Size)
    count = struct.unpack_from("<3H", raw)[2]
    sizes = sorted((raw[6 + 14 * i] or 256, raw[7 + 14 * i] or 256) for i in range(count))
    check(sizes == [(n, n) for n in (16, 32, 48, 64, 128, 256)], "icon sizes %r" % sizes)

    strings = {k.decode(): v.decode() for info in exe.FileInfo[0] if info.Key == b"StringFileInfo"
               for table in info.StringTable for k, v in table.entries.items()}
    with open(os.path.join(folder, "LICENSE.txt")) as f:
        copyright_line = next(line.strip() for line in f if line.startswith("Copyright"))
    version = version_of(zip_path)
    check((strings.get("ProductName"), strings.get("ProductVersion"), strings.get("FileVersion"),
           strings.get("LegalCopyright")) == ("elipse", version, version, copyright_line),
          "version resource: %r" % strings)
    fixed = exe.VS_FIXEDFILEINFO[0]
    numbers = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16)
    check(".".join(map(str, numbers)) == version, "fixed file version %r" % (numbers,))

    # Every library loaded, followed through the folder's own libraries.
    system32 = os.path.join(os.environ["ELIPSE_WINE_TEMPLATE"], "drive_c", "windows", "system32")
    system = {n.lower() for n in os.listdir(system32)}
    present = {os.path.basename(f).lower(): os.path.join(folder, f) for f in files_in(folder) if f.endswith(".dll")}
    missing, seen, todo = set(), set(), [os.path.join(folder, "elipse.exe")] + [
        os.path.join(folder, f) for f in files_in(folder) if "/" in f and f.endswith(".dll")]  # the plugins
    while todo:
        pe = pefile.PE(todo.pop(), fast_load=True)
        pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
        for entry in pe.DIRECTORY_ENTRY_IMPORT:
            name = entry.dll.decode().lower()
            if name in seen:
                continue
            seen.add(name)
            if name in present:
                todo.append(present[name])
            elif name not in system and not name.startswith("api-ms-win-"):
                missing.add(name)
    check(not missing, "loaded but neither in the folder nor Windows' own: %r" % sorted(missing))
    check({"qt6core.dll", "qt6gui.dll", "qt6widgets.dll", "libstdc++-6.dll"} <= seen, "loaded: %r" % sorted(seen))


def test_folder_carries_the_licences(zip_path, folder):
    """The program's licence, and for the Qt libraries the LGPL with the GPL
    it builds on, their copyright list and the source offer naming Debian's
    source package."""
    files = files_in(folder)
    for f in ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "licenses/Qt-LGPL-3.0-only.txt",
              "licenses/Qt-GPL-3.0-only.txt", "licenses/Qt-copyright.txt"):
        check(f in files, "%s is missing from the folder: %r" % (f, files))
    with open(os.path.join(folder, "LICENSE.txt")) as f:
        check(f.readline().strip() == "MIT License", "LICENSE.txt is not the program's licence")
    with open(os.path.join(folder, "licenses/Qt-LGPL-3.0-only.txt")) as f:
        check("GNU LESSER GENERAL PUBLIC LICENSE" in f.read(2000), "not the LGPL")
    with open(os.path.join(folder, "THIRD-PARTY-NOTICES.txt"), newline="") as f:
        notice = f.read()
    check("\r\n" in notice and "\n" not in notice.replace("\r\n", ""), "the notice has not Windows' line ends")
    source = re.search(r"source package (\S+), version\s+(\S+), unchanged", notice.replace("\r\n", " "))
    check(source is not None, "no source package named in the notice:\n%s" % notice)
    check(re.search(r"apt-get source %s=%s" % (re.escape(source.group(1)), re.escape(source.group(2))), notice),
          "the notice does not say how to get the source")


# ------------------------------------------------------------ as a user

@WINDOWS
def test_zip_runs_from_any_folder(session_factory, platform, folder):
    """The unpacked folder runs as it is, found nothing through WINEPATH:
    the window comes up and a click draws the first circle; Ctrl+Q ends it
    with status 0."""
    s = session_factory(binary=os.path.join(folder, "elipse.exe"), env={"WINEPATH": ""})
    click_draws_first_circle(s)
    quit_with_the_key(s)


def status_panel(img, k):
    """The pixels of status panel k in a picture of the client area."""
    left = sum(model.PANEL_WIDTHS[:k])
    return img.crop((left, model.DESIGN_H - model.STATUS_H, left + model.PANEL_WIDTHS[k], model.DESIGN_H)).tobytes()


def as_windows_11(s):
    """The session's Wine says it is Windows 11 (10.0, its first build,
    22000), which Wine 8.0 has no setting for."""
    s.backend.wine("reg", "delete", "HKCU\\Software\\Wine", "/v", "Version", "/f")  # may be unset
    for name, value in (("CurrentVersion", "10.0"), ("CurrentBuild", "22000"), ("CurrentBuildNumber", "22000")):
        status, out = s.backend.wine("reg", "add", NT_VERSION_KEY, "/v", name, "/d", value, "/f")
        check(status == 0, "reg add %s: %s" % (name, out))


@WINDOWS
def test_windows_own_styles(session_factory, platform, folder, tmp_path):
    """The folder's style plugin draws the window in Windows' own style, the
    one Qt picks for the Windows it runs on: Vista's on Windows 10, Windows
    11's on Windows 11, where the program works as well. Without the plugin
    Qt would fall back to its plain Windows style: the edit field and the
    slider each look different in all three."""
    plain = str(tmp_path / "without the style plugin")
    shutil.copytree(folder, plain)
    shutil.rmtree(os.path.join(plain, "styles"), ignore_errors=True)  # the folder may lack it
    looks = {}
    for name, program, prepare in (("Windows 10", folder, None), ("Windows 11", folder, as_windows_11),
                                   ("no style plugin", plain, None)):
        s = session_factory(binary=os.path.join(program, "elipse.exe"), name="styles-" + name.replace(" ", "-"),
                            prepare=prepare, env={"WINEPATH": ""})
        shot = s.client_shot(name)
        looks[name] = {control: shot.crop((x, y, x + w, y + h)).tobytes()
                       for control, (x, y, w, h) in (("edit field", model.EDIT), ("slider", model.SLIDER))}
        if name == "Windows 11":
            drawn = click_draws_first_circle(s)
            # Its controls' own repaints paint no part of the form: status
            # panel 1 still shows where the first circle is.
            s.click(*model.item_point(1))
            s.move(*model.centre(model.BUTTON))
            s.move_away()
            s.drawn()
            time.sleep(0.5)
            after = s.client_shot("after the list and the button")
            check(status_panel(after, 1) == status_panel(drawn, 1)
                  and model.drawing_area(after) == model.drawing_area(drawn),
                  "a click on the list or the pointer on the button painted the form")
            quit_with_the_key(s)
    for a, b in itertools.combinations(looks, 2):
        alike = [control for control in looks[a] if looks[a][control] == looks[b][control]]
        check(not alike, "%s and %s draw the %s alike" % (a, b, " and the ".join(alike)))


def shortcuts(s):
    """The program's shortcuts in the Start menus."""
    found = []
    for menu in START_MENUS:
        path = os.path.join(s.backend.windows_path(menu.replace("%s", getpass.getuser())), "elipse.lnk")
        if os.path.isfile(path):
            found.append(path)
    return found


def registry_entries(s, key, name_value):
    """The keys under key, with their values, that have the value
    name_value (name, value): {key: {name: value}}."""
    status, out = s.backend.wine("reg", "query", key, "/s")
    check(status == 0, "reg query %s: %s" % (key, out))
    entries, current = {}, None
    for line in out.splitlines():
        if line.startswith("HKEY_"):
            current = entries.setdefault(line.strip(), {})
        elif current is not None and line.startswith("    "):
            parts = line.split(None, 2)
            current[parts[0]] = parts[2] if len(parts) == 3 else ""
    name, value = name_value
    return {k: v for k, v in entries.items() if v.get(name) == value}


def installed_entries(s):
    return (registry_entries(s, UNINSTALL_KEY, ("DisplayName", "elipse")),
            registry_entries(s, PRODUCTS_KEY, ("ProductName", "elipse")))


@WINDOWS
def test_installer(session_factory, platform, msi_path, zip_path, folder):
    """msiexec installs the program's folder under Program Files, a Start
    menu shortcut and an entry in the list of installed programs; the
    installed program draws the first circle; uninstalling removes all of
    it."""
    installed = {}

    def install(s):
        status, out = s.backend.wine("msiexec", "/i", "Z:" + msi_path, "/qn")
        check(status == 0, "msiexec /i: status %d: %s" % (status, out))
        installed["files"] = files_in(s.backend.windows_path(INSTALL_DIR))
        installed["entries"] = installed_entries(s)

    s = session_factory(binary=INSTALL_DIR + "\\elipse.exe", prepare=install, env={"WINEPATH": ""})
    check(installed["files"] == files_in(folder),
          "installed files differ from the zip's: %r" % sorted(set(installed["files"]) ^ set(files_in(folder))))
    check(len(shortcuts(s)) == 1, "Start menu shortcuts: %r" % shortcuts(s))
    programs, products = installed["entries"]
    check(len(programs) == 1 and len(products) == 1, "installed programs named elipse: %r" % (installed["entries"],))
    (entry,), (product,) = programs.values(), products.values()
    check((entry.get("DisplayVersion"), entry.get("Publisher")) == (version_of(zip_path), "The elipse developers"),
          "the entry of the installed program: %r" % entry)
    icon = product.get("ProductIcon", "")
    check(icon.lower().endswith(".ico") and os.path.isfile(s.backend.windows_path(icon)),
          "the installed program's icon: %r" % product)

    click_draws_first_circle(s)
    quit_with_the_key(s)

    status, out = s.backend.wine("msiexec", "/x", "Z:" + msi_path, "/qn")
    check(status == 0, "msiexec /x: status %d: %s" % (status, out))
    left = [p for p in [s.backend.windows_path(INSTALL_DIR)] + shortcuts(s) if os.path.exists(p)]
    check(not left, "left behind after uninstalling: %r" % left)
    check(installed_entries(s) == ({}, {}), "the installed programs still list elipse: %r" % (installed_entries(s),))
