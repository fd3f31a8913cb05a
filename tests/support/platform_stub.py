#!/usr/bin/env python3
"""A local stand-in for the platform: HTTPS (and optionally plain HTTP) server
with scripted replies, static pages, a report endpoint for test pages and a
request log, driven by tests over a plain-HTTP control port on 127.0.0.1.

Reply specs (JSON objects, see stub_client.py for the Python side):
  path            exact path without query; a trailing "*" matches a prefix
  method          "GET", "POST", ... or "*" (default)
  host            match only this Host (port ignored, case-insensitive)
  query           match only this exact query string (without "?")
  status          default 200
  headers         [[name, value], ...] or {name: value}; repeated names allowed in the list form
  json | body | body_base64 | file
                  the body: a JSON value, a UTF-8 text, bytes in base64, or
                  the contents of a file read when the reply is sent
  template        true: in header values and a text body, {{query:NAME}} becomes
                  that query parameter (decoded), {{host}} the Host, {{path}} the path
  content_type    default application/json for "json", else text/plain
  content_length  override the Content-Length header (null leaves it out)
  delay           seconds to wait before the status line
  await_idle_connection
                  at most this many seconds, wait first until some connection that sent no
                  request yet is open (a client's connection made ahead of its requests);
                  logs which one, or null
  stall_after     send this many body bytes, then wait "stall" seconds
                  (no "stall": wait until the stub stops), then the rest
  close_after     send this many body bytes, then close the connection
  hang            true: read the request and never answer
  drop            true: close the connection without an answer
  times           use the reply this many times, then forget it

Control API (plain HTTP on 127.0.0.1:<control port>, JSON in and out):
  GET  /health
  POST /reply/set      spec or list: replaces replies with the same method, path, host, query
  POST /reply/add      spec or list: appends (earlier replies match first)
  POST /reply/clear
  POST /reset          forget replies, log and reports
  GET  /mark           {"seq": next sequence number}
  GET  /log?since=N    {"entries": [...], "next": N}; kinds "request", "connection" (one
                       accepted, TLS handshake done), "awaited" (the connection an
                       await_idle_connection reply found), "tls_error"
  GET  /reports?key=K&since=N
  GET  /wait/report?key=K&since=N&timeout=S    first matching report, or 408
  GET  /wait/request?path=P&method=M&since=N&timeout=S
"""

import argparse
import base64
import json
import mimetypes
import os
import re
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from socketserver import TCPServer

REPORT_PATH = "/__report"
REPORT_SCRIPT_PATH = "/__stub/report.js"
REPORT_SCRIPT = b"""// Posts what a test page saw back to the stub: stubReport(key, data).
window.stubReport = function (key, data) {
  return fetch('/__report?key=' + encodeURIComponent(key), {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify(data === undefined ? null : data),
    keepalive: true,
  });
};
"""


