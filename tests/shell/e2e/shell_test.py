#!/usr/bin/env python3
"""The window shell end to end: the test host on pages of the platform stub, under Xvfb."""

import pathlib

import e2e

HOST = ("tests", "shell", "host", "shell_test_host")
PAGE = e2e.PLATFORM_ORIGIN + "/shell/api.html?suite="
LOCAL_SCRIPT = e2e.here(__file__) / "local.js"


class ShellTest(e2e.TestCase):
    environment = dict(pages=e2e.here(__file__) / "pages")

    def host(self, *windows, script=False):
        argv = [e2e.build_path(*HOST)]
        for label, address in windows:
            argv += ["--window", "%s=%s" % (label, address)]
        if script:
            argv += ["--init-script", LOCAL_SCRIPT]
        app = self.env.launch(argv)
        app.wait_output(r"HOST ready", stream="stdout")
        return app

    def report(self, key, timeout=30):
        return self.env.stub.wait_report(key, timeout=timeout)

    def test_page_api_answers_and_checks(self):
        app = self.host(("main", PAGE + "basic"))
        r = self.report("basic-main")
        self.assertTrue(r["hasApi"])
        self.assertEqual(r["info"]["ok"]["url"], PAGE + "basic")
        self.assertEqual(r["echo"], {"ok": {"a": [1, "two", {"three": 3}], "b": None,
                                             "u": "üñí \u2028"}})
        kinds = {k: v["ok"] for k, v in r["kinds"].items()}
        self.assertEqual(kinds, {"null": None, "true": True, "false": False, "zero": 0,
                                 "negative": -1.5, "big": 9007199254740991,
                                 "text": 'ünïcode "q"', "empty": "", "object": {"k": [1, {}]},
                                 "array": [None, True, "x"]})
        # Rejections carry the error text itself, a string.
        self.assertEqual(r["reject"], {"err": 'exact "error" text – ü', "type": "string"})
        self.assertEqual(r["rejectEmpty"], {"err": "", "type": "string"})
        self.assertEqual(r["misspelt"]["err"], "Command test_ech not allowed by ACL")
        self.assertEqual(r["upper"]["err"], "Command TEST_ECHO not allowed by ACL")
        self.assertEqual(r["notFound"]["err"], "Command pelk_devtools not found")
        self.assertEqual(r["bytes"]["ok"], {"bytes": 5, "first": [0, 1, 127, 128, 255]})
        self.assertEqual(r["arrayBuffer"]["ok"], {"bytes": 3, "first": [9, 8, 7]})
        self.assertEqual(r["jsonArray"]["ok"], {"json": [1, 2]})
        self.assertEqual(r["name"]["ok"], "Tamvo-brevanta")
        self.assertEqual(r["version"]["ok"], "1.0.0")
        self.assertEqual(r["identifier"]["ok"], "example.tamvo.desktop.brevanta")
        self.assertIn("not supported", r["unsupported"]["err"])
        self.assertEqual(r["refusedGroup"]["err"], "Command plugin:window|set_title not allowed by ACL")
        self.assertEqual(r["takenLabel"]["err"], "a window with label `main` already exists")
        self.assertIn("invalid window label", r["badLabel"]["err"])
        self.assertEqual(r["worker"]["err"], "worker")
        self.assertIn("invalid event name", r["badEvent"]["err"])
        self.assertTrue(r["apiWritable"])

        # Frames get no page API, and their own posts are refused before anything runs.
        for tag in ("same", "cross"):
            frame = self.report("frame-" + tag)
            self.assertFalse(frame["hasApi"], tag)
            if frame["hasChannel"]:
                for attempt in ("noSecret", "guessed", "guessedPrefix", "plain"):
                    self.assertTrue(frame[attempt].startswith("rejected "), (tag, attempt, frame))
        self.assertEqual(self.report("frame-cross")["origin"], "https://other.example")
        self.assertNotIn("ran test_record frame", app.stdout)

        shot = self.env.screenshot("shell-basic")
        self.assertFalse(e2e.is_blank(shot))
        self.assertTrue(app.running())

    def test_refused_pages_and_windows(self):
        cases = [
            ("main", "https://other.example/shell/api.html?suite=refused"),
            ("main", "http://%s/shell/api.html?suite=refused" % e2e.PLATFORM_HOST),
            ("tamvo-game", PAGE + "refused"),
            ("tamvo-battle", PAGE + "refused"),
        ]
        for label, address in cases:
            with self.subTest(label=label, address=address):
                self.env.stub.reset()
                app = self.host((label, address))
                r = self.report("refused-unknown")
                self.assertTrue(r["hasApi"])
                self.assertEqual(r["echo"]["err"], "Command test_echo not allowed by ACL")
                self.assertEqual(r["listen"]["err"], "Command plugin:event|listen not allowed by ACL")
                app.stop()

    def test_pending_load_lends_no_rights(self):
        # The load never commits, so the refused page lives to report what it saw.
        self.env.stub.set_reply("/shell/slow", 200, hang=True)
        app = self.host(("main", "https://other.example/shell/api.html?suite=sneak&target="
                         + e2e.PLATFORM_HOST))
        seen = self.report("sneak-unknown")
        self.assertTrue(seen)
        self.assertEqual(set(seen), {"Command test_record not allowed by ACL"})
        self.assertNotIn("ran test_record sneak", app.stdout)

    def test_local_page_may_call(self):
        app = self.host(("main", "local"), script=True)
        line = app.wait_output(r"HOST ran test_record local (\S+) (.*)", stream="stdout").groups()
        self.assertEqual(line[0], "tamvo://localhost/index.html")
        self.assertEqual(line[1], '{"from":"local"} Tamvo-brevanta')

    def test_events_reach_every_window(self):
        self.host(("main", PAGE + "events"), ("private-2", PAGE + "events"))
        self.report("listening-main")
        self.report("listening-private-2")
        self.env.stub.set_reply("/shell/go/emit", 200, json=True)
        main = self.report("main-done-main")
        # The main page stopped listening after the first event.
        self.assertEqual(main, [{"event": "e2e/ping", "payload": {"n": 1, "s": "ünï"}}])
        other = lambda: [e["data"]["payload"]["n"] for e in self.env.stub.reports("event-private-2")]
        e2e.wait_until(lambda: len(other()) >= 2, 10, 0.1, "both events in the other window")
        self.assertEqual(other(), [1, 2])

    def test_window_operations_from_a_worker(self):
        app = self.host(("main", PAGE + "ops"))
        ops = self.report("ops-main")["ok"]
        for name in ("unmaximize", "set_inner_size", "center", "set_decorations", "show",
                     "set_focus", "with_webview"):
            self.assertEqual(ops[name], "ok", name)
        self.assertEqual(ops["url"], PAGE + "ops")
        window = app.wait_window()
        e2e.wait_until(lambda: window.size() == (500, 400), 10, 0.1, "the new inner size")

    def test_centre_while_a_resize_is_on_its_way(self):
        app = self.host(("main", PAGE + "centre"))
        self.assertEqual(self.report("centre-main"), {"ok": None})
        window = app.wait_window()
        e2e.wait_until(lambda: window.size() == (1000, 800), 10, 0.1, "the new inner size")

        def centred():
            x, y, w, h = window.geometry()
            return abs(x + w / 2 - 640) < 20 and abs(y + h / 2 - 512) < 20
        try:
            e2e.wait_until(centred, 10, 0.1, "centred")
        except TimeoutError:
            self.fail("not centred: %s" % (window.geometry(),))

    def test_late_answer_after_close(self):
        app = self.host(("main", PAGE + "alive"), ("private-late", PAGE + "late"))
        self.report("late-calling-private-late")
        gone = app.wait_output(r"HOST window gone, url\(\) answers: (.*)", stream="stdout")
        self.assertEqual(gone.group(1), "window `private-late` no longer exists")
        app.wait_output(r"HOST late answer sent", stream="stdout")
        self.env.stub.set_reply("/shell/go/alive", 200, json=True)
        self.assertEqual(self.report("alive-main"), {"ok": {"still": "here"}})
        self.assertTrue(app.running())

    def test_prepared_window_waits_for_its_first_page(self):
        go = self.env.work / "go-prepared"
        since = self.env.stub.mark()
        app = self.env.launch([e2e.build_path(*HOST), "--prepare", "main=" + PAGE + "first"],
                              env={"TAMVO_HOST_GO": go})
        app.wait_output(r"HOST waiting", stream="stdout")
        # Its web process runs already, while nothing is shown and nothing is loaded.
        children = pathlib.Path("/proc/%d/task/%d/children" % (app.pid, app.pid)).read_text()
        names = [pathlib.Path("/proc", pid, "comm").read_text().strip()
                 for pid in children.split()]
        self.assertIn("WebKitWebProces", names)
        self.assertEqual(self.env.windows(pid=app.pid), [])
        self.assertEqual(self.env.stub.requests(path="/shell/api.html", since=since), [])

        go.touch()
        self.assertEqual(self.report("first-main"), {"ok": {"window": "main",
                                                             "url": PAGE + "first"}})
        app.wait_window()
        again = app.wait_output(r"HOST second open: (.*)", stream="stdout")
        self.assertEqual(again.group(1), "window `main` has opened its first page already")

    def test_exit_code_of_the_request(self):
        app = self.host(("main", PAGE + "exit"))
        self.env.stub.set_reply("/shell/go/exit", 200, json=True)
        self.assertEqual(app.wait(timeout=30), 7)

    def test_last_window_closed_ends_with_zero(self):
        app = self.host(("main", PAGE + "alive"))
        app.wait_window().close()
        self.assertEqual(app.wait(timeout=30), 0)


if __name__ == "__main__":
    e2e.main()
