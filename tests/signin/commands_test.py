#!/usr/bin/env python3
"""The sign-in page commands, driven from the test panel in the real program: mint, share,
state, forget and forget_here with their gates, every outcome word and its log line, and the
switch turned off."""

import json
import time

import signin_support as s
from signin_support import e2e

OTHER_HOST_PAGE = "https://www.tamvo.example/app/brevanta"
MISSING_ACCESS = ("error", "invalid args `access` for command `tamvo_signin_mint`: "
                  "command tamvo_signin_mint missing required key access")


class CommandsTestBase(s.SigninTestCase):

    def start_panel(self, *args, env=None):
        app = self.launch(*args, env=env)
        page = s.wait_page(self.env.stub)
        self.lines_at_start = len(s.signin_lines(app))
        return app, page

    def new_lines(self, app):
        return s.signin_lines(app)[self.lines_at_start:]

    def api_requests(self, since=0):
        return [r for r in self.env.stub.requests(since=since) if r.path.startswith("/api/")]

    def set_web_data(self, page):
        self.assertTrue(page.run("""document.cookie = "probe=1; path=/; Secure";
            localStorage.setItem("tamvo-test", "kept"); return document.cookie;""")["ok"])

    def web_data(self, page):
        return page.run('return [document.cookie, localStorage.getItem("tamvo-test")];')["value"]


