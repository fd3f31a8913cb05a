#!/usr/bin/env python3
"""What a broken or hostile application of the same user may leave behind never ends the
program: a sign-out marker that is no small regular file reads as no sign-out, at start, to the
watcher and to a sign-out, which replaces it; a Secret Service that takes calls and never
answers costs one D-Bus time-out, after which the start or mode goes on without a key ring."""

import os
import pathlib
import shutil
import signal
import threading
import time

import signin_support as s
from signin_support import e2e

SEED = 1700000000000
WATCHER_LINE = "signed out elsewhere: clearing this app's cookies and showing the sign-in wall"
NO_RECORD = "shared sign-in: signed out (no record)\n"
# GDBus's default time-out for a call that gets no reply.
DBUS_TIMEOUT = 25
# Peak resident memory: the program's own process starts at about 150 MiB, a mode at 20 MiB.
APP_MEMORY_MIB = 400
MODE_MEMORY_MIB = 200


def sparse_file(path):
    path.write_text("5\n")
    os.truncate(path, 3 << 30)


MARKERS = {
    "a link to /dev/zero": lambda path: path.symlink_to("/dev/zero"),
    "a link to /dev/urandom": lambda path: path.symlink_to("/dev/urandom"),
    "a 3 GiB sparse file": sparse_file,
    "a FIFO": lambda path: os.mkfifo(path, 0o600),
    "a directory": lambda path: path.mkdir(mode=0o700),
}


def place_marker(env, make):
    path = s.marker_path(env)
    path.parent.mkdir(mode=0o700, parents=True, exist_ok=True)
    if path.is_dir() and not path.is_symlink():
        shutil.rmtree(path)
    else:
        path.unlink(missing_ok=True)
    make(path)
    return path


def peak_memory_mib(pid):
    for line in pathlib.Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    raise AssertionError("no VmHWM for %d" % pid)


class HostileMarker(s.SigninTestCase):

    def tearDown(self):
        place_marker(self.env, lambda path: None)
        super().tearDown()

    def check_running(self, app, page):
        self.assertTrue(app.running(), app.stderr)
        self.assertTrue(page.run("return 1;")["ok"])
        self.assertLess(peak_memory_mib(app.pid), APP_MEMORY_MIB)

    def test_at_start_the_marker_reads_as_no_sign_out(self):
        for name, make in MARKERS.items():
            with self.subTest(marker=name):
                place_marker(self.env, make)
                since = self.env.stub.mark()
                app = self.launch()
                page = s.wait_page(self.env.stub, since=since)
                self.assertEqual(s.signin_lines(app), ["start: own sign-in (no-record)"])
                self.check_running(app, page)
                app.stop()

    def test_the_watcher_reads_it_as_no_sign_out_and_goes_on(self):
        s.write_marker(self.env, "%d\n" % SEED)
        app = self.launch()
        page = s.wait_page(self.env.stub)
        for count, (name, make) in enumerate(MARKERS.items(), 1):
            with self.subTest(marker=name):
                place_marker(self.env, make)
                time.sleep(3.2)  # two of the watcher's checks find nothing new
                self.check_running(app, page)
                self.assertEqual(len([l for l in s.signin_lines(app) if l == WATCHER_LINE]),
                                 count - 1)
                # The watcher still acts on the next real sign-out.
                place_marker(self.env, lambda path: path.write_text("%d\n" % (SEED + count)))
                e2e.wait_until(lambda: s.signin_lines(app).count(WATCHER_LINE) == count, 5, 0.02,
                               "the watcher's line")
                page = s.wait_page(self.env.stub, since=page.seq_of_report + 1)

    def test_a_sign_out_replaces_it_with_a_new_time(self):
        for name, make in MARKERS.items():
            with self.subTest(marker=name):
                path = place_marker(self.env, make)
                before = int(time.time() * 1000)
                done, memory = self.env.run_measured([s.program(), "--tamvo-signout"])
                self.scan.add_output("stdout", done.stdout)
                self.scan.add_output("stderr", done.stderr)
                self.assertEqual((done.returncode, done.stdout), (0, NO_RECORD), done.stderr)
                self.assertLess(memory, MODE_MEMORY_MIB)
                if name == "a directory":
                    # rename() cannot put a file in a directory's place, and the directory is
                    # not this program's to delete.
                    self.assertTrue(path.is_dir())
                    continue
                self.assertFalse(path.is_symlink())
                self.assertRegex(path.read_text(), r"^\d{13}\n$")
                self.assertGreaterEqual(int(path.read_text()), before)


class HungSecretService(s.SigninTestCase):

    def test_one_time_out_then_on_without_a_key_ring(self):
        s.store_record(self.env, "user_17", self.scan.token("rt"))
        keyring = self.env.session.keyring.pid
        os.kill(keyring, signal.SIGSTOP)
        self.addCleanup(os.kill, keyring, signal.SIGCONT)
        # Two time-outs would take 2 * DBUS_TIMEOUT.
        limit = 2 * DBUS_TIMEOUT

        # The state mode takes no lock, so it runs beside the start.
        started = time.monotonic()
        state = {}
        mode = threading.Thread(target=lambda: state.update(
            done=self.oneshot("--tamvo-signin-state"), elapsed=time.monotonic() - started))
        mode.start()
        app = self.launch()
        page = s.wait_page(self.env.stub, timeout=limit)
        self.assertLess(time.monotonic() - started, limit)
        self.assertEqual(page.href, s.PANEL_URL)
        self.assertEqual(s.signin_lines(app), ["start: own sign-in (no-vault)"])
        mode.join()
        self.assertEqual((state["done"].returncode, state["done"].stdout),
                         (0, "shared sign-in: signed out\n"))
        self.assertLess(state["elapsed"], limit)

        started = time.monotonic()
        signout = self.oneshot("--tamvo-signout")
        self.assertEqual((signout.returncode, signout.stderr),
                         (2, "shared sign-in: sign-out failed (no-vault)\n"))
        self.assertLess(time.monotonic() - started, limit)

if __name__ == "__main__":
    e2e.main()