class StubState:
    """Replies, log and reports, shared by every serving and control thread."""

    def __init__(self, pages):
        self.pages = os.path.realpath(pages) if pages else None
        self.cond = threading.Condition()
        self.stopping = threading.Event()
        self.replies = []
        self.entries = []
        self.reports = []
        self.seq = 0
        # Raised by every reset: a request that began before a reset belongs to the test before.
        self.generation = 0

    # -- replies
    @staticmethod
    def _reply_key(spec):
        return (spec.get("method", "*").upper(), spec["path"],
                (spec.get("host") or "").lower(), spec.get("query"))

    @staticmethod
    def _check_spec(spec):
        if not isinstance(spec, dict) or not isinstance(spec.get("path"), str):
            raise ValueError("a reply needs a \"path\" text")
        if sum(k in spec for k in ("json", "body", "body_base64", "file")) > 1:
            raise ValueError("give only one of json, body, body_base64, file")

    def set_replies(self, specs, replace):
        for spec in specs:
            self._check_spec(spec)
        with self.cond:
            for spec in specs:
                spec = dict(spec)
                if replace:
                    key = self._reply_key(spec)
                    self.replies = [r for r in self.replies if self._reply_key(r) != key]
                self.replies.append(spec)

    def take_reply(self, method, path, query, host):
        with self.cond:
            for spec in self.replies:
                want = spec.get("method", "*").upper()
                if want not in ("*", method):
                    continue
                pattern = spec["path"]
                if pattern.endswith("*"):
                    if not path.startswith(pattern[:-1]):
                        continue
                elif pattern != path:
                    continue
                if spec.get("host") and spec["host"].lower() != host:
                    continue
                if spec.get("query") is not None and spec["query"] != query:
                    continue
                if "times" in spec:
                    spec["times"] -= 1
                    if spec["times"] <= 0:
                        self.replies.remove(spec)
                return spec
        return None

    # -- log
    def add_entry(self, entry, generation):
        """Logs ENTRY; None, and nothing logged, when a reset came after the request began."""
        with self.cond:
            if generation != self.generation:
                return None
            entry["seq"] = self.seq
            entry["time"] = time.time()
            self.seq += 1
            self.entries.append(entry)
            self.cond.notify_all()
            return entry

    def add_report(self, report):
        with self.cond:
            self.reports.append(report)
            self.cond.notify_all()

    def idle_connection(self):
        """The client address of a logged connection without a logged request, else None.
        Call with cond held."""
        busy = {e["client"] for e in self.entries if e["kind"] == "request"}
        for e in self.entries:
            if e["kind"] == "connection" and e["client"] not in busy:
                return e["client"]
        return None

    def reset(self):
        with self.cond:
            self.generation += 1
            self.replies.clear()
            self.entries.clear()
            self.reports.clear()

    def wait_for(self, pick, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                found = pick()
                if found is not None:
                    return found
                left = deadline - time.monotonic()
                if left <= 0 or self.stopping.is_set():
                    return None
                self.cond.wait(min(left, 0.5))


def host_of(header):
    """Host header without port, lower case."""
    if not header:
        return ""
    header = header.strip().lower()
    if header.startswith("["):
        return header.split("]")[0] + "]"
    return header.rsplit(":", 1)[0] if header.count(":") == 1 else header


class ServingHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out as separate writes; with Nagle's algorithm the body would wait
    # for the client's delayed acknowledgement (about 40 ms a reply).
    disable_nagle_algorithm = True
    server_version = "TamvoPlatformStub/1"
    scheme = "https"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("stub: " + (fmt % args) + "\n")

    def _read_body(self):
        """The whole body; None when the client went away before sending all of it."""
        if "chunked" in (self.headers.get("Transfer-Encoding") or "").lower():
            chunks = []
            while True:
                line = self.rfile.readline()
                if not line:
                    return None
                size = int(line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return b"".join(chunks)
                chunk = self.rfile.read(size)
                if len(chunk) < size:
                    return None
                chunks.append(chunk)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        return body if len(body) == length else None

    def _handle(self):
        state = self.server.state
        generation = state.generation
        body = self._read_body()
        if body is None:
            # A request cut short (its program was stopped while sending) is no request.
            self.close_connection = True
            return
        split = urllib.parse.urlsplit(self.path)
        path, query = split.path, split.query
        host = host_of(self.headers.get("Host"))
        try:
            text = body.decode("utf-8")
        except UnicodeDecodeError:
            text = None
        entry = state.add_entry({
            "kind": "request",
            "scheme": self.scheme,
            "method": self.command,
            "path": self.path,
            "host": host,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": text,
            "body_base64": base64.b64encode(body).decode("ascii"),
            "client": "%s:%s" % self.client_address[:2],
        }, generation)
        if entry is None:
            self.close_connection = True
            return

        if path == REPORT_PATH:
            return self._report(entry, query, text, host)
        if path == REPORT_SCRIPT_PATH and self.command in ("GET", "HEAD"):
            return self._send(200, [("Content-Type", "text/javascript")], REPORT_SCRIPT)
        spec = state.take_reply(self.command, path, query, host)
        if spec is not None:
            return self._scripted(spec, path, query, host)
        if state.pages and self.command in ("GET", "HEAD"):
            page = self._page_file(path)
            if page:
                with open(page, "rb") as f:
                    data = f.read()
                kind = mimetypes.guess_type(page)[0] if "." in os.path.basename(page) else None
                return self._send(200, [("Content-Type", kind or "text/html; charset=utf-8")],
                                  data)
        return self._send(404, [("Content-Type", "text/plain")], b"not found\n")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = _handle

    def _page_file(self, path):
        root = self.server.state.pages
        rel = urllib.parse.unquote(path).lstrip("/")
        candidate = os.path.realpath(os.path.join(root, rel))
        if candidate != root and not candidate.startswith(root + os.sep):
            return None
        if os.path.isdir(candidate):
            candidate = os.path.join(candidate, "index.html")
        elif not os.path.exists(candidate) and os.path.isfile(candidate + ".html"):
            candidate += ".html"
        return candidate if os.path.isfile(candidate) else None

    def _report(self, entry, query, text, host):
        cors = [("Access-Control-Allow-Origin", "*"),
                ("Access-Control-Allow-Methods", "POST"),
                ("Access-Control-Allow-Headers", "Content-Type")]
        if self.command == "OPTIONS":
            return self._send(204, cors, b"")
        if self.command != "POST":
            return self._send(405, cors, b"")
        try:
            data = json.loads(text) if text else None
        except ValueError:
            data = text
        key = urllib.parse.parse_qs(query).get("key", [None])[0]
        if key is None and isinstance(data, dict) and isinstance(data.get("key"), str):
            key = data["key"]
        self.server.state.add_report({
            "seq": entry["seq"],
            "time": entry["time"],
            "key": key or "default",
            "data": data,
            "host": host,
            "origin": self.headers.get("Origin"),
        })
        return self._send(204, cors, b"")

    @staticmethod
    def _fill(text, path, query, host):
        params = urllib.parse.parse_qs(query, keep_blank_values=True)

        def value(m):
            kind, _, name = m.group(1).partition(":")
            if kind == "query":
                return params.get(name, [""])[0]
            return {"host": host, "path": path}.get(kind, m.group(0))
        return re.sub(r"\{\{([a-z]+(?::[^}]*)?)\}\}", value, text)

    def _scripted(self, spec, path, query, host):
        stopping = self.server.state.stopping
        if spec.get("drop"):
            self.close_connection = True
            return
        if spec.get("hang"):
            stopping.wait()
            self.close_connection = True
            return
        if spec.get("await_idle_connection"):
            state = self.server.state
            found = state.wait_for(state.idle_connection, float(spec["await_idle_connection"]))
            state.add_entry({"kind": "awaited", "path": path, "client": found}, state.generation)
        if spec.get("delay"):
            if stopping.wait(float(spec["delay"])):
                return
        headers = spec.get("headers") or []
        headers = list(headers.items()) if isinstance(headers, dict) else list(headers)
        fill = ((lambda t: self._fill(t, path, query, host)) if spec.get("template")
                else (lambda t: t))
        # A filled-in value must not end the header line.
        headers = [(name, fill(str(value)).replace("\r", "%0D").replace("\n", "%0A"))
                   for name, value in headers]
        if "json" in spec:
            body = json.dumps(spec["json"]).encode("utf-8")
            default_type = "application/json"
        elif "body_base64" in spec:
            body = base64.b64decode(spec["body_base64"])
            default_type = "application/octet-stream"
        elif "file" in spec:
            with open(spec["file"], "rb") as f:
                body = f.read()
            default_type = "application/octet-stream"
        else:
            body = fill(spec.get("body", "")).encode("utf-8")
            default_type = "text/plain; charset=utf-8"
        names = {name.lower() for name, _ in headers}
        if "content-type" not in names and (body or "content_type" in spec):
            headers.append(("Content-Type", spec.get("content_type", default_type)))
        self._send(int(spec.get("status", 200)), headers, body,
                   length=spec["content_length"] if "content_length" in spec else len(body),
                   stall_after=spec.get("stall_after"), stall=spec.get("stall"),
                   close_after=spec.get("close_after"))

    def _send(self, status, headers, body, length=-1, stall_after=None, stall=None,
              close_after=None):
        """length -1 sends the body's own length, None leaves the header out."""
        self.send_response(status)
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, str(value))
        if length == -1:
            length = len(body)
        if length is not None:
            self.send_header("Content-Length", str(length))
        else:
            self.close_connection = True
        if close_after is not None or length is None:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if self.command == "HEAD":
            return
        if close_after is not None:
            self.wfile.write(body[:int(close_after)])
            self.wfile.flush()
            self.close_connection = True
            return
        if stall_after is not None:
            cut = int(stall_after)
            self.wfile.write(body[:cut])
            self.wfile.flush()
            if self.server.state.stopping.wait(None if stall is None else float(stall)):
                self.close_connection = True
                return
            body = body[cut:]
        self.wfile.write(body)
        self.wfile.flush()


class PlainHandler(ServingHandler):
    scheme = "http"


class ServingServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, address, handler, state, tls_context, verbose):
        self.state = state
        self.tls_context = tls_context
        self.verbose = verbose
        self.address_family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
        super().__init__(address, handler)

    def server_bind(self):
        # HTTPServer.server_bind asks DNS for the host's name, which stalls
        # where no name server answers (inside the test namespace).
        TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def finish_request(self, request, client_address):
        # The TLS handshake runs here, in the connection's own thread, so a
        # client that never finishes it cannot block the accept loop.
        client = "%s:%s" % client_address[:2]
        generation = self.state.generation
        if self.tls_context is None:
            self.state.add_entry({"kind": "connection", "client": client}, generation)
            return super().finish_request(request, client_address)
        request.settimeout(15)
        try:
            conn = self.tls_context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as e:
            self.state.add_entry({"kind": "tls_error", "client": client, "error": str(e)},
                                 generation)
            return
        self.state.add_entry({"kind": "connection", "client": client}, generation)
        try:
            conn.settimeout(None)
            self.RequestHandlerClass(conn, client_address, self)
        finally:
            try:
                conn.close()
            except OSError:
                pass

    def handle_error(self, request, client_address):
        # A client that went away mid-reply is normal in these tests.
        if self.verbose:
            super().handle_error(request, client_address)


class ControlHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def _json(self, status, value):
        data = json.dumps(value).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def _args(self):
        split = urllib.parse.urlsplit(self.path)
        return split.path, {k: v[-1] for k, v in urllib.parse.parse_qs(split.query).items()}

    def do_GET(self):
        state = self.server.state
        path, args = self._args()
        since = int(args.get("since", 0))
        timeout = float(args.get("timeout", 10))
        if path == "/health":
            return self._json(200, {"ok": True})
        if path == "/mark":
            with state.cond:
                return self._json(200, {"seq": state.seq})
        if path == "/log":
            with state.cond:
                entries = [e for e in state.entries if e["seq"] >= since]
                return self._json(200, {"entries": entries, "next": state.seq})
        if path == "/reports":
            key = args.get("key")
            with state.cond:
                found = [r for r in state.reports
                         if r["seq"] >= since and (key is None or r["key"] == key)]
                return self._json(200, {"reports": found})
        if path == "/wait/report":
            key = args.get("key", "default")
            found = state.wait_for(lambda: next(
                (r for r in state.reports if r["seq"] >= since and r["key"] == key), None),
                timeout)
            return self._json(200, found) if found else self._json(408, {"error": "timeout"})
        if path == "/wait/request":
            want_path, want_method = args.get("path"), args.get("method")

            def pick():
                for e in state.entries:
                    if e["kind"] != "request" or e["seq"] < since:
                        continue
                    target = urllib.parse.urlsplit(e["path"]).path
                    if want_path is not None and target != want_path:
                        continue
                    if want_method is not None and e["method"] != want_method.upper():
                        continue
                    return e
                return None
            found = state.wait_for(pick, timeout)
            return self._json(200, found) if found else self._json(408, {"error": "timeout"})
        return self._json(404, {"error": "unknown control path " + path})

    def do_POST(self):
        state = self.server.state
        path, _ = self._args()
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        try:
            value = json.loads(raw) if raw else None
            if path in ("/reply/set", "/reply/add"):
                specs = value if isinstance(value, list) else [value]
                state.set_replies(specs, replace=path == "/reply/set")
            elif path == "/reply/clear":
                with state.cond:
                    state.replies.clear()
            elif path == "/reset":
                state.reset()
            else:
                return self._json(404, {"error": "unknown control path " + path})
        except (ValueError, TypeError, KeyError) as e:
            return self._json(400, {"error": str(e)})
        return self._json(200, {"ok": True})


class ControlServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, state):
        self.state = state
        super().__init__(("127.0.0.1", port), ControlHandler)

    server_bind = ServingServer.server_bind


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cert-dir", help="folder made by make_test_ca.sh")
    parser.add_argument("--cert", help="certificate chain (PEM); default CERT_DIR/server-chain.pem")
    parser.add_argument("--key", help="private key (PEM); default CERT_DIR/server.key")
    parser.add_argument("--listen", default="127.0.0.1", help="address of the serving ports")
    parser.add_argument("--https-port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--http-port", type=int, default=None,
                        help="also serve plain HTTP on this port (0 picks a free one)")
    parser.add_argument("--control-port", type=int, default=0)
    parser.add_argument("--pages", help="folder of static pages")
    parser.add_argument("--replies", help="JSON file with a list of reply specs to start with")
    parser.add_argument("--ready-file", help="write the bound ports here as JSON once serving")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args(argv)

    cert = args.cert or (args.cert_dir and os.path.join(args.cert_dir, "server-chain.pem"))
    key = args.key or (args.cert_dir and os.path.join(args.cert_dir, "server.key"))
    if not cert or not key:
        parser.error("give --cert-dir, or --cert and --key")
    if args.pages and not os.path.isdir(args.pages):
        parser.error("pages folder %s does not exist" % args.pages)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.set_alpn_protocols(["http/1.1"])

    state = StubState(args.pages)
    if args.replies:
        with open(args.replies, encoding="utf-8") as f:
            state.set_replies(json.load(f), replace=False)

    servers = [ServingServer((args.listen, args.https_port), ServingHandler, state, context,
                             args.verbose)]
    ports = {"https": servers[0].server_address[1], "http": None}
    if args.http_port is not None:
        servers.append(ServingServer((args.listen, args.http_port), PlainHandler, state, None,
                                     args.verbose))
        ports["http"] = servers[-1].server_address[1]
    servers.append(ControlServer(args.control_port, state))
    ports["control"] = servers[-1].server_address[1]
    ports["pid"] = os.getpid()

    for server in servers:
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2},
                         daemon=True).start()

    done = threading.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: done.set())

    line = json.dumps(ports)
    if args.ready_file:
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(line + "\n")
        os.replace(tmp, args.ready_file)
    print(line, flush=True)

    done.wait()
    state.stopping.set()
    with state.cond:
        state.cond.notify_all()
    for server in servers:
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
