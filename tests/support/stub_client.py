#!/usr/bin/env python3
"""Test-side helpers for the platform stub (platform_stub.py).

    ca_dir = make_test_ca(tmp / "ca")                     # outside the e2e namespace
    with start_stub(ca_dir, pages=PAGES) as stub:         # any free port on 127.0.0.1
        stub.client.set_reply("/api/x", 200, json={"ok": True})
        ... curl --cacert ca_dir/ca.crt stub.url + "/api/x" ...
        req = stub.client.wait_request("/api/x")
        assert req.header("Authorization") is None

Inside the e2e namespace the harness (e2e.py) starts the stub and hands out a
StubClient as env.stub.

As a command, for shell tests:
    stub_client.py --control PORT set-reply '{"path": "/x", "status": 500}'
    stub_client.py --control PORT add-reply SPEC | clear | reset | mark
    stub_client.py --control PORT log [SINCE]
    stub_client.py --control PORT wait-report KEY [TIMEOUT]
"""

import base64
import http.client
import itertools
import json
import os
import pathlib
import subprocess
import sys
import time
import urllib.parse

HERE = pathlib.Path(__file__).resolve().parent
_UNSET = object()
_stubs = itertools.count(1)


def make_test_ca(directory, hosts=()):
    """Makes a test CA and server certificate in DIRECTORY (see make_test_ca.sh)."""
    directory = pathlib.Path(directory)
    subprocess.run([str(HERE / "make_test_ca.sh"), str(directory), *hosts], check=True)
    return directory


class Request:
    """One logged request."""

    def __init__(self, entry):
        self.entry = entry
        self.seq = entry["seq"]
        self.method = entry["method"]
        self.target = entry["path"]
        split = urllib.parse.urlsplit(self.target)
        self.path, self.query = split.path, split.query
        self.host = entry["host"]
        self.scheme = entry["scheme"]
        self.headers = entry["headers"]
        self.body = base64.b64decode(entry["body_base64"])
        self.client = entry["client"]  # "address:port", one per connection

    def header(self, name, default=None):
        """The first header of that name (case-insensitive), else DEFAULT."""
        for k, v in self.headers:
            if k.lower() == name.lower():
                return v
        return default

    def header_all(self, name):
        return [v for k, v in self.headers if k.lower() == name.lower()]

    @property
    def text(self):
        return self.body.decode("utf-8")

    def json(self):
        return json.loads(self.body)

    def __repr__(self):
        return "<Request %d %s %s://%s%s>" % (self.seq, self.method, self.scheme, self.host,
                                              self.target)


def reply_spec(path, status=200, *, json=_UNSET, body=None, data=None, file=None,
               headers=None, method="*", host=None, query=None, content_type=None,
               content_length=_UNSET, delay=None, stall_after=None, stall=None,
               close_after=None, hang=False, drop=False, times=None, template=False,
               await_idle_connection=None):
    """A reply spec for the stub (see platform_stub.py for each field). JSON=value,
    BODY=text, DATA=bytes or FILE=path; HEADERS a dict or a list of (name, value)
    pairs (a list allows repeated Set-Cookie)."""
    spec = {"path": path, "status": status, "method": method}
    if json is not _UNSET:
        spec["json"] = json
    if body is not None:
        spec["body"] = body
    if data is not None:
        spec["body_base64"] = base64.b64encode(data).decode("ascii")
    if file is not None:
        spec["file"] = os.path.abspath(file)
    if headers:
        spec["headers"] = [list(h) for h in (headers.items() if isinstance(headers, dict)
                                             else headers)]
    if content_length is not _UNSET:
        spec["content_length"] = content_length
    for name, value in (("host", host), ("query", query), ("content_type", content_type),
                        ("delay", delay), ("stall_after", stall_after), ("stall", stall),
                        ("close_after", close_after), ("times", times),
                        ("await_idle_connection", await_idle_connection)):
        if value is not None:
            spec[name] = value
    if hang:
        spec["hang"] = True
    if drop:
        spec["drop"] = True
    if template:
        spec["template"] = True
    return spec


