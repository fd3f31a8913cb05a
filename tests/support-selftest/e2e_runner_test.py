#!/usr/bin/env python3
"""e2e-run from the outside: a shell command with every service (stub on the
platform host, display, key ring, extra host names, recording fakes first on
PATH), its exit status, a complete teardown when the runner is killed, and
the unprivileged path that a normal user's test run takes."""

import os
import pathlib
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from recorder import read_records

SUPPORT = pathlib.Path(os.environ["PYTHONPATH"].split(os.pathsep)[0])
E2E_RUN = SUPPORT / "e2e-run"
PAGES = pathlib.Path(__file__).resolve().parent / "pages"
SKIP = 77

COMMAND = r"""
set -e
curl -sS --fail https://app.tamvo.example/app/brevanta | grep -o 'probe page'
getent hosts extra.example | awk '{print $1}'
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' && echo wm
source "$TAMVO_E2E_SUPPORT/x11-helpers.sh"
x_screenshot "$TAMVO_E2E_WORK/screen.png" && x_is_blank "$TAMVO_E2E_WORK/screen.png" && echo blank
printf v | secret-tool store --label=l k v && secret-tool lookup k v && echo
python3 "$TAMVO_E2E_SUPPORT/stub_client.py" --control "$TAMVO_E2E_STUB_CONTROL" log |
  grep -c '"path": "/app/brevanta"'
spd-say -w 'hello world'
exit 5
"""


def pid_namespace_members(ns):
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if os.readlink(entry / "ns/pid") == ns:
                    found.append(int(entry.name))
            except OSError:
                pass
    return found


class E2ERunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        probe = subprocess.run([str(E2E_RUN), "--bare", "--", "true"], capture_output=True,
                               text=True, timeout=60)
        if probe.returncode == SKIP:
            raise unittest.SkipTest(probe.stderr.strip())

    def test_command_with_services(self):
        with tempfile.TemporaryDirectory() as tmp:
            fakes, log = pathlib.Path(tmp, "fakes"), pathlib.Path(tmp, "spd-say.log")
            subprocess.run([str(SUPPORT / "fakes/make-recorder"), "spd-say", str(fakes),
                            str(log)], check=True)
            out = subprocess.run(
                [str(E2E_RUN), "--host", "extra.example=127.0.0.9", "--pages", str(PAGES),
                 "--fakes", str(fakes), "--keyring", "--", "bash", "-c", COMMAND],
                capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)
            self.assertEqual(out.returncode, 5, out.stderr)
            self.assertEqual(out.stdout.split(),
                             ["probe", "page", "127.0.0.9", "wm", "blank", "v", "1"])
            self.assertEqual([r["argv"] for r in read_records(log)], [["-w", "hello world"]])

    def test_killed_runner_leaves_nothing(self):
        proc = subprocess.Popen(
            [str(E2E_RUN), "--", "sh", "-c",
             'readlink /proc/self/ns/pid; echo "$TAMVO_E2E_WORK"; exec sleep 600'],
            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        ns = proc.stdout.readline().strip()
        work = proc.stdout.readline().strip()
        self.assertRegex(ns, r"^pid:\[\d+\]$")
        members = pid_namespace_members(ns)
        self.assertGreaterEqual(len(members), 5)  # runner, stub, Xvfb, openbox, bus, sleep
        proc.kill()
        proc.wait()
        proc.stdout.close()
        deadline = time.monotonic() + 10
        while pid_namespace_members(ns) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(pid_namespace_members(ns), [])
        # Only the empty mount point of the namespace's own memory may stay,
        # and the next run sweeps it away.
        if os.path.isdir(work):
            self.assertEqual(os.listdir(work), [])
        subprocess.run([str(E2E_RUN), "--bare", "--", "true"], check=True, timeout=60)
        self.assertFalse(os.path.exists(work))

    def test_as_unprivileged_user(self):
        if os.geteuid() != 0:
            self.skipTest("already unprivileged: the other cases cover it")
        python = shutil.which("python3", path="/usr/bin:/bin")
        nobody = pwd.getpwnam("nobody")
        check = subprocess.run(["setpriv", "--reuid=%d" % nobody.pw_uid,
                                "--regid=%d" % nobody.pw_gid, "--clear-groups",
                                "test", "-x", str(E2E_RUN)], capture_output=True)
        if python is None or check.returncode != 0:
            self.skipTest("user nobody cannot run %s" % E2E_RUN)
        script = (
            '"$0" "$1/platform_stub.py" --cert-dir "$TAMVO_E2E_CERT_DIR" --listen 0.0.0.0 '
            '--https-port 443 --ready-file "$TAMVO_E2E_WORK/ready" >/dev/null 2>&1 & '
            'while [ ! -e "$TAMVO_E2E_WORK/ready" ]; do sleep 0.05; done; '
            'curl -sS -o /dev/null -w "%{http_code}\\n" https://app.tamvo.example/; id -u; '
            'kill %1')
        out = subprocess.run(
            ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
             "--clear-groups", "env", "HOME=/", "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
             "TAMVO_PYTHON=" + python,
             str(E2E_RUN), "--bare", "--", "bash", "-c", script, python, str(SUPPORT)],
            capture_output=True, text=True, timeout=60, cwd="/")
        if out.returncode == SKIP:
            self.skipTest(out.stderr.strip())
        self.assertEqual(out.stdout.split(), ["404", "0"], out.stderr)


if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    skipped_all = result.testsRun == 0 or len(result.skipped) == result.testsRun
    sys.exit(1 if not result.wasSuccessful() else SKIP if skipped_all else 0)
