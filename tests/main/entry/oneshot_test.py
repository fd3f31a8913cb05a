#!/usr/bin/env python3
"""The one-shot modes as a real program (oneshot_probe) against the real key ring and the
HTTPS platform stub: exact lines, exit statuses and effects.

    oneshot_test.py PROBE
"""

import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "support"))
from keyring_session import KeyringSession, SessionError  # noqa: E402
from stub_client import make_test_ca, start_stub  # noqa: E402

PROBE = None
SERVICE = "example.tamvo.desktop.signin"
MARK = "Xq7SecretQx"
TOKEN = "rt-%s-0301" % MARK
RECORD = '{"v":1,"user_id":"u1","refresh_token":"%s","updated_at":1700000000000}' % TOKEN

STATE_IN = "shared sign-in: signed in\n"
STATE_OUT = "shared sign-in: signed out\n"
REMOVED = "shared sign-in: signed out (record removed)\n"
NO_RECORD = "shared sign-in: signed out (no record)\n"
DESKTOP = "probe: desktop start-up\n"


class OneShot(unittest.TestCase):
    secret_service = True

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="signin-oneshot-")
        root = pathlib.Path(cls.work.name)
        cls.stub = start_stub(make_test_ca(root / "ca"))
        cls.session = KeyringSession(secret_service=cls.secret_service, root=root / "session")
        try:
            cls.session.start()
        except SessionError as e:
            cls.stub.stop()
            raise unittest.SkipTest("no key-ring session: %s" % e)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()
        cls.stub.stop()
        cls.work.cleanup()

    def setUp(self):
        self.stub.client.reset()
        self.stub.client.set_reply("/api/auth/logout", 200, json={"ok": True})
        self.shared = pathlib.Path(tempfile.mkdtemp(dir=self.work.name))
        if self.secret_service:
            self.secret_tool("clear", "service", SERVICE)

    def secret_tool(self, *args, secret=None):
        return subprocess.run(["secret-tool", *args], input=secret, env=self.session.env,
                              capture_output=True, text=True, timeout=30)

    def store_record(self):
        done = self.secret_tool("store", "--label=by hand", "service", SERVICE, "username",
                                "shared", "target", "default", "application", "other-app",
                                secret=RECORD)
        self.assertEqual(done.returncode, 0, done.stderr)

    def has_record(self):
        return self.secret_tool("lookup", "service", SERVICE).returncode == 0

    def probe(self, *args, argv0=None, **extra_env):
        env = dict(self.session.env)
        env.update({"TAMVO_SIGNIN_DIR": str(self.shared),
                    "TAMVO_TEST_SIGNIN_ORIGIN": self.stub.url,
                    "TAMVO_TEST_SIGNIN_CA": str(self.stub.ca)})
        for name in ("WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE",
                     "TAMVO_SHARED_SIGNIN"):
            env.pop(name, None)
        env.update(extra_env)
        done = subprocess.run([argv0 or PROBE, *args], executable=PROBE, env=env,
                              capture_output=True, text=True, timeout=60)
        # Echoed so that the secret scan sees every line the program wrote.
        sys.stdout.write(done.stdout)
        sys.stdout.write(done.stderr)
        return done

    def expect(self, done, status, stdout="", stderr=""):
        self.assertEqual((done.returncode, done.stdout, done.stderr), (status, stdout, stderr))

    def logouts(self):
        return self.stub.client.requests("/api/auth/logout")

    def marker(self):
        path = self.shared / "signed-out-at"
        return int(path.read_text()) if path.exists() else None


class WithKeyRing(OneShot):
    def test_no_mode_starts_the_desktop(self):
        for args in ([], ["https://app.tamvo.example/x"], ["--tamvo-signout=1"], ["--TAMVO-SIGNOUT"],
                     ["--tamvo-sign"], ["--tamvo-signin-state=yes"], ["-tamvo-signout"]):
            with self.subTest(args=args):
                self.expect(self.probe(*args), 97, DESKTOP)
        self.assertEqual(self.logouts(), [])

    def test_state(self):
        self.expect(self.probe("--tamvo-signin-state"), 0, STATE_OUT)
        self.assertFalse(self.has_record())  # reading created nothing
        self.store_record()
        self.expect(self.probe("--tamvo-signin-state"), 0, STATE_IN)
        self.expect(self.probe("--tamvo-signin-state", TAMVO_SHARED_SIGNIN="0"), 0, STATE_IN)
        # The program's own name counts in the scan too.
        self.expect(self.probe(argv0="--tamvo-signin-state"), 0, STATE_IN)

    def test_unusable_record_reads_as_signed_out(self):
        done = self.secret_tool("store", "--label=x", "service", SERVICE, "username", "shared",
                                "target", "default", secret="{}")
        self.assertEqual(done.returncode, 0)
        self.expect(self.probe("--tamvo-signin-state"), 0, STATE_OUT)

    def test_state_wins_over_sign_out(self):
        self.store_record()
        for args in (["--tamvo-signin-state", "--tamvo-signout"],
                     ["--tamvo-signout", "--tamvo-signin-state"]):
            with self.subTest(args=args):
                self.expect(self.probe(*args), 0, STATE_IN)
        self.assertTrue(self.has_record())
        self.assertEqual(self.logouts(), [])
        self.assertIsNone(self.marker())

    def test_sign_out_in_any_position(self):
        self.store_record()
        before = int(time.time() * 1000)
        self.expect(self.probe("https://app.tamvo.example/app/x", "--tamvo-signout"), 0, REMOVED)
        self.assertFalse(self.has_record())
        logouts = self.logouts()
        self.assertEqual(len(logouts), 1)
        self.assertEqual(logouts[0].body,
                         b'{"everywhere":true,"refreshToken":"%s"}' % TOKEN.encode())
        first = self.marker()
        self.assertGreaterEqual(first, before)

        self.expect(self.probe("--tamvo-signout"), 0, NO_RECORD)
        self.assertEqual(len(self.logouts()), 1)
        self.assertGreater(self.marker(), first)

    def test_sign_out_ignores_the_switch(self):
        self.store_record()
        self.expect(self.probe("--tamvo-signout", TAMVO_SHARED_SIGNIN="0"), 0, REMOVED)
        self.assertFalse(self.has_record())

    def test_sign_out_busy(self):
        self.store_record()
        (self.shared / "device.lock").write_text("4242\n")
        start = time.monotonic()
        self.expect(self.probe("--tamvo-signout"), 2, "", "shared sign-in: sign-out failed (busy)\n")
        self.assertGreaterEqual(time.monotonic() - start, 3.0)
        self.assertTrue(self.has_record())
        self.assertIsNone(self.marker())


class WithoutSecretService(OneShot):
    secret_service = False

    def test_state_reads_signed_out(self):
        self.expect(self.probe("--tamvo-signin-state"), 0, STATE_OUT)

    def test_sign_out_fails_without_a_marker(self):
        self.expect(self.probe("--tamvo-signout"), 2, "",
                    "shared sign-in: sign-out failed (no-vault)\n")
        self.assertIsNone(self.marker())
        self.assertFalse((self.shared / "device.lock").exists())


del OneShot

if __name__ == "__main__":
    PROBE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
