# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""lib.sh's fetch_debian_package, as scripts/test-in-debian.sh takes Debian
13's qemu-user with it: from the main archive of this machine's own apt
sources (deb822 or one-line), for the suite asked and with the same key,
never from the security or updates suites; unpacked into a folder named for
its version without the epoch (binfmt_misc's fields end at a colon); and
later taken from there without apt. apt-get is a stand-in that notes the
sources it was given; the package is a real .deb made by dpkg-deb."""

import os
import subprocess

import pytest

from test_recipes import ROOT, script

KEY = "/usr/share/keyrings/debian-archive-keyring.gpg"
SOURCES = {
    "deb822": ("debian.sources",
               f"Types: deb\nURIs: http://mirror.invalid/debian\nSuites: bookworm bookworm-updates\n"
               f"Components: main\nSigned-By: {KEY}\n\n"
               f"Types: deb\nURIs: http://mirror.invalid/debian-security\nSuites: bookworm-security\n"
               f"Components: main\nSigned-By: {KEY}\n",
               ["1 bookworm", "1 bookworm-updates", "2 bookworm-security"],
               ["URIs: http://mirror.invalid/debian", "Suites: trixie", f"Signed-By: {KEY}"]),
    "one-line": ("sources.list",
                 f"deb [signed-by={KEY}] http://mirror.invalid/debian bookworm main\n"
                 f"deb [signed-by={KEY}] http://mirror.invalid/debian bookworm-updates main\n"
                 "deb http://mirror.invalid/debian-security bookworm-security main\n",
                 ["1 bookworm", "2 bookworm-updates", "3 bookworm-security"],
                 [f"deb [signed-by={KEY}] http://mirror.invalid/debian trixie main"]),
}


@pytest.mark.parametrize("kind", SOURCES)
def test_fetched_once_from_the_main_archive_for_the_suite(tmp_path, kind):
    name, text, entries, expected = SOURCES[kind]
    sources = tmp_path / name
    sources.write_text(text)
    calls = tmp_path / "apt-calls"
    seen = tmp_path / "apt-sources"
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    index_targets = "".join(f"{sources}:{e}\n" for e in entries)
    script(bin_dir / "apt-get", f"""\
        echo "$*" >>{calls}
        for a; do
            case "$a" in
            Dir::Etc::SourceList=*) list=${{a#*=}} ;;
            Dir::Etc::SourceParts=*) parts=${{a#*=}} ;;
            esac
        done
        case " $* " in
        *" indextargets "*) printf '%s' '{index_targets}' ;;
        *" update "*) echo 'Reading package lists...'; cat "$list" "$parts"/* >{seen} ;;
        *" download "*)
            mkdir -p p/DEBIAN p/usr/bin && touch p/usr/bin/qemu-i386
            printf '%s: %s\\n' Package qemu-user Version 1:10.0.13+ds-0+deb13u1 Architecture all \\
                Maintainer 'x <x@invalid>' Description x >p/DEBIAN/control
            dpkg-deb -b p qemu-user_1%3a10.0.13+ds-0+deb13u1_all.deb && rm -r p ;;
        *) exit 1 ;;
        esac
        """)
    env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}")
    folder = tmp_path / "qemu-user"

    def fetch():
        driver = '. "$0"; fetch_debian_package "$1" trixie qemu-user; echo "$debian_package"'
        run = subprocess.run(["bash", "-euc", driver, os.path.join(ROOT, "scripts", "lib.sh"), str(folder)],
                             env=env, capture_output=True, text=True, timeout=60)
        assert run.returncode == 0, run.stderr
        return run.stdout.splitlines()[-1]

    first = fetch()
    lines = seen.read_text().splitlines()
    assert all(line in lines for line in expected), lines
    assert not any("bookworm" in line or "security" in line for line in lines), lines
    assert first == str(folder / "10.0.13+ds-0+deb13u1")
    assert os.listdir(folder) == ["10.0.13+ds-0+deb13u1"]
    assert os.path.isfile(os.path.join(first, "usr", "bin", "qemu-i386"))

    asked = calls.read_text()
    assert fetch() == first
    assert calls.read_text() == asked
