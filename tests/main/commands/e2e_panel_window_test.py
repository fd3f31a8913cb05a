"""tamvo_open_window: new panel windows, bring-to-front, refusals, the default label."""

import e2e
from commands_support import PANEL_URL, DriverTestCase, driver_url, wait_for

DEFAULT_TITLE = "\u062a\u0627\u0645\u0641\u0648"


class PanelWindowTest(DriverTestCase):
    environment = dict(DriverTestCase.environment, screen="1920x1200x24")

    def open(self, channel, **args):
        since = self.env.stub.mark()
        answer = self.call("tamvo_open_window", dict(url=driver_url(channel), **args))
        self.assertResolved(answer)
        return self.wait_ready(channel, since)

    def test_builds_a_panel_window_and_brings_it_back_unchanged(self):
        app = self.start_app()
        main = app.wait_window()
        seen = self.open("battle", label="tamvo-battle-1", title="Battle", width=700, height=500)
        self.assertEqual(seen["panelUrl"], PANEL_URL)
        self.assertFalse(seen["hasBootLang"])
        self.assertTrue(self.ready["hasBootLang"], "the main window has a boot language")
        battle = self.env.wait_window(title="Battle", pid=app.pid)
        wait_for(lambda: battle.size() == (700, 500), message="700 x 500")
        wait_for(battle.active, message="the new window focused")
        self.assertFalse(battle.maximized())

        # Another call with that label only brings the window to the front.
        main.activate()
        since = self.env.stub.mark()
        self.assertResolved(self.call("tamvo_open_window", {
            "url": driver_url("elsewhere"), "label": "tamvo-battle-1", "title": "Other",
            "width": 900, "height": 900}))
        wait_for(battle.active, message="the window back in front")
        self.assertEqual((battle.title(), battle.size()), ("Battle", (700, 500)))
        self.assertEqual(self.env.stub.reports("ready-elsewhere", since=since), [])
        self.assertEqual(self.js("return location.href;", channel="battle"),
                         driver_url("battle"))

        # "main" is the main window: shown and focused, nothing built.
        self.assertResolved(self.call("tamvo_open_window", {
            "url": driver_url("x"), "label": "main"}, channel="battle"))
        wait_for(main.active, message="main window in front")
        self.assertEqual(len(self.env.windows(pid=app.pid)), 2)

    def test_size_range_and_label_filter(self):
        app = self.start_app()
        self.open("small", label="tamvo-battle-\u00e9 s!", title="small", width=100, height=100)
        small = self.env.wait_window(title="small", pid=app.pid)
        wait_for(lambda: small.size() == (480, 360), message="480 x 360")
        # The filtered label is "tamvo-battle-s"; the same name reaches that window.
        self.assertResolved(self.call("tamvo_open_window", {
            "url": driver_url("small"), "label": "tamvo-battle-s"}))
        self.assertEqual(len(self.env.windows(title="small")), 1)

        self.open("plain", label="tamvo-battle-plain", title="")
        wait_for(lambda: len(self.env.windows(pid=app.pid)) == 3, message="three windows")
        self.assertEqual(self.env.windows(title="", pid=app.pid)[0].size(), (1280, 800))

    def test_refuses_other_schemes_and_hosts(self):
        self.start_app()
        for url, text in (
                ("http://%s/app/brevanta" % e2e.PLATFORM_HOST, "foreign host refused"),
                ("https://www.tamvo.example/app/brevanta", "foreign host refused"),
                ("https://evil.example/", "foreign host refused"),
                ("/app/brevanta", "bad address"),
                ("", "bad address")):
            self.assertRejected(self.call("tamvo_open_window", {"url": url}),
                                "tamvo_open_window: " + text)
        answer = self.call("tamvo_open_window", {"url": driver_url("x"), "width": "wide"})
        self.assertTrue(answer["error"].startswith(
            "invalid args `width` for command `tamvo_open_window`: "), answer)
        self.assertEqual(len(self.env.windows()), 1)

    def test_the_default_label_can_call_nothing(self):
        app = self.start_app()
        since = self.env.stub.mark()
        self.assertResolved(self.call("tamvo_open_window", {
            "url": "HTTPS://%s:443/app/brevanta/driver.html?ch=game" % e2e.PLATFORM_HOST.upper()}))
        seen = self.wait_ready("game", since)
        self.assertEqual(seen["href"], driver_url("game"))
        game = self.env.wait_window(title=DEFAULT_TITLE, pid=app.pid)
        wait_for(game.viewable, message="the window mapped")  # listed before it is mapped
        for command in ("tts_available", "tamvo_window_ctl", "tamvo_open_window"):
            self.assertRejected(self.call(command, {"op": "close"}, channel="game"),
                                "Command %s not allowed by ACL" % command)


if __name__ == "__main__":
    e2e.main()
