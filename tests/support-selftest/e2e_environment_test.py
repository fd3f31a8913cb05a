#!/usr/bin/env python3
"""The end-to-end environment itself: namespace network and names, the trust
store seen by OpenSSL (curl) and GnuTLS (WebKit), a real WebKit window on the
stub's page with its report, screenshot, window state and keys, fakes first
on PATH, and the key ring inside the environment."""

import os
import socket
import subprocess

import e2e
from stub_client import make_test_ca, start_stub

PROBE = os.environ.get("TAMVO_WEBVIEW_PROBE")
PAGE = e2e.Environment.url("/app/brevanta")


class EnvironmentTest(e2e.TestCase):
    environment = dict(pages=e2e.here(__file__) / "pages", keyring=True)
    replies = [e2e.reply_spec("/api/ping", 200, json={"pong": True})]

    def test_network_stays_inside(self):
        routes = self.env.run(["ip", "route"]).stdout
        self.assertIn("default via 192.0.2.2", routes)
        for host in os.environ["TAMVO_E2E_HOSTS"].split():
            self.assertEqual(socket.gethostbyname(host), "127.0.0.1", host)
        # Traffic to anything else ends inside the namespace.
        with socket.socket() as s:
            s.settimeout(5)
            with self.assertRaises(OSError):
                s.connect(("198.51.100.7", 443))
        with self.assertRaises(OSError):
            socket.getaddrinfo("unknown.invalid", 443)

    def test_system_trust_accepts_the_stub(self):
        # curl with only its built-in trust file (OpenSSL), no variables steering it.
        env = {"SSL_CERT_FILE": None, "SSL_CERT_DIR": None, "CURL_CA_BUNDLE": None}
        for host in ("app.tamvo.example", "pelk.example", "x.y.tamvo.example", "localhost"):
            out = self.env.run(["curl", "-sS", "--fail", "https://%s/api/ping" % host], env=env)
            self.assertEqual((out.returncode, out.stdout), (0, '{"pong": true}'), out.stderr)
        plain = self.env.run(["curl", "-sS", "http://app.tamvo.example/api/ping"], env=env)
        self.assertEqual(plain.stdout, '{"pong": true}')
        logged = self.env.stub.requests("/api/ping")
        self.assertEqual([r.scheme for r in logged], ["https"] * 4 + ["http"])

    def test_unknown_authority_is_refused(self):
        other = make_test_ca(self.env.work / "other-ca")
        with start_stub(other, listen="127.0.0.1", work_dir=self.env.work) as rogue:
            url = "https://localhost:%d/" % rogue.https_port
            out = self.env.run(["curl", "-sS", url])
            self.assertEqual(out.returncode, 60, out.stderr)
            if PROBE:
                app = self.env.launch([PROBE, url])
                app.wait_output(r"tls-error https://localhost:\d+/", stream="stdout")
                self.assertEqual(rogue.client.requests(), [])

    def test_fakes_come_first_on_path(self):
        self.env.make_recorder("xdg-open", exit_code=3)
        first = self.env.run(["sh", "-c", "command -v xdg-open"]).stdout.strip()
        self.assertEqual(first, str(self.env.fakes_dir / "xdg-open"))
        odd = ["a b", "line\nbreak", "", "ü", "--x"]
        for args in (["https://app.tamvo.example/x"], odd):
            self.assertEqual(self.env.run(["xdg-open", *args]).returncode, 3)
        self.assertEqual([r["argv"] for r in self.env.records("xdg-open")],
                         [["https://app.tamvo.example/x"], odd])
        self.assertTrue(self.env.env["PATH"].endswith(os.environ["PATH"]))

    def test_key_ring_inside(self):
        store = self.env.run(["secret-tool", "store", "--label=probe", "service", "e2e"],
                             input="sesame", timeout=20)
        self.assertEqual(store.returncode, 0, store.stderr)
        lookup = ["secret-tool", "lookup", "service", "e2e"]
        self.assertEqual(self.env.run(lookup, timeout=20).stdout, "sesame")
        self.assertTrue((self.env.home / ".local/share/keyrings/login.keyring").exists())
        # The Secret Service goes away and comes back with the same items.
        self.env.stop_keyring()
        gone = self.env.run(lookup, timeout=20)
        self.assertEqual(gone.returncode, 1)
        self.assertIn("org.freedesktop.secrets", gone.stderr)
        self.env.start_keyring()
        self.assertEqual(self.env.run(lookup, timeout=20).stdout, "sesame")

    @staticmethod
    def near(rgb, want, tolerance=4):
        return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))

    def test_web_view_window(self):
        if not PROBE:
            self.skipTest("TAMVO_WEBVIEW_PROBE not set")
        app = self.env.launch([PROBE, PAGE])
        loaded = self.env.stub.wait_report("loaded", timeout=60)
        self.assertEqual(loaded, {"href": PAGE, "secure": True})
        app.wait_output(r"load-finished " + PAGE, stream="stdout")
        window = app.wait_window(title="tamvo-webview-probe")
        self.assertEqual(window.pid(), app.pid)
        e2e.wait_until(window.viewable, 10, message="the window mapped")  # listed before mapped
        self.assertTrue(window.decorated())
        self.assertEqual(window.size(), (800, 600))

        # The page's own colours are on the screen: background, box, text.
        shot = window.screenshot(self.env.work / "probe-window.png")  # read back: private
        for x, y, colour in ((600, 400, (0x2a, 0x5d, 0xb0)), (100, 180, (0xf0, 0xc0, 0x20))):
            got = e2e.wait_until(lambda: self.near(e2e.pixel(window.screenshot(shot), x, y),
                                                   colour), 10, 0.2, "page colours")
            self.assertTrue(got)
        self.assertGreater(e2e.image_stats(shot)["colors"], 2)
        self.assertFalse(e2e.is_blank(self.env.screenshot("probe-screen")))

        mark = self.env.stub.mark()
        window.keys("k")
        self.assertEqual(self.env.stub.wait_report("key", since=mark, timeout=20), {"key": "k"})

        subprocess.run(["wmctrl", "-i", "-r", window.hex, "-b", "add,maximized_vert,"
                        "maximized_horz"], env=self.env.env, check=True)
        e2e.wait_until(window.maximized, 10, message="maximised")
        self.assertIn("MAXIMIZED_VERT", window.state())
        shell = self.env.run(["bash", "-c", 'source "$TAMVO_E2E_SUPPORT/x11-helpers.sh"; '
                              'id=$(x_find_window "^tamvo-webview-probe$" 5); echo "$id"; '
                              'x_window_geometry "$id"; x_window_state "$id"'])
        lines = shell.stdout.splitlines()
        self.assertEqual(int(lines[0]), window.id, shell.stderr)
        self.assertEqual(tuple(map(int, lines[1].split())), window.geometry())
        self.assertIn("MAXIMIZED_HORZ", lines[2:])

        window.close()
        self.assertEqual(app.wait(20), 0)
        self.assertEqual(self.env.windows(pid=app.pid), [])


    def test_web_view_sandbox(self):
        if not PROBE:
            self.skipTest("TAMVO_WEBVIEW_PROBE not set")
        app = self.env.launch([PROBE, "--sandbox", PAGE])
        self.assertEqual(self.env.stub.wait_report("loaded", timeout=60)["href"], PAGE)
        tree = self.env.run(["ps", "-o", "args=", "--ppid", str(app.pid)]).stdout
        self.assertRegex(tree, r"bwrap .*WebKitWebProcess")


class NoBusTest(e2e.TestCase):
    """WebKit and GTK with no session bus at all."""

    environment = dict(pages=e2e.here(__file__) / "pages", bus=False)

    def test_web_view_without_session_bus(self):
        if not PROBE:
            self.skipTest("TAMVO_WEBVIEW_PROBE not set")
        self.assertEqual(self.env.run(["secret-tool", "lookup", "a", "b"]).returncode, 1)
        app = self.env.launch([PROBE, PAGE])
        self.assertEqual(self.env.stub.wait_report("loaded", timeout=60)["href"], PAGE)
        app.wait_window()
        self.assertEqual(app.stop(), -15)


if __name__ == "__main__":
    e2e.main()
