# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""scripts/setup.sh on an architecture where Debian does not build every
package it names: armhf has no libclang-rt-dev but the runtime of the
default clang's version, riscv64 has no valgrind. A fresh root has nothing
installed and no clang yet. apt is a stand-in that knows which packages have
a candidate and notes what it is asked to install."""

import os
import subprocess

import pytest

from test_recipes import ROOT, script

# What the stand-in apt has no candidate for, and what it should be asked for
# instead of libclang-rt-dev.
CASES = {
    "everything built": ({"libclang-rt-19-dev"}, "libclang-rt-dev"),
    "armhf": ({"libclang-rt-dev"}, "libclang-rt-19-dev"),
    "riscv64": ({"valgrind", "libclang-rt-19-dev"}, "libclang-rt-dev"),
}


def stand_in_machine(tmp_path, not_built, apt_get):
    """A PATH of stand-ins for a fresh root with nothing installed and no
    clang, whose apt-get runs the script apt_get."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    # Only the stand-ins and the plain tools the script needs: no clang.
    for tool in ["bash", "basename", "dirname", "awk", "grep", "cut", "cat", "dpkg", "mkdir", "flock",
                 "sleep", "rmdir"]:
        os.symlink(subprocess.check_output(["bash", "-c", f"type -P {tool}"], text=True).strip(),
                   bin_dir / tool)
    script(bin_dir / "dpkg-query", "exit 1\n")
    script(bin_dir / "sudo", 'exec "$@"\n')
    script(bin_dir / "apt-get", apt_get)
    script(bin_dir / "apt-cache", f"""\
        case "$1" in
        policy) case " {' '.join(sorted(not_built))} " in
                *" $2 "*) echo "$2:"; echo '  Installed: (none)'; echo '  Candidate: (none)' ;;
                *) echo "$2:"; echo '  Installed: (none)'; echo '  Candidate: 1.0' ;;
                esac ;;
        depends) printf 'clang\\n  Depends: clang-19\\n' ;;
        *) exit 1 ;;
        esac
        """)
    return bin_dir


def setup(bin_dir):
    return subprocess.Popen([os.path.join(ROOT, "scripts", "setup.sh")], env={"PATH": str(bin_dir)},
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


@pytest.mark.parametrize("case", CASES)
def test_installs_what_the_architecture_has(tmp_path, case):
    not_built, runtime = CASES[case]
    installed = tmp_path / "installed"
    bin_dir = stand_in_machine(tmp_path, not_built, f"""\
        case " $* " in
        *" update "*) ;;
        *" install "*) for a; do [[ $a == -* || $a == install ]] || echo "$a"; done >{installed} ;;
        *) exit 1 ;;
        esac
        """)
    run = setup(bin_dir)
    _, stderr = run.communicate(timeout=60)
    assert run.returncode == 0, stderr
    asked = installed.read_text().split()
    assert runtime in asked
    assert not set(asked) & not_built, asked
    assert {"qt6-base-dev", "xvfb", "python3-pytest"} <= set(asked)
    assert ("valgrind" in asked) == ("valgrind" not in not_built)
    assert ("left out: valgrind" in stderr) == ("valgrind" in not_built), stderr


def test_two_at_once(tmp_path):
    """Two scripts that install what they miss, started together: the second
    apt-get waits for the first rather than failing on apt's lock, as the
    real apt-get update does."""
    held = tmp_path / "apt-lock"
    bin_dir = stand_in_machine(tmp_path, set(), f"""\
        mkdir {held} 2>/dev/null || {{ echo "E: Could not get lock /var/lib/apt/lists/lock" >&2; exit 100; }}
        sleep 0.3
        rmdir {held}
        """)
    runs = [setup(bin_dir) for _ in range(2)]
    for run in runs:
        _, stderr = run.communicate(timeout=60)
        assert run.returncode == 0, stderr
