# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The release package as a distribution would check it: lintian, the
hardening of its binary, the flags of every compile and link line of its
build, and what it documents. The package comes from scripts/package.sh (the
release_deb fixture); the environment names its files."""

import gzip
import os
import re
import shlex
import subprocess

import pytest

from harness import appstream

DEB = os.environ["ELIPSE_DEB"]
DBGSYM = os.environ["ELIPSE_DBGSYM"]
BUILD = os.environ["ELIPSE_PACKAGE_BUILD"]
SOURCE = os.environ["ELIPSE_SOURCE"]
VERSION = os.environ["ELIPSE_VERSION"]
ARCH = os.environ["ELIPSE_ARCH"]

# Stack clash probes and control-flow protection exist on some processors
# only; each must be on wherever GCC has it for the architecture.
ARCH_FLAGS = {
    "amd64": ["-fstack-clash-protection", "-fcf-protection"],
    "i386": ["-fstack-clash-protection", "-fcf-protection"],
    "arm64": ["-fstack-clash-protection", "-mbranch-protection=standard"],
    "ppc64el": ["-fstack-clash-protection"],
    "s390x": ["-fstack-clash-protection"],
}
COMPILE_FLAGS = ["-fstack-protector-strong", "-Wformat", "-Werror=format-security",
                 "-ffile-prefix-map=%s=." % SOURCE] + ARCH_FLAGS.get(ARCH, [])
LINK_FLAGS = ["-Wl,-z,relro", "-Wl,-z,now", "-pie"]


def run(*args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert result.returncode == 0, "%s failed:\n%s" % (" ".join(args), result.stdout)
    return result.stdout


@pytest.fixture(scope="module")
def root(tmp_path_factory):
    path = tmp_path_factory.mktemp("root")
    run("dpkg-deb", "-x", DEB, str(path))
    return path


@pytest.fixture(scope="module")
def debug_root(tmp_path_factory):
    path = tmp_path_factory.mktemp("debug")
    run("dpkg-deb", "-x", DBGSYM, str(path))
    return path


# Informational tags that stay, each with its reason in docs/debian.md (The package).
ACCEPTED_LINTIAN_TAGS = ["hardening-no-fortify-functions"]


def test_lintian_reports_no_error_and_no_warning(root):
    # Every tag down to pedantic is shown, so that a new note fails too
    # until docs/debian.md gives its reason.
    out = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", "--pedantic",
                          "--suppress-tags", ",".join(ACCEPTED_LINTIAN_TAGS), DEB, DBGSYM],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    # Newer lintian passes on appstreamcli's warnings as one tag of its own;
    # the one warning that stays (no homepage, AppStream 1.0) is accepted
    # only while appstreamcli finds nothing else.
    metainfo = [str(p) for p in (root / "usr/share/metainfo").glob("*.metainfo.xml")]
    assert len(metainfo) == 1, metainfo
    assert not appstream.problems(metainfo[0]), appstream.problems(metainfo[0])
    reported = [l for l in out.stdout.splitlines() if l.strip() and not l[0].isspace()]
    unexpected = [l for l in reported if not re.match(r"W: elipse: appstream-metadata-validation-failed ", l)]
    assert out.returncode in (0, 2) and not unexpected and (out.returncode == 0) == (not reported), out.stdout


def test_hardening_check_finds_the_enforced_protections(root):
    out = subprocess.run(["hardening-check", str(root / "usr/bin/elipse")],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    print(out)
    for line in ("Position Independent Executable", "Stack protected", "Read-only relocations",
                 "Immediate binding"):
        assert re.search(r"^ %s: yes$" % line, out, re.M), "%s is not yes:\n%s" % (line, out)


def build_statements(kind):
    """(target, variables) for every build statement of build.ninja whose rule
    starts with kind."""
    text = open(os.path.join(BUILD, "build.ninja")).read()
    statements = []
    for block in re.split(r"\n(?=build )", text):
        m = re.match(r"build (\S+): (\S+)", block)
        if m and m.group(2).startswith(kind):
            variables = dict(re.findall(r"^  (\w+) = (.*)$", block, re.M))
            statements.append((m.group(1), variables))
    return statements


def test_every_compile_line_has_the_hardening_flags():
    compiles = build_statements("CXX_COMPILER__")
    assert any(t.endswith("main.cpp.o") for t, _ in compiles), "no compile of main.cpp in build.ninja"
    for target, v in compiles:
        flags = shlex.split(v.get("FLAGS", "")) + shlex.split(v.get("DEFINES", ""))
        missing = [f for f in COMPILE_FLAGS if f not in flags]
        assert not missing, "%s is compiled without %s: %s" % (target, missing, flags)
        # Position-independent code for the executable (-fPIE), or for the
        # static libraries linked into it (-fPIC, which Qt asks for).
        assert "-fPIE" in flags or "-fPIC" in flags, "%s is not position-independent" % target
        # The last -O and -D_FORTIFY_SOURCE win: fortification needs the optimiser.
        level = [f for f in flags if f.startswith("-O")][-1]
        fortify = [f for f in flags if f.startswith("-D_FORTIFY_SOURCE=")]
        assert level in ("-O2", "-O3") and fortify and fortify[-1] in ("-D_FORTIFY_SOURCE=2",
                                                                        "-D_FORTIFY_SOURCE=3"), \
            "%s: optimisation %s, fortification %s" % (target, level, fortify)


def test_every_link_line_has_the_hardening_flags():
    links = build_statements("CXX_EXECUTABLE_LINKER__")
    # The program and the build tool that decodes its icon, beside the unit
    # tests that the package build runs.
    targets = [t for t, _ in links]
    assert "src/app/elipse" in targets and "src/components/elipse-packicon" in targets, targets
    for target, v in links:
        flags = shlex.split(v.get("LINK_FLAGS", ""))
        missing = [f for f in LINK_FLAGS if f not in flags]
        assert not missing, "%s is linked without %s: %s" % (target, missing, flags)


def test_binary_is_stripped_and_its_debug_symbols_are_in_the_dbgsym_package(root, debug_root):
    binary = str(root / "usr/bin/elipse")
    assert ", stripped" in run("file", "-b", binary)
    build_id = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "-n", binary)).group(1)
    debug = debug_root / "usr/lib/debug/.build-id" / build_id[:2] / (build_id[2:] + ".debug")
    assert debug.is_file(), "no debug file for build id %s" % build_id
    assert ".debug_info" in run("readelf", "-S", "-W", str(debug))


def test_copyright_changelog_and_manual_page(root):
    doc = root / "usr/share/doc/elipse"
    copyright = (doc / "copyright").read_text()
    assert copyright.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    assert "\nLicense: MIT\n" in copyright
    with gzip.open(doc / "changelog.gz", "rt") as f:
        assert f.readline().startswith("elipse (%s) " % VERSION)
    with gzip.open(root / "usr/share/man/man1/elipse.1.gz", "rt") as f:
        page = f.read()
    assert '\n.TH ELIPSE 1 "" "elipse %s" ' % VERSION in "\n" + page, page[:400]
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "OPTIONS", "EXIT STATUS", "FILES"):
        assert "\n.SH %s\n" % section in page, "the manual page has no %s section" % section


def test_version_is_the_projects_everywhere(root):
    assert run("dpkg-deb", "-f", DEB, "Version").strip() == VERSION
    found = list((root / "usr/share/metainfo").glob("*.metainfo.xml"))
    assert len(found) == 1, found
    metainfo = found[0].read_text()
    assert re.search(r'<release version="([^"]+)"', metainfo).group(1) == VERSION
    assert "<project_license>MIT</project_license>" in metainfo
