#!/usr/bin/env python3
"""Start-up hand-off: a shared record left by another of the maker's applications opens the
main window on the platform's hand-off address and lands on the panel signed in; every other
outcome opens the start address with its log line and leaves the key ring as it should."""

import json
import os
import pathlib
import shutil
import signal
import time

import signin_support as s
from signin_support import e2e

SUCCESS_LINE = "start: shared session \u2192 ticket hand-off"


class StartupHandoff(s.SigninTestCase):

    def start_and_wait(self, *args, env=None, line_prefix="start: "):
        app = self.launch(*args, env=env)
        e2e.wait_until(lambda: [l for l in s.signin_lines(app) if l.startswith(line_prefix)],
                       30, 0.02, "the start-up line of %s" % app)
        return app

    def api_requests(self, since=0):
        return [r for r in self.env.stub.requests(since=since) if r.path.startswith("/api/")]

    def test_a_shared_record_hands_off_and_lands_on_the_panel_signed_in(self):
        for start_arg, start_url, next_path in ((None, s.PANEL_URL, s.PANEL_PATH),
                                                (s.DEEP_URL, s.DEEP_URL, s.DEEP_PATH)):
            with self.subTest(start=start_url):
                self.env.stub.reset()
                old_refresh = self.scan.token("rt-old")
                new_access = self.scan.token("at-new")
                new_refresh = self.scan.token("rt-new")
                ticket = self.scan.token("tk")
                cookie = self.scan.token("sess")
                s.store_record(self.env, "user_17", old_refresh, updated_at=1600000000000)
                self.platform.refresh(new_access, new_refresh)
                self.platform.ticket(ticket)
                self.platform.handoff(next_path, cookie)

                app = self.launch_traced([start_arg] if start_arg else [])
                page = s.wait_page(self.env.stub, href=start_url)
                self.assertEqual(s.signin_lines(app), [SUCCESS_LINE])

                # The window opened on the hand-off address and landed on the start address
                # with the platform's session cookie.
                handoff = self.env.stub.requests(path=s.HANDOFF_PATH)
                self.assertEqual(len(handoff), 1)
                self.assertEqual(handoff[0].target, "%s?ticket=%s&next=%s" % (
                    s.HANDOFF_PATH, ticket, s.percent_encode(next_path)))
                self.assertIn("%s=%s" % (s.SESSION_COOKIE, cookie), page.cookie)
                self.assertEqual(page.panel_url, start_url)

                refresh = self.env.stub.requests(path="/api/auth/refresh")
                self.assertEqual([r.text for r in refresh],
                                 ['{"refreshToken":"%s"}' % old_refresh])
                ticket_requests = self.env.stub.requests(path="/api/sso/ticket")
                self.assertEqual([r.header("Authorization") for r in ticket_requests],
                                 ["Bearer " + new_access])

                record = s.stored_record(self.env)
                self.assertEqual((record["v"], record["user_id"], record["refresh_token"]),
                                 (1, "user_17", new_refresh))
                self.assertGreater(record["updated_at"], 1600000000000)
                self.assertEqual(s.item_count(self.env), 1)
                self.assertFalse(s.lock_path(self.env).exists())
                self.check_lock_released_before_the_line(app)
                self.stop_traced(app)

    def test_the_hand_off_page_comes_over_a_connection_made_ahead(self):
        """While the renewal and the ticket are on their way, the web engine connects to the
        platform, so the hand-off page waits for no handshake. That connection sends nothing
        of its own: up to the panel page the platform sees the start-up requests alone, and
        the window's history holds the panel alone."""
        ticket = self.scan.token("tk")
        s.store_record(self.env, "user_17", self.scan.token("rt-old"))
        self.platform.refresh(self.scan.token("at-new"), self.scan.token("rt-new"))
        # The ticket is given once a connection without a request is open, so the order does
        # not depend on the machine's speed; without one, after 5 s (the program waits 8 s for
        # an answer), and the checks below fail.
        self.platform.ticket(ticket, await_idle_connection=5)
        self.platform.handoff(s.PANEL_PATH, self.scan.token("sess"))

        app = self.launch()
        page = s.wait_page(self.env.stub, href=s.PANEL_URL)
        self.assertEqual(page.run("return history.length;"), {"ok": True, "value": 1})
        everything = self.env.stub.requests()
        panel = [r for r in everything if r.target == s.PANEL_PATH][0]
        start_up = [(r.method, r.target.split("?")[0]) for r in everything if r.seq <= panel.seq]
        self.assertEqual(start_up, [("POST", "/api/auth/refresh"), ("POST", "/api/sso/ticket"),
                                    ("GET", s.HANDOFF_PATH), ("GET", panel.path)])
        self.assertNotIn("/", [r.path for r in everything])

        # The hand-off page came over the connection that was open, without a request, when
        # the ticket was given.
        ticket_request, handoff = everything[1], everything[2]
        self.assertEqual(self.env.stub.awaited_connections(), [handoff.client])
        self.assertNotEqual(handoff.client, ticket_request.client)
        app.stop()

    def launch_traced(self, args):
        """The program under strace (every thread: the hand-off runs beside the main thread), to
        see the order of the lock's removal and the success line; untraced when strace is
        missing. The seccomp filter stops the processes only at the traced calls."""
        self.trace = None
        if shutil.which("strace") is None:
            return self.launch(*args)
        self.trace = self.env.work / ("strace-%d.log" % time.monotonic_ns())
        return self.env.launch(["strace", "-f", "--seccomp-bpf", "-qq", "-s", "120", "-e",
                                "trace=unlink,unlinkat,write", "-o", self.trace, "--",
                                s.program(), *args], name="traced")

    def stop_traced(self, app):
        """strace waits for its program, so the program is ended first."""
        if self.trace is not None:
            children = pathlib.Path("/proc/%d/task/%d/children" % (app.pid, app.pid))
            for pid in children.read_text().split():
                os.kill(int(pid), signal.SIGTERM)
            app.wait(10)
        app.stop()

    def check_lock_released_before_the_line(self, app):
        if self.trace is None:
            return
        # Each line begins with the thread's id; the log is in the order the calls ended.
        lines = [l.split(None, 1)[-1] for l in
                 self.trace.read_text(errors="replace").splitlines()]
        removed = [i for i, l in enumerate(lines) if "device.lock" in l and "unlink" in l]
        logged = [i for i, l in enumerate(lines)
                  if l.startswith("write(2,") and "[tamvo-signin] start: shared session" in l]
        self.assertEqual(len(removed), 1, lines)
        self.assertEqual(len(logged), 1, lines)
        self.assertLess(removed[0], logged[0])

    def test_every_other_outcome_opens_the_start_address(self):
        old = self.scan.token("rt-old")
        new_access, new_refresh = self.scan.token("at-new"), self.scan.token("rt-new")
        ticket = self.scan.token("tk")
        record = {"v": 1, "user_id": "user_17", "refresh_token": old, "updated_at": 1600000000000}
        renewed = "renewed"  # the key ring then holds user_17 with new_refresh

        def refresh_ok():
            self.platform.refresh(new_access, new_refresh)

        # name, key-ring entry before, platform set-up, word, key ring after, platform asked
        rows = [
            ("empty key ring", None, lambda: None, "no-record", None, False),
            ("entry that is not a record", "{oops", lambda: None, "no-record", "{oops", False),
            ("refresh refused 401", record, lambda: self.platform.fail("/api/auth/refresh", 401),
             "refused", None, True),
            ("refresh refused 403", record, lambda: self.platform.fail("/api/auth/refresh", 403),
             "refused", None, True),
            ("refresh answered 500", record, lambda: self.platform.fail("/api/auth/refresh", 500),
             "offline", record, True),
            ("refresh unreachable", record,
             lambda: self.platform.fail("/api/auth/refresh", drop=True), "offline", record, True),
            ("refresh reply without token", record, lambda: self.platform.fail(
                "/api/auth/refresh", json={"refreshToken": new_refresh}), "offline", record, True),
            ("refresh reply with a numeric token", record, lambda: self.platform.fail(
                "/api/auth/refresh", json={"token": 5, "refreshToken": new_refresh}),
             "offline", record, True),
            ("renewed refresh token of 15 bytes", record, lambda: self.platform.refresh(
                new_access, "r" * 15), "no-vault", record, True),
            ("renewed refresh token outside the alphabet", record, lambda: self.platform.refresh(
                new_access, "r" * 20 + "!"), "no-vault", record, True),
            ("ticket refused 403", record, lambda: (refresh_ok(), self.platform.fail(
                "/api/sso/ticket", 403)), "refused", None, True),
            ("ticket answered 500", record, lambda: (refresh_ok(), self.platform.fail(
                "/api/sso/ticket", 500)), "offline", renewed, True),
        ]
        for name, before, arrange, word, after, talks in rows:
            with self.subTest(name):
                self.env.stub.reset()
                s.clear_records(self.env)
                if before is not None:
                    s.store_record(self.env, "", "", raw=before if isinstance(before, str)
                                   else json.dumps(before, separators=(",", ":")))
                arrange()
                app = self.start_and_wait()
                page = s.wait_page(self.env.stub)
                self.assertEqual(s.signin_lines(app), ["start: own sign-in (%s)" % word])
                self.assertEqual(page.href, s.PANEL_URL)
                self.assertEqual(self.env.stub.requests(path=s.HANDOFF_PATH), [])
                self.assertEqual(bool(self.api_requests()), talks)
                if after is None:
                    self.assertIsNone(s.stored_secret(self.env))
                elif after == renewed:
                    got = s.stored_record(self.env)
                    self.assertEqual((got["user_id"], got["refresh_token"]),
                                     ("user_17", new_refresh))
                elif isinstance(after, str):
                    self.assertEqual(s.stored_secret(self.env), after)
                else:
                    self.assertEqual(s.stored_record(self.env), after)
                self.assertFalse(s.lock_path(self.env).exists())
                app.stop()

    def test_busy_when_another_process_holds_the_lock(self):
        s.store_record(self.env, "user_17", self.scan.token("rt"))
        before = s.stored_secret(self.env)
        s.write_marker(self.env, "1700000000123\n")
        s.hold_lock(self.env)
        started = time.monotonic()
        app = self.start_and_wait()
        waited = time.monotonic() - started
        self.assertEqual(s.signin_lines(app), ["start: own sign-in (busy)"])
        self.assertGreater(waited, 2.9)
        page = s.wait_page(self.env.stub)
        self.assertEqual(page.href, s.PANEL_URL)
        self.assertEqual(self.api_requests(), [])
        self.assertEqual(s.stored_secret(self.env), before)
        self.assertEqual(s.lock_path(self.env).read_text(), "1\n")
        # The marker was taken in before the lock: it is no news to the watcher.
        time.sleep(2)
        self.assertEqual(s.signin_lines(app), ["start: own sign-in (busy)"])

    def test_switched_off_touches_nothing(self):
        s.store_record(self.env, "user_17", self.scan.token("rt"))
        before = s.stored_secret(self.env)
        shutil.rmtree(s.shared_dir(self.env), ignore_errors=True)
        app = self.start_and_wait(env={"TAMVO_SHARED_SIGNIN": " 0\n"})
        self.assertEqual(s.signin_lines(app), ["start: off"])
        self.assertEqual(s.wait_page(self.env.stub).href, s.PANEL_URL)
        self.assertEqual(self.api_requests(), [])
        self.assertFalse(s.shared_dir(self.env).exists())
        self.assertEqual(s.stored_secret(self.env), before)


class StartupWithoutSecretService(s.SigninTestCase):
    environment = dict(pages=s.PAGES, keyring=False)

    def test_no_vault(self):
        app = self.launch()
        page = s.wait_page(self.env.stub)
        self.assertEqual(s.signin_lines(app), ["start: own sign-in (no-vault)"])
        self.assertEqual(page.href, s.PANEL_URL)
        self.assertEqual([r for r in self.env.stub.requests() if r.path.startswith("/api/")], [])
        self.assertFalse(s.lock_path(self.env).exists())


if __name__ == "__main__":
    e2e.main()
