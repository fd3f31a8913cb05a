#!/usr/bin/env python3
"""Two instances of the application and the two one-shot modes share one shared directory and
one key ring: each round mints in one instance while the other forgets and a "--tamvo-signout"
and a "--tamvo-signin-state" run beside them. Every round ends with the record (or none) that
the last completed operation left, nothing corrupted, and no call waiting past the lock wait
plus the HTTP time-outs."""

import json
import random
import re
import subprocess
import time

import signin_support as s
from signin_support import e2e

ROUNDS = 50
# The device-lock wait plus two requests, each 4 s to connect, 8 s to the headers, 8 s of body.
LONGEST_CALL = 3 + 2 * 20
WATCH_PERIOD = 1.5
MARKER = re.compile(r"-?[0-9]+\n")
RECORD_KEYS = {"v", "user_id", "refresh_token", "updated_at"}


class Instance:
    """One running application, found in the stub's reports by its own start address."""

    def __init__(self, case, name):
        self.case = case
        self.start = s.PANEL_URL + "&inst=" + name
        self.app = case.launch(self.start, name="instance-" + name)
        s.wait_page(case.env.stub, href=self.start)

    def loads(self):
        return [p for p in s.loads_since(self.case.env.stub, 0) if p.href == self.start]

    def latest_page(self):
        """The page to drive once the watcher is done: every sign-in wall it showed (one line
        each) has loaded."""
        def settled():
            loads = self.loads()
            watcher = [l for l in s.signin_lines(self.app) if l.startswith("signed out elsewhere")]
            return loads[-1] if len(loads) == 1 + len(watcher) else None
        return e2e.wait_until(settled, 10, 0.02, "%s to settle" % self.app)

    def lines(self, prefix):
        return [l for l in s.signin_lines(self.app) if l.startswith(prefix)]

    def fire(self, tag, command, args):
        """Scripts COMMAND for the current panel page; the returned call waits until it is
        under way. A sign-out makes the watcher reload the page, so the program's log lines
        tell when the command ended; its answer is reported as "answer-TAG" if the page lives
        to see it."""
        stub = self.case.env.stub
        # The invoke and the "fired" report leave in one go: either both or neither.
        js = """shell.invoke(%s, %s).then(
                v => stubReport("answer-%s", {ok: true, value: v}),
                e => stubReport("answer-%s", {ok: false, error: e}));
            stubReport("fired-%s", null);""" % (json.dumps(command), json.dumps(args), tag, tag,
                                                tag)
        page = self.send(js)

        def under_way():
            nonlocal page
            deadline = time.monotonic() + 20
            while not stub.reports("fired-" + tag):
                if self.loads()[-1].load != page.load:
                    # The page was replaced before it took the step up: give a report that
                    # may still be on its way a moment, then ask the new page.
                    time.sleep(0.3)
                    if stub.reports("fired-" + tag):
                        break
                    page = self.send(js)
                if time.monotonic() > deadline:
                    raise TimeoutError("%s never fired %s" % (self.app, tag))
                time.sleep(0.02)
        return under_way

    def send(self, js):
        page = self.latest_page()
        page.next_step = self.case.steps_sent.get(page.load, 0)
        page.send(js)
        self.case.steps_sent[page.load] = page.next_step
        return page


