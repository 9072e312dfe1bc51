# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The Qt recipes (scripts/build-qt-web.sh, scripts/build-qt-windows.sh) as
their callers use them, in the build root: qt=$(scripts/build-qt-....sh).
The caller takes the whole standard output as the Qt folder, so nothing else
may land there.

Each recipe runs as on a new machine (its caches new, empty folders) against
stand-ins for the build root's tools and for what would take an hour: apt
(whose source download prints dpkg-source's lines on standard output, as the
real one does), the compilers' version lines, Qt's configure and CMake's
build and install, all chatty on standard output. Then once more, with
everything cached; then twice at once, and after a run killed half-way."""

import os
import signal
import stat
import subprocess
import textwrap
import time

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RECIPES = ["build-qt-web.sh", "build-qt-windows.sh"]


def script(path, text):
    with open(path, "w") as f:
        f.write("#!/bin/bash\n" + textwrap.dedent(text))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


@pytest.fixture
def machine(tmp_path):
    """A new machine's environment: a PATH whose front holds the stand-ins,
    and cache folders that do not exist yet."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    sources = tmp_path / "debian.sources"
    sources.write_text("Types: deb\nURIs: http://deb.invalid/debian\nSuites: stable\nComponents: main\n")

    # Everything is installed; what the Qt source comes from is asked of dpkg.
    script(bin_dir / "dpkg-query", """\
        case "$*" in
        *Status*) echo -n 'install ok installed' ;;
        *source:Package*) echo -n qt6-base ;;
        *source:Version*) echo -n 6.4.2+dfsg-99 ;;
        *) exit 1 ;;
        esac
        """)
    script(bin_dir / "sudo", 'exec "$@"\n')
    # apt: talks on standard output, as the real one does.
    script(bin_dir / "apt-get", f"""\
        for a; do
            case "$a" in
            indextargets) echo '{sources}:1'; exit 0 ;;
            update) echo 'Reading package lists...'; exit 0 ;;
            source) source=1 ;;
            *=*) package=${{a%%=*}} version=${{a#*=}} ;;
            esac
        done
        [ -n "$source" ] || exit 1
        upstream=${{version%-*}}
        echo "dpkg-source: info: extracting $package in $package-$upstream"
        echo "dpkg-source: info: applying armel-noyield.patch"
        mkdir -p "$package-$upstream/debian" "$package-$upstream/LICENSES" \
            "$package-$upstream/src/3rdparty/freetype/include"
        cp {bin_dir}/configure.in "$package-$upstream/configure"
        """)
    # The patches of Qt for the web, applied with patch's usual words.
    script(bin_dir / "patch", 'cat >/dev/null; echo "patching file src/plugins/platforms/wasm/stand-in.cpp"\n')
    # Qt's configure: notes the prefix for the install, and each run in
    # TMPDIR/configured.
    script(bin_dir / "configure.in", f"""\
        echo 'Configure summary:'
        echo "$PPID" >>{tmp_path}/configured
        while [ $# -gt 0 ]; do [ "$1" = -prefix ] && echo "$2" >prefix; shift; done
        echo 'build:' >build.ninja
        """)
    # The compile takes the time that $COMPILE_SECONDS gives it, and fails
    # with $COMPILE_FAILS.
    script(bin_dir / "cmake", """\
        case "$1" in
        --build)
            sleep "${COMPILE_SECONDS:-0}"
            [ -z "$COMPILE_FAILS" ] || { echo 'FAILED: src/corelib/qt.cpp.o'; exit 1; }
            echo '[1/1] Linking CXX static library lib/libQt6Core.a' ;;
        --install)
            prefix=$(cat "$2/prefix")
            mkdir -p "$prefix/bin"
            echo "-- Installing: $prefix/bin/qt-cmake"
            touch "$prefix/bin/qt-cmake" ;;
        *) exit 1 ;;
        esac
        """)
    # emscripten as Debian lays it out: emcc leads to its folder.
    emscripten = tmp_path / "emscripten"
    (emscripten / "cmake" / "Modules" / "Platform").mkdir(parents=True)
    (emscripten / ".emscripten").write_text("EMSCRIPTEN_ROOT = '/usr/share/emscripten' # directory\n")
    script(emscripten / "wrapper", "echo 'emcc (Emscripten gcc/clang-like replacement) 3.1.6 (stand-in)'\n")
    for name in ("emcc", "em++"):
        os.symlink(emscripten / "wrapper", bin_dir / name)
    script(bin_dir / "x86_64-w64-mingw32-g++-posix", "echo 'x86_64-w64-mingw32-g++-posix (stand-in) 12'\n")

    # The scripts run as in the build root, whose /tmp is the run's own.
    env = {k: v for k, v in os.environ.items() if not k.startswith("ELIPSE_")}
    env.update(PATH=f"{bin_dir}:{os.environ['PATH']}", TMPDIR=str(tmp_path), ELIPSE_IN_BUILD_ROOT="1",
               ELIPSE_WEB_CACHE=str(tmp_path / "web-cache"),
               ELIPSE_WINDOWS_CACHE=str(tmp_path / "windows-cache"))
    return env


