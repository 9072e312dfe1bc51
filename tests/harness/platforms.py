# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The platforms a session runs the program on, each with its back-end
(harness/backend.py). A new platform is a back-end file and a line here;
the suites' platform lists come from this table."""

from harness.wayland import Wayland
from harness.web import Web
from harness.wine import Wine
from harness.x11 import X11

BACKENDS = {b.platform: b for b in (X11, Wayland, Wine, Web)}
PLATFORMS = tuple(BACKENDS)


def having(capability):
    """The platforms whose back-end declares the capability."""
    return [name for name, b in BACKENDS.items() if getattr(b, capability)]


def runs(platform, program):
    """Whether the platform's back-end runs this kind of program (by its
    file name's ending)."""
    suffixes = [b.program_suffix for b in BACKENDS.values() if b.program_suffix]
    suffix = next((s for s in suffixes if program.lower().endswith(s)), "")
    return BACKENDS[platform].program_suffix == suffix
