# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""A web server on 127.0.0.1 for pages of the browser build: a folder's
files, `.wasm` as application/wasm (browsers compile nothing else), and the
output a page sends when its address asks for records (?records: a POST to
"output" beside the page), handed to `output(body)`. The browser back-end
(web.py) and the browser benchmark (bench/web/bench.py) serve their pages
with it; it needs nothing beyond Python's own library."""

import functools
import http.server
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path.rsplit("/", 1)[-1] != "output":
            self.send_error(404)
            return
        self.server.output(body)
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


class PageServer(http.server.ThreadingHTTPServer):
    """Serves `folder` on a free port of 127.0.0.1 from a thread of its own
    until close()."""

    daemon_threads = True

    def __init__(self, folder, output):
        super().__init__(("127.0.0.1", 0), functools.partial(_Handler, directory=folder))
        self.output = output
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.server_address[1], path)

    def close(self):
        self.shutdown()
        self.server_close()
