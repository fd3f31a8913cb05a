#!/usr/bin/env python3
"""The signed-out-elsewhere watcher: a newer "signed-out-at" marker clears the application's
web data and returns the main window to its start address, once; focus gains check at once;
the watcher ends with the main window."""

import time

import signin_support as s
from signin_support import e2e

WATCHER_LINE = "signed out elsewhere: clearing this app's cookies and showing the sign-in wall"
SEED = 1700000000000


class Watcher(s.SigninTestCase):

    def start_panel(self, *args):
        app = self.launch(*args)
        return app, s.wait_page(self.env.stub)

    def watcher_lines(self, app):
        return [l for l in s.signin_lines(app) if l == WATCHER_LINE]

    def set_web_data(self, page):
        self.assertTrue(page.run("""document.cookie = "probe=1; path=/; Secure";
            localStorage.setItem("tamvo-test", "kept");""")["ok"])

    def web_data(self, page):
        return page.run('return [document.cookie, localStorage.getItem("tamvo-test")];')["value"]

    def marker_reads(self, events):
        return [e for e in events.events() if e[1] == "signed-out-at" and e[2] & s.IN_OPEN]

    def watch_marker_reads(self):
        events = s.Inotify()
        # Closes between the opens keep the kernel from merging repeated opens into one event.
        events.watch(s.shared_dir(self.env), s.IN_OPEN | s.IN_CLOSE_NOWRITE)
        self.addCleanup(events.close)
        return events

    def open_second_window(self, page):
        since = self.env.stub.mark()
        self.assertEqual(page.invoke("tamvo_open_window", {
            "url": s.PANEL_URL + "&w=second", "label": "private-second", "title": "second"}),
            ("ok", None))
        return s.wait_page(self.env.stub, since=since)

    def test_a_signout_from_another_process(self):
        app, page = self.start_panel(s.DEEP_URL)
        self.set_web_data(page)
        done = self.oneshot("--tamvo-signout")
        signed_out = time.monotonic()
        self.assertEqual((done.returncode, done.stdout),
                         (0, "shared sign-in: signed out (no record)\n"))
        e2e.wait_until(lambda: self.watcher_lines(app), 5, 0.02, "the watcher's line")
        self.assertLess(time.monotonic() - signed_out, 2.0)
        # Back on the start address (the deep link, not the panel), with no web data left.
        back = s.wait_page(self.env.stub, since=page.seq_of_report + 1, timeout=2)
        self.assertEqual(back.href, s.DEEP_URL)
        e2e.wait_until(lambda: self.web_data(back) == ["", None], 5, 0.2, "web data cleared")
        self.assertLess(time.monotonic() - signed_out, 2.5)
        # Later checks find nothing new.
        time.sleep(3.2)
        self.assertEqual(len(self.watcher_lines(app)), 1)
        self.assertEqual(len(s.loads_since(self.env.stub, page.seq_of_report)), 2)

    def test_a_marker_equal_or_smaller_does_nothing(self):
        s.write_marker(self.env, "%d\n" % SEED)
        app, page = self.start_panel()
        for text in ("%d\n" % SEED, "%d\n" % (SEED - 1000), None, "not a number\n"):
            if text is None:
                s.marker_path(self.env).unlink()
            else:
                s.write_marker(self.env, text)
            time.sleep(1.7)
        self.assertEqual(self.watcher_lines(app), [])
        self.assertEqual(len(s.loads_since(self.env.stub, page.seq_of_report)), 1)
        s.write_marker(self.env, "%d\n" % (SEED + 1))
        e2e.wait_until(lambda: self.watcher_lines(app), 2.5, 0.02, "the watcher's line")

    def test_a_negative_seed_acts_once_the_marker_is_gone(self):
        s.write_marker(self.env, "-50\n")
        app, _ = self.start_panel()
        time.sleep(1.7)
        self.assertEqual(self.watcher_lines(app), [])
        s.marker_path(self.env).unlink()
        e2e.wait_until(lambda: self.watcher_lines(app), 2.5, 0.02, "the watcher's line")

    def test_a_focus_gain_checks_at_once(self):
        s.write_marker(self.env, "%d\n" % SEED)
        app, page = self.start_panel()
        self.open_second_window(page)
        second = self.env.wait_window(title="second", pid=app.pid)
        main = [w for w in app.windows() if w != second][0]
        second.activate()
        events = self.watch_marker_reads()
        for attempt in range(3):
            # Right after a watcher check, so that the next one is 1.5 s away.
            e2e.wait_until(lambda: self.marker_reads(events), 3, 0.005, "a watcher check")
            checked = time.monotonic()
            s.write_marker(self.env, "%d\n" % (SEED + 1 + attempt))
            main.activate()
            e2e.wait_until(lambda: len(self.watcher_lines(app)) > attempt, 3, 0.01,
                           "the focus check's line")
            self.assertLess(time.monotonic() - checked, 1.2)
            second.activate()
            self.marker_reads(events)

    def test_closing_the_main_window_ends_the_watcher(self):
        s.write_marker(self.env, "%d\n" % SEED)
        app, page = self.start_panel()
        self.open_second_window(page)
        second = self.env.wait_window(title="second", pid=app.pid)
        main = [w for w in app.windows() if w != second][0]
        events = self.watch_marker_reads()
        time.sleep(3.2)
        self.assertGreaterEqual(len(self.marker_reads(events)), 2)

        main.close()
        e2e.wait_until(lambda: not main.exists(), 10, 0.05, "the main window to close")
        time.sleep(1.7)  # a check already under way may still read the marker once
        self.marker_reads(events)
        time.sleep(4)
        self.assertEqual(self.marker_reads(events), [])
        self.assertTrue(app.running())
        self.assertEqual(second.title(), "second")


if __name__ == "__main__":
    e2e.main()
