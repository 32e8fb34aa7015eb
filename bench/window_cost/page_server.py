"""The service's start page over HTTPS, with the moments pages report."""

import http.server
import json
import ssl
import threading
import time
import urllib.parse
from pathlib import Path

START_PATH = "/documents/create"
PAGES_DIR = Path(__file__).resolve().parent


class PageServer:
    """Serves one of the pages at the start address; the page of the moment and
    its run id are set before each program starts, so that a late report from a
    previous run is never taken for the current one."""

    def __init__(self, address, cert_file, key_file):
        self._lock = threading.Lock()
        self._page = b""
        self._run = ""
        self._loads = {}  # run id -> [(monotonic time, viewport)]
        self._fetches = {}  # run id -> [(monotonic time, frames the page had drawn)]
        self._service = HttpsService(address, cert_file, key_file, _handler_for(self))

    def start(self):
        self._service.start()

    def stop(self):
        self._service.stop()

    def serve(self, page_name, run):
        text = (PAGES_DIR / f"{page_name}.html").read_text(encoding="utf-8")
        with self._lock:
            self._page = text.replace("{{RUN}}", run).encode("utf-8")
            self._run = run

    def loads(self, run):
        with self._lock:
            return list(self._loads.get(run, []))

    def fetches(self, run):
        with self._lock:
            return len(self._fetches.get(run, []))

    def frame_rate(self, run, since, until):
        """Frames per second the page drew between its first and last status
        fetch within [since, until], or None with fewer than two fetches there."""
        with self._lock:
            reports = [r for r in self._fetches.get(run, []) if since <= r[0] <= until]
        if len(reports) < 2 or reports[-1][0] == reports[0][0]:
            return None
        return (reports[-1][1] - reports[0][1]) / (reports[-1][0] - reports[0][0])

    def _page_body(self):
        with self._lock:
            return self._page

    def _record_load(self, run, viewport):
        with self._lock:
            self._loads.setdefault(run, []).append((time.monotonic(), viewport))

    def _count_fetch(self, run, frames):
        with self._lock:
            reports = self._fetches.setdefault(run, [])
            reports.append((time.monotonic(), frames))
            return len(reports)


class HttpsService:
    """`handler` answering over TLS on `address`, from a thread of its own."""

    def __init__(self, address, cert_file, key_file, handler):
        self._httpd = http.server.ThreadingHTTPServer(address, handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert_file, key_file)
        self._httpd.socket = context.wrap_socket(self._httpd.socket, server_side=True)
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()


class ServiceHandler(http.server.BaseHTTPRequestHandler):
    """Answers as the service does: keep-alive, so that fetches reuse the
    connection, nothing cached, and no log line per request."""

    protocol_version = "HTTP/1.1"

    def _reply(self, code, content_type, body):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


def _handler_for(server):
    class Handler(ServiceHandler):

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            query = urllib.parse.parse_qs(url.query)
            run = query.get("run", [""])[0]
            if url.path == START_PATH:
                self._reply(200, "text/html; charset=utf-8", server._page_body())
            elif url.path == "/bench/loaded":
                server._record_load(run, query.get("size", ["?"])[0])
                self._reply(204, "text/plain", b"")
            elif url.path == "/api/status":
                frames = int(query.get("frames", ["0"])[0])
                count = server._count_fetch(run, frames)
                self._reply(200, "application/json", json.dumps({"count": count}).encode())
            else:
                self._reply(404, "text/plain", b"not found")

    return Handler
