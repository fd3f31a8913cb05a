#!/usr/bin/env python3
"""The real application under Xvfb against the platform stub: main window, title, start address,
prelude globals, bridge, scope guard, dispatcher answers and the web-engine variables."""

import os
import re
import time

import e2e

APP = os.environ.get("TAMVO_APP") or str(e2e.build_path("tamvo-brevanta"))
ORIGIN = e2e.PLATFORM_ORIGIN
PANEL_URL = ORIGIN + "/app/brevanta?standalone=1&sv=1.0.0.8"
ENGLISH = "Markets & Quantitative Finance"
PERSIAN = ("\u067e\u0627\u06cc\u0627\u0646\u0647\u0654 \u0628\u0627\u0632\u0627\u0631 \u0648 "
           "\u062a\u062d\u0644\u06cc\u0644\u0650 \u06a9\u0645\u0651\u06cc")
WEBKIT_FLAGS = ("WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE")
# A known locale and no shared sign-in, so that every start goes straight to the panel.
BASE_ENV = {"TAMVO_SHARED_SIGNIN": "0", "LANG": "C.UTF-8", "LANGUAGE": None, "LC_ALL": None,
            "LC_MESSAGES": None}
NO_HANDLER = "Command pelk_devtools not found"


def descendants(pid):
    """Pids of every process below PID."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        parent = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def environ_of(pid):
    with open("/proc/%d/environ" % pid, "rb") as f:
        items = [item.split(b"=", 1) for item in f.read().split(b"\0") if b"=" in item]
    return {k.decode(): v.decode(errors="replace") for k, v in items}


def web_process_env(app):
    """The environment of the application's web content process (inherited from the app's
    environment as it was when the engine started it)."""
    def find():
        for pid in descendants(app.pid):
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().strip().startswith("WebKitWebProces"):
                        return environ_of(pid)
            except OSError:
                continue
        return None
    return e2e.wait_until(find, 30, 0.1, "the web process of %s" % app)


class ApplicationTest(e2e.TestCase):
    environment = dict(pages=e2e.here(__file__) / "pages")

    def launch(self, *args, **env):
        return self.env.launch([APP, *args], env={**BASE_ENV, **env})

    def probe(self, *args, **env):
        """Starts the application and answers (app, what the probe page reported)."""
        since = self.env.stub.mark()
        app = self.launch(*args, **env)
        try:
            seen = self.env.stub.wait_report("probe", timeout=60, since=since)
        except TimeoutError:
            raise AssertionError("no probe report; stderr:\n" + app.stderr[-3000:]) from None
        return app, seen

    def speech(self, available):
        """Speech is available through a fake spd-say; unavailable through a `which` that
        finds nothing."""
        for name in ("spd-say", "which"):
            (self.env.fakes_dir / name).unlink(missing_ok=True)
        self.env.make_recorder("spd-say" if available else "which", exit_code=0 if available else 1)

    def test_main_window_opens_visible_maximised_on_the_panel(self):
        self.speech(available=False)
        app, seen = self.probe()
        window = app.wait_window(title=ENGLISH)
        e2e.wait_until(window.maximized, 10, message="the main window to be maximised")
        e2e.wait_until(window.viewable, 10, message="the window mapped")  # listed before mapped
        hints = self.env.x.tool("xprop", "-id", window.hex, "WM_NORMAL_HINTS")
        self.assertIn("program specified minimum size: 480 by 360", hints)
        self.assertEqual(seen["href"], PANEL_URL)
        self.assertEqual(seen["panelUrl"], PANEL_URL)
        self.assertEqual((seen["hasBootLang"], seen["bootLang"]), (True, ""))
        self.assertTrue(seen["bridge"] and seen["guard"] and seen["shell"])
        self.env.screenshot("main-window", window)

        # Un-maximised, it still cannot be made smaller than 480 x 360.
        self.env.x.tool("wmctrl", "-i", "-r", window.hex, "-b", "remove,maximized_vert,maximized_horz")
        e2e.wait_until(lambda: not window.maximized(), 10, message="the window to un-maximise")
        # The window manager publishes the state before it restores the size.
        e2e.wait_until(lambda: window.size() == (1280, 800), 10, message="the size before")
        self.env.x.tool("xdotool", "windowsize", window.hex, "100", "100")
        width, height = e2e.wait_until(lambda: window.size() != (1280, 800) and window.size(), 10,
                                       message="the window manager's answer to 100 x 100")
        self.assertGreaterEqual(width, 480)
        self.assertGreaterEqual(height, 360)

    def test_dispatcher_answers(self):
        self.speech(available=True)
        _, seen = self.probe()
        missing = ("invalid args `text` for command `tts_speak`: "
                   "command tts_speak missing required key text")
        self.assertEqual(seen["missingText"], {"error": missing})
        self.assertEqual(seen["arrayBody"], {"error": missing})
        self.assertTrue(seen["textRate"]["error"].startswith(
            "invalid args `rate` for command `tts_speak`: "), seen["textRate"])
        self.assertEqual(seen["devtools"], {"error": NO_HANDLER})
        self.assertIn("error", seen["caseMiss"])
        # A call rejected for its arguments never reaches the speech tool.
        self.assertFalse([r for r in self.env.records("spd-say") if "x" in r["argv"]])

    def test_bridge_answers_a_ping_only_when_speech_is_available(self):
        for available in (True, False):
            with self.subTest(available=available):
                self.speech(available)
                since, asked = self.env.stub.mark(), len(self.env.records("which"))
                app, _ = self.probe()
                if available:
                    self.env.stub.wait_report("pong", timeout=30, since=since)
                else:  # the bridge has asked for the speech tool, and no answer came
                    e2e.wait_until(lambda: len(self.env.records("which")) > asked, 10,
                                   message="the look-up of the speech tool")
                    self.assertEqual(self.env.stub.reports("pong", since=since), [])
                app.stop()

    def test_title_and_boot_language_follow_the_locale(self):
        cases = [
            ({"LANG": "fa_IR.UTF-8"}, PERSIAN, "fa"),
            ({"LANG": "en_US.UTF-8", "LANGUAGE": "fa:en"}, PERSIAN, "en"),
            ({"LANG": "de_DE.UTF-8"}, ENGLISH, "de"),
            ({"LANG": "C.UTF-8", "LANGUAGE": "fa"}, ENGLISH, ""),
        ]
        for env, title, boot in cases:
            with self.subTest(env=env):
                app, seen = self.probe(**env)
                self.assertTrue(app.wait_window(title=title))
                self.assertEqual(seen["bootLang"], boot)
                app.stop()

    def test_first_argument_chooses_the_start_address(self):
        host = e2e.PLATFORM_HOST
        typed = "HTTPS://" + host.upper() + "/app/brevanta?from=arg#top"
        cases = [
            ([typed], typed, ORIGIN + "/app/brevanta?from=arg#top"),
            ([ORIGIN + ":443/app/brevanta?port"], ORIGIN + ":443/app/brevanta?port",
             ORIGIN + "/app/brevanta?port"),
            (["http://" + host + "/app/brevanta?plain"], PANEL_URL, PANEL_URL),
            (["https://other.example/app/brevanta"], PANEL_URL, PANEL_URL),
            (["--tamvo-signout=1"], PANEL_URL, PANEL_URL),
            (["--verbose", ORIGIN + "/app/brevanta?second"], PANEL_URL, PANEL_URL),
        ]
        for args, panel_url, href in cases:
            with self.subTest(args=args):
                app, seen = self.probe(*args)
                self.assertEqual(seen["panelUrl"], panel_url)
                self.assertEqual(seen["href"], href)
                app.stop()

    def test_scope_guard_bounces_back_to_the_panel_three_times(self):
        since = self.env.stub.mark()
        app = self.launch(ORIGIN + "/app/loop")
        count = lambda path: len(self.env.stub.requests(path=path, method="GET", since=since))
        e2e.wait_until(lambda: count("/") >= 4, 60, 0.2, "four landings on the launcher")
        launcher = self.env.stub.wait_report("launcher", timeout=30, since=since)
        time.sleep(3)  # nothing more happens: the window stays on the launcher
        self.assertEqual((count("/app/loop"), count("/")), (4, 4))
        self.assertEqual(launcher["href"], ORIGIN + "/")
        self.assertIn('"n":3', launcher["bounce"] or "")
        self.assertTrue(app.running())

    def test_webkit_variables_are_set_only_when_absent(self):
        app = self.launch(**{name: None for name in WEBKIT_FLAGS})
        env = web_process_env(app)
        self.assertEqual([env.get(name) for name in WEBKIT_FLAGS], ["1", "1"])
        app.stop()
        app = self.launch(WEBKIT_DISABLE_DMABUF_RENDERER="0", WEBKIT_DISABLE_COMPOSITING_MODE="")
        env = web_process_env(app)
        self.assertEqual([env.get(name) for name in WEBKIT_FLAGS], ["0", ""])


if __name__ == "__main__":
    e2e.main()