class TwoInstances(s.SigninTestCase):

    def oneshot_start(self, flag):
        return subprocess.Popen([str(s.program()), flag], env=self.env._env_for(None),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def test_mint_and_forget_race_in_many_rounds(self):
        self.steps_sent = {}
        a, b = Instance(self, "A"), Instance(self, "B")
        ticket = self.scan.token("tk")
        self.platform.ticket(ticket)
        self.platform.logout()
        expect_record = None
        last_marker = 0
        slowest = 0.0
        settled = time.monotonic()
        outcomes = {}
        for round_ in range(ROUNDS):
            minter, forgetter = (a, b) if round_ % 2 == 0 else (b, a)
            refresh = self.scan.token("rt%d" % round_)
            self.platform.client_session(self.scan.token("at"), refresh)
            since = self.env.stub.mark()
            mints, forgets = len(minter.lines("mint: ")), len(forgetter.lines("forget: "))
            # Both pages stay put until this round's sign-outs: the watchers have acted on the
            # last round's marker by now.
            time.sleep(max(0.0, settled - time.monotonic()))
            started = time.monotonic()
            # Each page picks its step up at its own next poll (every 100 ms), so the order in
            # which the four callers reach the lock varies from round to round.
            fired = [minter.fire("mint-%d" % round_, "tamvo_signin_mint",
                                 {"access": self.scan.token("at")}),
                     forgetter.fire("forget-%d" % round_, "tamvo_signin_forget", {})]
            time.sleep(random.uniform(0, 0.15))
            signout = self.oneshot_start("--tamvo-signout")
            state = self.oneshot_start("--tamvo-signin-state")
            for under_way in fired:
                under_way()

            out, err = signout.communicate(timeout=LONGEST_CALL)
            self.scan.add_output("signout %d" % round_, out + err)
            self.assertIn((signout.returncode, out + err), (
                (0, "shared sign-in: signed out (record removed)\n"),
                (0, "shared sign-in: signed out (no record)\n"),
                (2, "shared sign-in: sign-out failed (busy)\n")))
            out, err = state.communicate(timeout=LONGEST_CALL)
            self.scan.add_output("state %d" % round_, out + err)
            self.assertEqual(state.returncode, 0)
            self.assertIn(out, ("shared sign-in: signed in\n", "shared sign-in: signed out\n"))

            e2e.wait_until(lambda: len(minter.lines("mint: ")) > mints and
                           len(forgetter.lines("forget: ")) > forgets,
                           LONGEST_CALL, 0.02, "round %d's mint and forget" % round_)
            slowest = max(slowest, time.monotonic() - started)
            settled = time.monotonic() + WATCH_PERIOD + 0.5
            mint_line = minter.lines("mint: ")[mints]
            forget_line = forgetter.lines("forget: ")[forgets]
            self.assertIn(mint_line, ("mint: shared record written", "mint: busy"))
            self.assertIn(forget_line, ("forget: record removed", "forget: no record",
                                        "forget: busy"))
            for line in (mint_line, forget_line):
                outcomes[line] = outcomes.get(line, 0) + 1

            # The device lock orders the work, and the platform saw it in that order: the last
            # redeem (a stored record) or the last logout (a removed one) decides the state.
            changes = [r.path for r in self.env.stub.requests(since=since)
                       if r.path in ("/api/sso/client-session", "/api/auth/logout")]
            if changes:
                expect_record = refresh if changes[-1] == "/api/sso/client-session" else None
            self.check_storage(round_, expect_record)
            marker = s.read_marker(self.env)
            self.assertGreaterEqual(marker, last_marker)
            last_marker = marker
            self.assertFalse(s.lock_path(self.env).exists(), "round %d left the lock" % round_)

        print("\n%d rounds, slowest %.2f s; outcomes %s" % (ROUNDS, slowest, outcomes))
        self.assertTrue(a.app.running() and b.app.running())

    def check_storage(self, round_, expect_refresh):
        self.assertLessEqual(s.item_count(self.env), 1, "round %d" % round_)
        text = s.stored_secret(self.env)
        if expect_refresh is None:
            self.assertIsNone(text, "round %d" % round_)
        else:
            record = json.loads(text)
            self.assertEqual(set(record), RECORD_KEYS)
            self.assertEqual(record["refresh_token"], expect_refresh, "round %d" % round_)
        marker = s.marker_path(self.env)
        if marker.exists():
            self.assertRegex(marker.read_text(), MARKER)


if __name__ == "__main__":
    e2e.main()