class SigninCommands(CommandsTestBase):

    def test_mint_and_share_store_a_record_that_another_process_reports(self):
        app, page = self.start_panel()
        access = "  %s " % self.scan.token("at")
        ticket, refresh = self.scan.token("tk"), self.scan.token("rt")
        self.platform.ticket(ticket)
        self.platform.client_session(self.scan.token("at2"), refresh)
        self.assertEqual(page.invoke("tamvo_signin_mint", {"access": access}), ("ok", True))
        self.assertEqual(self.new_lines(app), ["mint: shared record written"])
        [ticket_request] = self.env.stub.requests(path="/api/sso/ticket")
        # Sent as given, the blanks around the token kept.
        self.assertEqual(ticket_request.header("Authorization"), "Bearer " + access)
        [session_request] = self.env.stub.requests(path="/api/sso/client-session")
        self.assertEqual(session_request.text, '{"ticket":"%s"}' % ticket)
        record = s.stored_record(self.env)
        self.assertEqual((record["user_id"], record["refresh_token"]), ("user_17", refresh))
        self.assertFalse(s.lock_path(self.env).exists())
        self.assertEqual(self.oneshot("--tamvo-signin-state").stdout, "shared sign-in: signed in\n")
        self.assertEqual(page.invoke("tamvo_signin_state"), ("ok", {"signed_in": True}))

        s.clear_records(self.env)
        self.assertEqual(page.invoke("tamvo_signin_state"), ("ok", {"signed_in": False}))
        self.assertEqual(self.oneshot("--tamvo-signin-state").stdout,
                         "shared sign-in: signed out\n")

        shared_ticket, shared_refresh = self.scan.token("tk"), self.scan.token("rt")
        self.platform.client_session(self.scan.token("at3"), shared_refresh, user="user_42")
        since = self.env.stub.mark()
        self.assertEqual(page.invoke("tamvo_signin_share", {"ticket": shared_ticket}),
                         ("ok", True))
        self.assertEqual(self.new_lines(app)[-1], "adopt: shared record written")
        self.assertEqual([r.path for r in self.api_requests(since)], ["/api/sso/client-session"])
        record = s.stored_record(self.env)
        self.assertEqual((record["user_id"], record["refresh_token"]), ("user_42", shared_refresh))
        self.assertEqual(s.item_count(self.env), 1)
        self.assertEqual(self.oneshot("--tamvo-signin-state").stdout, "shared sign-in: signed in\n")

    def test_mint_and_share_outcome_words(self):
        app, page = self.start_panel()
        good_ticket = self.scan.token("tk")

        def ticket_ok():
            self.platform.ticket(good_ticket)

        def session_with(**member):
            reply = {"user": {"id": "user_17"}, "token": self.scan.token("at"),
                     "refreshToken": self.scan.token("rt")}
            reply.update(member)
            self.platform.fail("/api/sso/client-session", json=reply)

        access = {"access": self.scan.token("at")}
        shared = {"ticket": self.scan.token("tk")}
        # command, arguments, platform set-up, word
        rows = [
            ("tamvo_signin_mint", {"access": "   "}, lambda: None, "bad-token"),
            ("tamvo_signin_mint", access, lambda: self.platform.fail("/api/sso/ticket", 401),
             "refused"),
            ("tamvo_signin_mint", access, lambda: self.platform.fail("/api/sso/ticket", 403),
             "refused"),
            ("tamvo_signin_mint", access, lambda: self.platform.fail("/api/sso/ticket", 500),
             "unavailable"),
            ("tamvo_signin_mint", access,
             lambda: self.platform.fail("/api/sso/ticket", drop=True), "unavailable"),
            ("tamvo_signin_mint", access,
             lambda: self.platform.fail("/api/sso/ticket", body="ok"), "bad-reply"),
            ("tamvo_signin_mint", access,
             lambda: (ticket_ok(), self.platform.fail("/api/sso/client-session", 401)),
             "refused"),
            ("tamvo_signin_mint", access, lambda: (ticket_ok(), session_with(refreshToken="r" * 15)),
             "no-vault"),
            ("tamvo_signin_mint", access, lambda: (ticket_ok(), session_with(user={"id": "a b"})),
             "no-vault"),
            ("tamvo_signin_share", {"ticket": "\t \n"}, lambda: None, "bad-ticket"),
            ("tamvo_signin_share", shared,
             lambda: self.platform.fail("/api/sso/client-session", 403), "refused"),
            ("tamvo_signin_share", shared,
             lambda: self.platform.fail("/api/sso/client-session", 503), "unavailable"),
            ("tamvo_signin_share", shared, lambda: session_with(user={}), "bad-reply"),
            ("tamvo_signin_share", shared, lambda: session_with(refreshToken="r" * 15),
             "no-vault"),
        ]
        events = s.Inotify()
        s.shared_dir(self.env).mkdir(mode=0o700, parents=True, exist_ok=True)
        events.watch(s.shared_dir(self.env), s.IN_CREATE)
        for command, args, arrange, word in rows:
            with self.subTest(command=command, word=word, args=args):
                self.env.stub.clear_replies()
                arrange()
                events.events()
                before = len(s.signin_lines(app))
                self.assertEqual(page.invoke(command, args), ("error", word))
                job = "mint" if command == "tamvo_signin_mint" else "adopt"
                self.assertEqual(s.signin_lines(app)[before:], ["%s: %s" % (job, word)])
                self.assertIsNone(s.stored_secret(self.env))
                created = [name for _, name, _ in events.events()]
                self.assertEqual("device.lock" in created, word not in ("bad-token", "bad-ticket"))
        events.close()

    def test_busy_while_another_application_holds_the_lock(self):
        app, page = self.start_panel()
        s.store_record(self.env, "user_17", self.scan.token("rt"))
        self.set_web_data(page)
        s.hold_lock(self.env)
        for command, args, job in (
                ("tamvo_signin_mint", {"access": self.scan.token("at")}, "mint"),
                ("tamvo_signin_share", {"ticket": self.scan.token("tk")}, "adopt"),
                ("tamvo_signin_forget", {}, "forget"),
                ("tamvo_signin_forget_here", {}, "forget")):
            with self.subTest(command):
                before = len(s.signin_lines(app))
                started = time.monotonic()
                self.assertEqual(page.invoke(command, args), ("error", "busy"))
                self.assertGreater(time.monotonic() - started, 2.9)
                self.assertEqual(s.signin_lines(app)[before:], ["%s: busy" % job])
        # forget_here kept this application's web data and did not navigate.
        self.assertEqual(self.web_data(page), ["probe=1", "kept"])
        self.assertEqual(len(s.loads_since(self.env.stub, page.seq_of_report)), 1)
        self.assertEqual(self.api_requests(), [])
        self.assertIsNotNone(s.stored_secret(self.env))

    def test_forget_answers_whether_a_record_existed(self):
        app, page = self.start_panel()
        refresh = self.scan.token("rt")
        s.store_record(self.env, "user_17", refresh)
        self.platform.logout()
        self.assertEqual(page.invoke("tamvo_signin_forget"), ("ok", True))
        self.assertEqual(self.new_lines(app)[:1], ["forget: record removed"])
        [logout] = self.env.stub.requests(path="/api/auth/logout")
        self.assertEqual(logout.text, '{"everywhere":true,"refreshToken":"%s"}' % refresh)
        self.assertIsNone(s.stored_secret(self.env))
        first_marker = s.read_marker(self.env)
        self.assertGreater(first_marker, 0)
        # Nothing stored this sign-out, so this application's own watcher acts on it too.
        page = s.wait_page(self.env.stub, since=page.seq_of_report + 1)
        self.assertIn("signed out elsewhere: clearing this app's cookies and showing the "
                      "sign-in wall", self.new_lines(app))

        self.assertEqual(page.invoke("tamvo_signin_forget"), ("ok", False))
        self.assertIn("forget: no record", self.new_lines(app))
        self.assertEqual(len(self.env.stub.requests(path="/api/auth/logout")), 1)
        self.assertGreater(s.read_marker(self.env), first_marker)

    def test_forget_here_signs_this_window_out_once_and_shows_the_panel(self):
        app, page = self.start_panel(s.DEEP_URL)
        s.store_record(self.env, "user_17", self.scan.token("rt"))
        self.platform.logout()
        self.set_web_data(page)
        self.assertEqual(page.invoke("tamvo_signin_forget_here"), ("ok", True))
        self.assertEqual(self.new_lines(app), ["forget: record removed",
                                               "forget: this app clears its cookies now"])
        panel = s.wait_page(self.env.stub, since=page.seq_of_report + 1)
        self.assertEqual(panel.href, s.PANEL_URL)  # not the deep link it started on
        e2e.wait_until(lambda: self.web_data(panel) == ["", None], 5, 0.2, "web data cleared")
        # The watcher knows this sign-out already: no second clearing.
        time.sleep(3.2)
        self.assertEqual(len(s.loads_since(self.env.stub, page.seq_of_report)), 2)
        self.assertEqual(self.new_lines(app), ["forget: record removed",
                                               "forget: this app clears its cookies now"])

    def test_gates_refuse_other_pages_and_windows_with_no(self):
        app, page = self.start_panel()
        access = {"access": self.scan.token("at")}
        missing = ("error", "invalid args `access` for command `tamvo_signin_mint`: "
                   "command tamvo_signin_mint missing required key access")
        self.assertEqual(page.invoke("tamvo_signin_mint", {}), missing)

        # A second panel window: admitted by the access tables, but not the main window.
        since = self.env.stub.mark()
        self.assertEqual(page.invoke("tamvo_open_window", {
            "url": s.PANEL_URL + "&w=second", "label": "private-second"}), ("ok", None))
        second = s.wait_page(self.env.stub, since=since)
        # The main window on another of the maker's hosts.
        since = self.env.stub.mark()
        page.send("location.href = %s;" % json.dumps(OTHER_HOST_PAGE))
        elsewhere = s.wait_page(self.env.stub, since=since, href=OTHER_HOST_PAGE)

        for where in (second, elsewhere):
            for command, args in (("tamvo_signin_mint", access),
                                  ("tamvo_signin_share", {"ticket": self.scan.token("tk")}),
                                  ("tamvo_signin_state", {}),
                                  ("tamvo_signin_forget_here", {})):
                with self.subTest(page=where.href, command=command):
                    self.assertEqual(where.invoke(command, args), ("error", "no"))
            # The argument is read before the page is looked at.
            self.assertEqual(where.invoke("tamvo_signin_mint", {}), missing)
        self.assertEqual(self.new_lines(app), [])
        self.assertEqual(self.api_requests(), [])

        # "tamvo_signin_forget" has no gate of its own.
        self.assertEqual(second.invoke("tamvo_signin_forget"), ("ok", False))
        self.assertEqual(self.new_lines(app)[:1], ["forget: no record"])