class StubClient:
    """Talks to the stub's control port on 127.0.0.1."""

    def __init__(self, control_port):
        self.port = int(control_port)

    def _call(self, method, path, body=None, params=None, timeout=30):
        if params:
            path += "?" + urllib.parse.urlencode({k: v for k, v in params.items()
                                                  if v is not None})
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            data = None if body is None else json.dumps(body).encode("utf-8")
            conn.request(method, path, body=data,
                         headers={"Content-Type": "application/json"} if data else {})
            reply = conn.getresponse()
            value = json.loads(reply.read() or b"null")
        finally:
            conn.close()
        if reply.status == 408:
            raise TimeoutError("stub: timed out waiting (%s)" % path)
        if reply.status != 200:
            raise RuntimeError("stub control %s: %s" % (path, value))
        return value

    # -- replies
    def set_reply(self, path, status=200, **kwargs):
        """Replaces the replies for this method, path, host and query."""
        self._call("POST", "/reply/set", reply_spec(path, status, **kwargs))

    def add_reply(self, path, status=200, **kwargs):
        """Appends a reply; earlier ones match first (use times= for sequences)."""
        self._call("POST", "/reply/add", reply_spec(path, status, **kwargs))

    def set_replies(self, specs):
        self._call("POST", "/reply/set", list(specs))

    def clear_replies(self):
        self._call("POST", "/reply/clear")

    def reset(self):
        """Forgets replies, the log and the reports."""
        self._call("POST", "/reset")

    # -- log
    def mark(self):
        """The sequence number the next logged request will get; pass as SINCE."""
        return self._call("GET", "/mark")["seq"]

    def log(self, since=0):
        """Every entry (kind "request", "connection", "awaited" or "tls_error") as the stub
        stores it."""
        return self._call("GET", "/log", params={"since": since})["entries"]

    def requests(self, path=None, method=None, since=0):
        found = [Request(e) for e in self.log(since) if e["kind"] == "request"]
        return [r for r in found if (path is None or r.path == path)
                and (method is None or r.method == method.upper())]

    def awaited_connections(self, since=0):
        """For each reply with await_idle_connection: the client address of the connection
        without a request it found, or None."""
        return [e["client"] for e in self.log(since) if e["kind"] == "awaited"]

    def tls_errors(self, since=0):
        return [e for e in self.log(since) if e["kind"] == "tls_error"]

    def wait_request(self, path=None, method=None, since=0, timeout=10):
        """The first request to PATH (without query) at or after SINCE."""
        entry = self._call("GET", "/wait/request", params={
            "path": path, "method": method, "since": since, "timeout": timeout},
            timeout=timeout + 10)
        return Request(entry)

    # -- reports posted by test pages
    def reports(self, key=None, since=0):
        """Reports as {"seq", "time", "key", "data", "host", "origin"}."""
        return self._call("GET", "/reports", params={"key": key, "since": since})["reports"]

    def wait_report(self, key="default", timeout=10, since=0):
        """The data of the first report KEY posted at or after SINCE."""
        return self.wait_report_entry(key, timeout, since)["data"]

    def wait_report_entry(self, key="default", timeout=10, since=0):
        return self._call("GET", "/wait/report", params={
            "key": key, "since": since, "timeout": timeout}, timeout=timeout + 10)


class StubProcess:
    """A platform stub running as a child process; a context manager."""

    def __init__(self, cert_dir, pages=None, listen="127.0.0.1", https_port=0, http_port=None,
                 work_dir=None, log_file=None, verbose=False):
        work_dir = pathlib.Path(work_dir or cert_dir)
        self.ready_file = work_dir / ("stub-ready-%d-%d.json" % (os.getpid(), next(_stubs)))
        self.ready_file.unlink(missing_ok=True)
        self.cert_dir = pathlib.Path(cert_dir)
        self.ca = self.cert_dir / "ca.crt"
        argv = [sys.executable, str(HERE / "platform_stub.py"), "--cert-dir", str(cert_dir),
                "--listen", listen, "--https-port", str(https_port),
                "--ready-file", str(self.ready_file)]
        if http_port is not None:
            argv += ["--http-port", str(http_port)]
        if pages:
            argv += ["--pages", str(pages)]
        if verbose:
            argv.append("--verbose")
        out = open(log_file, "ab") if log_file else subprocess.DEVNULL
        self.proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=out,
                                     stdin=subprocess.DEVNULL)
        if log_file:
            out.close()
        deadline = time.monotonic() + 15
        while not self.ready_file.exists():
            if self.proc.poll() is not None:
                raise RuntimeError("platform stub exited with %s before it was ready"
                                   % self.proc.returncode)
            if time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("platform stub did not get ready in 15 s")
            time.sleep(0.02)
        ports = json.loads(self.ready_file.read_text())
        self.https_port, self.http_port = ports["https"], ports["http"]
        self.client = StubClient(ports["control"])
        host = "[%s]" % listen if ":" in listen else listen
        self.url = "https://%s:%d" % (host, self.https_port)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.ready_file.unlink(missing_ok=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def start_stub(cert_dir, **kwargs):
    return StubProcess(cert_dir, **kwargs)


def _cli(argv):
    if len(argv) < 3 or argv[0] != "--control":
        print(__doc__, file=sys.stderr)
        return 2
    client, command, rest = StubClient(argv[1]), argv[2], argv[3:]
    if command in ("set-reply", "add-reply"):
        client._call("POST", "/reply/" + command.split("-")[0], json.loads(rest[0]))
    elif command == "clear":
        client.clear_replies()
    elif command == "reset":
        client.reset()
    elif command == "mark":
        print(client.mark())
    elif command == "log":
        print(json.dumps(client.log(int(rest[0]) if rest else 0), indent=1))
    elif command == "wait-report":
        print(json.dumps(client.wait_report(rest[0], float(rest[1]) if len(rest) > 1 else 10)))
    else:
        print("unknown command " + command, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(_cli(sys.argv[1:]))
