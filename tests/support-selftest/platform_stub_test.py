#!/usr/bin/env python3
"""The platform stub on a free port of 127.0.0.1, driven with curl: real
certificate checks, scripted replies (status, body, headers, redirects,
delays, stalls, hangs, cut and dropped connections, sequences, waits for a
connection made ahead), static pages, the request log and the report endpoint."""

import pathlib
import shutil
import socket
import ssl
import subprocess
import tempfile
import time
import unittest

from stub_client import make_test_ca, start_stub

PAGES = pathlib.Path(__file__).resolve().parent / "pages"


class StubTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = pathlib.Path(tempfile.mkdtemp(prefix="stub-selftest-"))
        cls.addClassCleanup(shutil.rmtree, cls.tmp, ignore_errors=True)
        cls.ca_dir = make_test_ca(cls.tmp / "ca", ["pelk.example"])
        cls.stub = start_stub(cls.ca_dir, pages=PAGES, http_port=0, work_dir=cls.tmp)
        cls.addClassCleanup(cls.stub.stop)
        cls.client = cls.stub.client

    def setUp(self):
        self.client.reset()

    def curl(self, path, *args, ca=True, host="localhost", timeout=20):
        """(exit code, status, body bytes, seconds) of one curl request."""
        url = "https://%s:%d%s" % (host, self.stub.https_port, path)
        argv = ["curl", "-sS", "--path-as-is", "-o", "-", "-w", "\n%{http_code}", url, *args]
        if ca:
            argv[1:1] = ["--cacert", str(self.stub.ca)]
        if host != "localhost":
            argv[1:1] = ["--resolve", "%s:%d:127.0.0.1" % (host, self.stub.https_port)]
        start = time.monotonic()
        out = subprocess.run(argv, capture_output=True, timeout=timeout,
                             env={"PATH": "/usr/bin:/bin", "SSL_CERT_FILE": "/nonexistent",
                                  "SSL_CERT_DIR": "/nonexistent"} if not ca else None)
        body, _, status = out.stdout.rpartition(b"\n")
        return out.returncode, int(status or 0), body, time.monotonic() - start

    def test_certificate_checks(self):
        for host in ("localhost", "app.tamvo.example", "pelk.example"):
            code, status, _, _ = self.curl("/nothing", host=host)
            self.assertEqual((code, status), (0, 404), host)
        ip = subprocess.run(["curl", "-sS", "--cacert", str(self.stub.ca), "-o", "/dev/null",
                             self.stub.url + "/"], capture_output=True)
        self.assertEqual(ip.returncode, 0, ip.stderr)
        # Without the test CA the certificate is not trusted, and the stub sees why.
        code, status, _, _ = self.curl("/", ca=False)
        self.assertEqual((code, status), (60, 0))
        time.sleep(0.2)
        self.assertIn("unknown ca", self.client.tls_errors()[-1]["error"])
        # A name the certificate does not cover.
        code, _, _, _ = self.curl("/", host="elsewhere.example")
        self.assertEqual(code, 60)

    def test_scripted_replies(self):
        c = self.client
        c.set_reply("/json", 201, json={"a": [1, "ü"]})
        c.set_reply("/raw", 200, data=b"\x00\xffbytes", content_type="application/x-thing")
        c.set_reply("/only-post", 202, method="POST", body="posted")
        c.set_reply("/by-query", 200, query="v=1", body="one")
        c.set_reply("/prefix/*", 200, body="prefixed")
        c.set_reply("/host", 200, host="pelk.example", body="pelk")
        (self.tmp / "blob").write_bytes(b"\x01" * 70000)
        c.set_reply("/file", 200, file=self.tmp / "blob")
        cases = [
            # path, curl args, host, (status, body)
            ("/json", [], "localhost", (201, '{"a": [1, "\\u00fc"]}'.encode())),
            ("/raw", [], "localhost", (200, b"\x00\xffbytes")),
            ("/only-post", [], "localhost", (404, b"not found\n")),
            ("/only-post", ["-d", "x"], "localhost", (202, b"posted")),
            ("/by-query?v=1", [], "localhost", (200, b"one")),
            ("/by-query?v=2", [], "localhost", (404, b"not found\n")),
            ("/prefix/a/b", [], "localhost", (200, b"prefixed")),
            ("/host", [], "localhost", (404, b"not found\n")),
            ("/host", [], "pelk.example", (200, b"pelk")),
            ("/file", [], "localhost", (200, b"\x01" * 70000)),
        ]
        for path, args, host, want in cases:
            with self.subTest(path=path, args=args, host=host):
                code, status, body, _ = self.curl(path, *args, host=host)
                self.assertEqual((code, status, body), (0, *want))

    def test_headers_cookies_and_redirects(self):
        self.client.set_reply("/api/sso/session", 302, template=True, headers=[
            ("Set-Cookie", "session=abc; Path=/; Secure; HttpOnly"),
            ("Set-Cookie", "other=1; Path=/"), ("Location", "{{query:next}}"),
            ("X-Echo", "{{host}} {{path}} {{query:nl}}")])
        jar = self.tmp / "cookies.txt"
        code, status, body, _ = self.curl("/api/sso/session?next=%2Fapp%2Fbrevanta%3Fv%3D1"
                                          "&nl=a%0D%0AX-Bad:%201", "-L", "-c", str(jar),
                                          "-b", "", "-D", str(self.tmp / "headers.txt"))
        self.assertEqual((code, status), (0, 200))
        self.assertIn(b"probe page", body)
        self.assertIn("X-Echo: localhost /api/sso/session a%0D%0AX-Bad: 1\n",
                      (self.tmp / "headers.txt").read_text())
        self.assertEqual(self.client.requests("/app/brevanta")[0].query, "v=1")
        cookies = jar.read_text()
        self.assertRegex(cookies, r"session\tabc")
        self.assertRegex(cookies, r"other\t1")
        second = self.client.requests("/app/brevanta")[0]
        self.assertIn("session=abc", second.header("Cookie"))

    def test_sequences_with_times(self):
        self.client.add_reply("/seq", 500, body="first", times=1)
        self.client.add_reply("/seq", 200, body="then")
        got = [self.curl("/seq")[1:3] for _ in range(3)]
        self.assertEqual(got, [(500, b"first"), (200, b"then"), (200, b"then")])

    def test_timing_and_broken_replies(self):
        c = self.client
        c.set_reply("/delay", body="late", delay=1.0)
        c.set_reply("/stall", body="0123456789", stall_after=4, stall=1.0)
        c.set_reply("/stall-forever", body="0123456789", stall_after=4)
        c.set_reply("/hang", hang=True)
        c.set_reply("/cut", body="0123456789", close_after=3)
        c.set_reply("/drop", drop=True)
        cases = [
            # path, curl args, curl exit, body, min seconds, max seconds
            ("/delay", [], 0, b"late", 1.0, 5),
            ("/stall", [], 0, b"0123456789", 1.0, 5),
            ("/stall-forever", ["-m", "1.5"], 28, b"0123", 1.4, 5),
            ("/hang", ["-m", "1"], 28, b"", 0.9, 5),
            ("/cut", [], 18, b"012", 0, 5),
            ("/drop", [], 52, b"", 0, 5),
        ]
        for path, args, want_code, want_body, low, high in cases:
            with self.subTest(path=path):
                code, _, body, seconds = self.curl(path, *args)
                self.assertEqual((code, body), (want_code, want_body))
                self.assertGreaterEqual(seconds, low)
                self.assertLess(seconds, high)

    def test_static_pages(self):
        for path, status in (("/app/brevanta", 200), ("/app/brevanta?x=1", 200),
                             ("/app/missing", 404), ("/app" + "/.." * 12 + "/etc/passwd", 404),
                             ("/%2e%2e" * 12 + "/etc/passwd", 404)):
            with self.subTest(path=path):
                self.assertEqual(self.curl(path)[1], status)
        plain = subprocess.run(["curl", "-sS", "http://127.0.0.1:%d/app/brevanta"
                                % self.stub.http_port], capture_output=True, text=True)
        self.assertIn("probe page", plain.stdout)

    def test_request_log(self):
        mark = self.client.mark()
        self.curl("/api/x?a=1&b=%20", "-X", "PUT", "-H", "Authorization: Bearer t0",
                  "-H", "Content-Type: application/json", "--data-binary", '{"k":"v"}')
        req = self.client.wait_request("/api/x", since=mark)
        self.assertEqual((req.method, req.target, req.query, req.scheme),
                         ("PUT", "/api/x?a=1&b=%20", "a=1&b=%20", "https"))
        self.assertEqual(req.header("authorization"), "Bearer t0")
        self.assertEqual(req.json(), {"k": "v"})
        self.assertEqual(req.host, "localhost")
        with self.assertRaises(TimeoutError):
            self.client.wait_request("/never", since=mark, timeout=0.5)

    def test_reports(self):
        mark = self.client.mark()
        self.curl("/__report?key=ready", "-H", "Content-Type: application/json",
                  "-d", '{"n": 1}')
        self.curl("/__report", "-d", '{"key": "other", "n": 2}')
        self.curl("/__report?key=ready", "-d", "not json")
        self.assertEqual(self.client.wait_report("ready", since=mark), {"n": 1})
        self.assertEqual(self.client.wait_report("other"), {"key": "other", "n": 2})
        self.assertEqual([r["data"] for r in self.client.reports("ready")],
                         [{"n": 1}, "not json"])
        later = self.client.mark()
        with self.assertRaises(TimeoutError):
            self.client.wait_report("ready", since=later, timeout=0.5)
        # The helper script pages load.
        self.assertIn(b"stubReport", self.curl("/__stub/report.js")[2])

    def open_request(self, headers_and_part_of_body):
        """A TLS connection that has sent the given bytes of one request and waits."""
        context = ssl.create_default_context(cafile=str(self.stub.ca))
        conn = context.wrap_socket(socket.create_connection(("127.0.0.1", self.stub.https_port)),
                                   server_hostname="localhost")
        conn.sendall(headers_and_part_of_body)
        return conn

    def test_requests_cut_short_or_older_than_a_reset_are_not_logged(self):
        head = (b"POST /__report?key=late HTTP/1.1\r\nHost: localhost\r\n"
                b"Content-Type: application/json\r\nContent-Length: 8\r\n\r\n")
        # The client goes away in the middle of its body.
        self.open_request(head + b'{"n"').close()
        # The request began before a reset and ends after it.
        conn = self.open_request(head + b'{"n"')
        time.sleep(0.2)
        self.client.reset()
        conn.sendall(b': 1}')
        conn.close()
        # A whole request after the reset is logged as usual.
        self.curl("/__report?key=late", "-d", '{"n": 2}')
        self.assertEqual(self.client.wait_report("late"), {"n": 2})
        self.assertEqual([r["data"] for r in self.client.reports("late")], [{"n": 2}])
        self.assertEqual(len(self.client.requests(path="/__report")), 1)


    def test_a_reply_can_wait_for_a_connection_without_a_request(self):
        c = self.client
        c.set_reply("/alone", body="anyway", await_idle_connection=0.3)
        c.set_reply("/ticket", body="given", await_idle_connection=10)
        # No connection waits beside the request's own: the reply goes at the limit.
        self.assertEqual(self.curl("/alone")[:3], (0, 200, b"anyway"))
        # A connection made ahead that sends nothing is the one the reply waits for.
        ahead = self.open_request(b"")
        self.addCleanup(ahead.close)
        self.assertEqual(self.curl("/ticket")[:3], (0, 200, b"given"))
        self.assertEqual(c.awaited_connections(),
                         [None, "127.0.0.1:%d" % ahead.getsockname()[1]])

if __name__ == "__main__":
    unittest.main(verbosity=2)
