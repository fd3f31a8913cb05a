#!/usr/bin/env python3
"""with-keyring: secret-tool store and lookup in the unlocked default
collection, a throw-away HOME, the command's exit status, a bus without the
Secret Service, and nothing left behind afterwards."""

import os
import pathlib
import signal
import subprocess
import sys
import time
import unittest

WITH_KEYRING = pathlib.Path(os.environ["PYTHONPATH"].split(os.pathsep)[0]) / "with-keyring"

STORE_AND_LOOKUP = r"""
set -e
printf 'p@ss w0rd' | secret-tool store --label='probe item' service tamvo.test user u1
printf '%s\n' "$(secret-tool lookup service tamvo.test user u1)"
dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
  org.freedesktop.Secret.Service.ReadAlias string:default | grep -o 'collection/[a-z]*'
printf 'home=%s\nruntime=%s\n' "$HOME" "$XDG_RUNTIME_DIR"
stat -c 'mode=%a' "$XDG_RUNTIME_DIR"
"""


def with_keyring(*argv, timeout=60, **kwargs):
    return subprocess.run([sys.executable, str(WITH_KEYRING), *argv], capture_output=True,
                          text=True, timeout=timeout, **kwargs)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return pathlib.Path("/proc/%d/stat" % pid).read_text().split()[2] != "Z"


class WithKeyringTest(unittest.TestCase):
    def test_store_and_lookup(self):
        out = with_keyring("bash", "-c", STORE_AND_LOOKUP)
        self.assertEqual(out.returncode, 0, out.stderr)
        lines = out.stdout.splitlines()
        self.assertEqual(lines[:2], ["p@ss w0rd", "collection/login"])
        home = pathlib.Path(lines[2].removeprefix("home="))
        self.assertNotEqual(home, pathlib.Path.home())
        self.assertEqual(lines[4], "mode=700")
        self.assertFalse(home.exists(), "throw-away HOME left behind")

    def test_each_run_is_fresh(self):
        with_keyring("sh", "-c", "printf x | secret-tool store --label=l k v")
        out = with_keyring("secret-tool", "lookup", "k", "v")
        self.assertEqual((out.returncode, out.stdout), (1, ""))

    def test_exit_status_is_the_commands(self):
        for argv, want in ((["true"], 0), (["sh", "-c", "exit 7"], 7),
                           (["sh", "-c", "kill -TERM $$"], 128 + 15),
                           (["/nonexistent/program"], 127)):
            with self.subTest(argv=argv):
                self.assertEqual(with_keyring(*argv).returncode, want)

    def test_no_secret_service(self):
        start = time.monotonic()
        out = with_keyring("--no-secret-service", "sh", "-c",
                           "printf x | secret-tool store --label=l k v; echo rc=$?; "
                           "test -n \"$DBUS_SESSION_BUS_ADDRESS\" && echo bus")
        self.assertLess(time.monotonic() - start, 20)
        self.assertEqual(out.stdout.split(), ["rc=1", "bus"])
        self.assertIn("org.freedesktop.secrets", out.stderr)

    def test_terminated_runner_tears_down(self):
        proc = subprocess.Popen(
            [sys.executable, str(WITH_KEYRING), "sh", "-c",
             'echo "$HOME $PPID"; pgrep -P "$PPID" -d " "; exec sleep 60'],
            stdout=subprocess.PIPE, text=True)
        home, runner = proc.stdout.readline().split()
        children = [int(p) for p in proc.stdout.readline().split()]
        self.assertEqual(int(runner), proc.pid)
        self.assertGreaterEqual(len(children), 3)  # dbus-daemon, gnome-keyring, the command
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(20), 128 + 15)
        proc.stdout.close()
        self.assertFalse(pathlib.Path(home).exists())
        self.assertEqual([p for p in children if alive(p)], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
