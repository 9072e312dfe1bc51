# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""A small client of Chromium's DevTools protocol over its WebSocket (Debian's
python3-websocket): commands with their answers, and the events that come
meanwhile, kept for whoever waits for them. One connection to the browser;
a page is a session of it (Target.attachToTarget, flattened), whose commands
carry its session id.

    browser = Browser(ws_url)
    page = browser.page()            # a new tab, attached
    page.send("Page.navigate", url="about:blank")
    page.evaluate("document.title")
"""

import json
import threading
import time

import websocket


class ProtocolError(Exception):
    pass


class Browser:
    def __init__(self, url, timeout=30):
        self.ws = websocket.create_connection(url, timeout=timeout, suppress_origin=True)
        self.lock = threading.Lock()
        self.next_id = 0
        self.answers = {}
        self.events = []
        self.closed = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except Exception:
                with self.lock:
                    self.closed = True
                return
            with self.lock:
                if "id" in message:
                    self.answers[message["id"]] = message
                else:
                    self.events.append(message)

    def send(self, method, session=None, timeout=30, **params):
        with self.lock:
            self.next_id += 1
            number = self.next_id
        message = {"id": number, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            with self.lock:
                answer = self.answers.pop(number, None)
                closed = self.closed
            if answer is not None:
                if "error" in answer:
                    raise ProtocolError("%s: %s" % (method, answer["error"].get("message")))
                return answer.get("result", {})
            if closed:
                raise ProtocolError("%s: the browser closed the connection" % method)
            if time.monotonic() > deadline:
                raise ProtocolError("%s: no answer in %d s" % (method, timeout))
            time.sleep(0.005)

    def take_events(self, method, session=None):
        """The events of a kind that came since they were last taken."""
        with self.lock:
            taken = [e for e in self.events if e["method"] == method
                     and (session is None or e.get("sessionId") == session)]
            self.events = [e for e in self.events if e not in taken]
        return [e["params"] for e in taken]

    def page(self, url="about:blank"):
        target = self.send("Target.createTarget", url=url)["targetId"]
        session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        return Page(self, target, session)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass


class Page:
    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session

    def send(self, method, timeout=30, **params):
        return self.browser.send(method, session=self.session, timeout=timeout, **params)

    def take_events(self, method):
        return self.browser.take_events(method, self.session)

    def evaluate(self, expression, await_promise=False):
        """The value of a JavaScript expression in the page (JSON-able)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise ProtocolError("%s: %s" % (expression, details.get("exception", {}).get("description")
                                            or details.get("text")))
        return result["result"].get("value")