class SwitchedOff(CommandsTestBase):

    def test_commands_with_the_shared_signin_off(self):
        app, page = self.start_panel(s.DEEP_URL, env={"TAMVO_SHARED_SIGNIN": "0"})
        s.store_record(self.env, "user_17", self.scan.token("rt"))
        before = s.stored_secret(self.env)
        for command, args, answer in (
                ("tamvo_signin_mint", {"access": self.scan.token("at")}, False),
                ("tamvo_signin_share", {"ticket": self.scan.token("tk")}, False),
                ("tamvo_signin_state", {}, {"signed_in": False}),
                ("tamvo_signin_forget", {}, False)):
            with self.subTest(command):
                self.assertEqual(page.invoke(command, args), ("ok", answer))
        self.assertEqual(self.new_lines(app), [])
        self.assertEqual(self.api_requests(), [])
        self.assertEqual(s.stored_secret(self.env), before)

        # forget_here still signs this window out, back to the panel itself.
        self.set_web_data(page)
        self.assertEqual(page.invoke("tamvo_signin_forget_here"), ("ok", False))
        self.assertEqual(self.new_lines(app), ["forget: this app clears its cookies now"])
        panel = s.wait_page(self.env.stub, since=page.seq_of_report + 1)
        self.assertEqual(panel.href, s.PANEL_URL)
        e2e.wait_until(lambda: self.web_data(panel) == ["", None], 5, 0.2, "web data cleared")
        self.assertEqual(s.stored_secret(self.env), before)

        # No watcher runs: a sign-out elsewhere changes nothing here.
        s.write_marker(self.env, "%d\n" % (time.time() * 1000))
        time.sleep(3.2)
        self.assertEqual(self.new_lines(app), ["forget: this app clears its cookies now"])
        self.assertEqual(len(s.loads_since(self.env.stub, page.seq_of_report)), 2)

    def test_the_page_gate_comes_before_the_switch(self):
        app, page = self.start_panel(env={"TAMVO_SHARED_SIGNIN": "0"})
        since = self.env.stub.mark()
        self.assertEqual(page.invoke("tamvo_open_window", {
            "url": s.PANEL_URL + "&w=second", "label": "private-second"}), ("ok", None))
        second = s.wait_page(self.env.stub, since=since)
        self.set_web_data(second)
        for command, args in (("tamvo_signin_mint", {"access": self.scan.token("at")}),
                              ("tamvo_signin_share", {"ticket": self.scan.token("tk")}),
                              ("tamvo_signin_state", {}),
                              ("tamvo_signin_forget_here", {})):
            with self.subTest(command):
                self.assertEqual(second.invoke(command, args), ("error", "no"))
        self.assertEqual(second.invoke("tamvo_signin_mint", {}), MISSING_ACCESS)
        self.assertEqual(second.invoke("tamvo_signin_forget"), ("ok", False))
        # The refused forget_here neither logged nor cleared nor navigated.
        self.assertEqual(self.new_lines(app), [])
        self.assertEqual(self.web_data(second), ["probe=1", "kept"])
        self.assertEqual(len(s.loads_since(self.env.stub, since)), 1)


class WithoutSecretService(CommandsTestBase):
    environment = dict(pages=s.PAGES, keyring=False)

    def test_key_ring_failures(self):
        app, page = self.start_panel()
        self.platform.ticket(self.scan.token("tk"))
        self.platform.client_session(self.scan.token("at"), self.scan.token("rt"))
        self.assertEqual(page.invoke("tamvo_signin_mint", {"access": self.scan.token("at")}),
                         ("error", "no-vault"))
        self.assertEqual(page.invoke("tamvo_signin_state"), ("ok", {"signed_in": False}))
        self.assertEqual(page.invoke("tamvo_signin_forget"), ("error", "no-vault"))
        self.assertEqual(page.invoke("tamvo_signin_forget_here"), ("error", "no-vault"))
        self.assertEqual(self.new_lines(app), ["mint: no-vault", "forget: no-vault",
                                               "forget: no-vault"])
        self.assertEqual(s.read_marker(self.env), 0)


if __name__ == "__main__":
    e2e.main()
