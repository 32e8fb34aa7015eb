"""The document page at the service's start address over HTTPS, and the phases
it reports, each handed to the bench before the page gets its answer."""

import json
import threading
import time
import urllib.parse
from pathlib import Path

from page_server import HttpsService, ServiceHandler

START_PATH = "/documents/create"
PAGE = Path(__file__).resolve().parent / "document.html"


class ReviewServer:
    """`on_phase(run, name, body)` runs in the request's thread before the reply
    and returns what the reply carries, so a reading taken there lines up with
    the page's phase. Reports of another run than the current one are dropped."""

    def __init__(self, address, cert_file, key_file, on_phase):
        self._lock = threading.Lock()
        self._changed = threading.Condition(self._lock)
        self._page = b""
        self._run = ""
        self._phases = {}  # run id -> [(monotonic time, name, body)]
        self._on_phase = on_phase
        self._service = HttpsService(address, cert_file, key_file, _handler_for(self))

    def start(self):
        self._service.start()

    def stop(self):
        self._service.stop()

    def serve(self, run, size):
        text = PAGE.read_text(encoding="utf-8")
        with self._lock:
            self._page = text.replace("{{RUN}}", run).replace("{{SIZE}}", str(size)).encode()
            self._run = run

    def wait_for(self, run, name, timeout):
        """The body the page reported with phase `name`, or None after `timeout`."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for _, phase, body in self._phases.get(run, []):
                    if phase == name:
                        return body
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._changed.wait(left)

    def _page_body(self):
        with self._lock:
            return self._page

    def _phase(self, run, name, body):
        with self._lock:
            if run != self._run:
                return {}
        reply = self._on_phase(run, name, body) or {}
        with self._changed:
            self._phases.setdefault(run, []).append((time.monotonic(), name, body))
            self._changed.notify_all()
        return reply


def _handler_for(server):
    class Handler(ServiceHandler):
        def do_GET(self):
            if urllib.parse.urlsplit(self.path).path == START_PATH:
                self._reply(200, "text/html; charset=utf-8", server._page_body())
            else:
                self._reply(404, "text/plain", b"not found")

        def do_POST(self):
            url = urllib.parse.urlsplit(self.path)
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            if url.path != "/bench/phase":
                self._reply(404, "text/plain", b"not found")
                return
            query = urllib.parse.parse_qs(url.query)
            reply = server._phase(query.get("run", [""])[0], query.get("name", [""])[0],
                                  json.loads(body or b"{}"))
            self._reply(200, "application/json", json.dumps(reply).encode())

    return Handler
