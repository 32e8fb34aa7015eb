"""The document page at the service's start address over HTTPS, and the phases
it reports, each handed to the bench before the page gets its answer."""

import http.server
import json
import ssl
import threading
import time
import urllib.parse
from pathlib import Path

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
        self._httpd = http.server.ThreadingHTTPServer(address, _handler_for(self))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert_file, key_file)
        self._httpd.socket = context.wrap_socket(self._httpd.socket, server_side=True)
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()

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
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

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

        def _reply(self, code, content_type, body):
            self.send_response(code)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *args):
            pass

    return Handler
