# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The page server's answers to a browser that asks whether the file it
has is still the one served: a file changed within the second it was
fetched is sent again (a test's new release is written that soon), an
unchanged one is not.

    python3 -B -m pytest -c tests/pytest.ini tests/harness/test_pageserver.py
"""

import urllib.error
import urllib.request

import pytest

from harness.pageserver import PageServer


@pytest.fixture
def served(tmp_path):
    server = PageServer(str(tmp_path), lambda body: None)
    yield tmp_path, server
    server.close()


def get(server, name, **headers):
    try:
        with urllib.request.urlopen(urllib.request.Request(server.url(name), headers=headers)) as reply:
            return reply.status, reply.read(), reply.headers
    except urllib.error.HTTPError as error:
        return error.code, b"", error.headers


def test_a_file_changed_at_once_is_sent_again(served):
    folder, server = served
    (folder / "sw.js").write_text("release 1")
    status, body, headers = get(server, "sw.js")
    assert (status, body) == (200, b"release 1")
    (folder / "sw.js").write_text("release 2")
    for asked in ({"If-Modified-Since": headers["Last-Modified"]}, {"If-None-Match": headers["ETag"]}):
        assert get(server, "sw.js", **asked)[:2] == (200, b"release 2"), asked
    etag = get(server, "sw.js")[2]["ETag"]
    assert get(server, "sw.js", **{"If-None-Match": etag})[0] == 304
