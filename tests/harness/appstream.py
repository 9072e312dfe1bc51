# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""What appstreamcli says about the program's AppStream metadata."""

import re
import subprocess

# The program has no web page of its own, so its metadata names none.
# AppStream 1.0 (Debian 13) warns about that; 0.16 (Debian 12) does not.
NO_HOMEPAGE = "url-homepage-missing"


def problems(path):
    """The tags of appstreamcli's errors and warnings about a metadata file,
    less the missing homepage (infos and pedantic notes are not problems)."""
    out = subprocess.run(["appstreamcli", "validate", "--no-net", path],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    tags = re.findall(r"^[EW]: \S+ (\S+)", out, re.M)
    found = [t for t in tags if t != NO_HOMEPAGE]
    if not tags and re.search(r"failed", out, re.I):
        found.append(out.strip())  # a failure in a form not known here
    return found
