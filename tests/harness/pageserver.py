# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""A web server on 127.0.0.1 for pages of the browser build: a folder's
files, `.wasm` as application/wasm (browsers compile nothing else), each
file's compressed copy beside it (FILE.br, FILE.gz) in its place where the
browser takes that encoding, as common static servers send a release's
precompressed files, and the output a page sends when its address asks for
records (?records: a POST to "output" beside the page), handed to
`output(body)`. The browser back-ends (web.py, phone.py), the browser
benchmark (bench/web/bench.py) and scripts/run-web.sh serve pages with it;
it needs nothing beyond Python's own library.

    python3 pageserver.py FOLDER [PORT]     # serves FOLDER until Ctrl+C
"""

import functools
import http.server
import os
import sys
import threading

# The encodings of the compressed copies, in the order they are preferred.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json"})

    def send_head(self):
        # The file asked for, or its compressed copy; its type either way.
        self.encoding = self.variant = self.etag = None
        path = super().translate_path(self.path)
        if os.path.isfile(path) and any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS):
            self.variant = path
            accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
            self.encoding = next(((name, suffix) for name, suffix in ENCODINGS
                                  if name in accepted and os.path.isfile(path + suffix)), None)
        # A file's version, as static servers tag it: its last change to the
        # nanosecond and its size. Its time in whole seconds, which is all
        # that If-Modified-Since can compare, takes a file changed within
        # the second a browser fetched it for the one it has (a test's new
        # release): a browser that asks so gets the file.
        del self.headers["If-Modified-Since"]
        served = self.translate_path(self.path)
        if os.path.isfile(served):
            status = os.stat(served)
            self.etag = '"%x-%x"' % (status.st_mtime_ns, status.st_size)
            if self.etag in (tag.strip() for tag in self.headers.get("If-None-Match", "").split(",")):
                self.send_response(304)
                self.end_headers()
                return None
        return super().send_head()

    def translate_path(self, path):
        translated = super().translate_path(path)
        if self.encoding and translated == self.variant:
            return translated + self.encoding[1]
        return translated

    def guess_type(self, path):
        if self.encoding and path == self.variant + self.encoding[1]:
            path = self.variant
        return super().guess_type(path)

    def end_headers(self):
        if getattr(self, "etag", None):
            self.send_header("ETag", self.etag)
        if self.variant:
            self.send_header("Vary", "Accept-Encoding")
        if self.encoding:
            self.send_header("Content-Encoding", self.encoding[0])
        super().end_headers()

    def do_POST(self):
        self.encoding = self.variant = None
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path.rsplit("/", 1)[-1] != "output":
            self.send_error(404)
            return
        self.server.output(body)
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        if self.server.log_requests:
            super().log_message(*args)


class PageServer(http.server.ThreadingHTTPServer):
    """Serves `folder` on a port of 127.0.0.1 (a free one by default) from a
    thread of its own until close()."""

    daemon_threads = True

    def __init__(self, folder, output, port=0, log_requests=False, handler=_Handler):
        super().__init__(("127.0.0.1", port), functools.partial(handler, directory=folder))
        self.output = output
        self.log_requests = log_requests
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.server_address[1], path)

    def handle_error(self, request, client_address):
        # A browser ended, or gone to another page, in the middle of a file is
        # no fault of the server's (the benchmark ends one at its first paint)
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)

    def close(self):
        self.shutdown()
        self.server_close()


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    server = PageServer(folder, lambda body: sys.stdout.buffer.write(body), port, log_requests=True)
    print("serving %s on %s" % (folder, server.url("")), file=sys.stderr, flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.close()


if __name__ == "__main__":
    main()