def command(recipe, *args):
    return [os.path.join(ROOT, "scripts", recipe), *args]


def run(recipe, env, *args):
    return subprocess.run(command(recipe, *args), env=env, capture_output=True, text=True, timeout=120)


def start(recipe, env):
    return subprocess.Popen(command(recipe), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, start_new_session=True)


def configured(machine):
    """The configure runs so far."""
    path = os.path.join(machine["TMPDIR"], "configured")
    return open(path).read().split() if os.path.exists(path) else []


@pytest.mark.parametrize("recipe", RECIPES)
def test_the_answer_is_one_folder_on_a_new_machine_and_after(recipe, machine):
    first = run(recipe, machine)
    assert first.returncode == 0, first.stderr
    # The run fetched the source and built Qt, and said so, on standard error.
    for said in ("dpkg-source: info: extracting", "Configure summary", "Linking CXX"):
        assert said in first.stderr
    lines = first.stdout.splitlines()
    assert len(lines) == 1, first.stdout
    qt = lines[0]
    assert os.path.isfile(os.path.join(qt, ".complete"))
    assert os.path.isfile(os.path.join(qt, "bin", "qt-cmake"))

    again = run(recipe, machine)
    assert again.returncode == 0, again.stderr
    assert again.stdout == first.stdout
    assert "Configure summary" not in again.stderr and "dpkg-source" not in again.stderr


@pytest.mark.parametrize("recipe, first", [("build-qt-web.sh", ["-platform", "wasm-emscripten"]),
                                           ("build-qt-windows.sh", ["-xplatform", "win32-g++"])])
def test_the_options_alone(machine, recipe, first):
    listed = run(recipe, machine, "--options")
    assert listed.returncode == 0, listed.stderr
    options = listed.stdout.splitlines()
    assert options[:2] == first
    assert "-no-feature-network" in options


@pytest.mark.parametrize("recipe", RECIPES)
def test_side_by_side_qt_is_built_once(recipe, machine):
    """Two scripts that need the same Qt at once, on a new machine: one
    fetches the source and builds Qt, the other waits for it, and both
    answer with it."""
    machine["COMPILE_SECONDS"] = "2"
    runs = [start(recipe, machine) for _ in range(2)]
    results = [r.communicate(timeout=120) for r in runs]
    for r, (out, err) in zip(runs, results):
        assert r.returncode == 0, err
    answers = {out for out, _ in results}
    assert len(answers) == 1 and len(answers.pop().splitlines()) == 1, results
    assert len(configured(machine)) == 1
    assert sum("dpkg-source: info: extracting" in err for _, err in results) == 1


@pytest.mark.parametrize("recipe", RECIPES)
def test_a_run_killed_half_way_leaves_nothing_in_the_way(recipe, machine):
    """A script killed while it builds Qt: the next one builds it and
    answers with a complete Qt."""
    machine["COMPILE_SECONDS"] = "30"
    killed = start(recipe, machine)
    deadline = time.monotonic() + 60
    while not configured(machine):
        assert killed.poll() is None and time.monotonic() < deadline, killed.communicate()
        time.sleep(0.1)
    os.killpg(killed.pid, signal.SIGKILL)
    killed.communicate()

    machine["COMPILE_SECONDS"] = "0"
    after = run(recipe, machine)
    assert after.returncode == 0, after.stderr
    qt, = after.stdout.splitlines()
    assert os.path.isfile(os.path.join(qt, ".complete"))
    assert os.path.isfile(os.path.join(qt, "bin", "qt-cmake"))


@pytest.mark.parametrize("recipe", RECIPES)
def test_a_failed_build_is_not_taken_for_qt(recipe, machine):
    """A compile that fails fails the recipe, and leaves no Qt that a later
    run would take as built: that one builds it."""
    failed = run(recipe, dict(machine, COMPILE_FAILS="1"))
    assert failed.returncode != 0 and failed.stdout == "", (failed.stdout, failed.stderr)
    after = run(recipe, machine)
    assert after.returncode == 0, after.stderr
    assert "Linking CXX" in after.stderr
    qt, = after.stdout.splitlines()
    assert os.path.isfile(os.path.join(qt, ".complete"))
