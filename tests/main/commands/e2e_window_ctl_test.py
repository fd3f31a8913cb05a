"""tamvo_window_ctl: every op visibly changes the calling window."""

import e2e
from commands_support import DriverTestCase, driver_url, wait_for

SCREEN = (1920, 1200)


class WindowCtlTest(DriverTestCase):
    environment = dict(DriverTestCase.environment, screen="%dx%dx24" % SCREEN)

    def ctl(self, op, channel="main", **size):
        return self.call("tamvo_window_ctl", dict(op=op, **size), channel=channel)

    def wait_size(self, window, size):
        wait_for(lambda: window.size() == size, message="size %s (is %s)" % (size, window.size()))

    def wait_centred(self, window):
        # Size and position reach the window manager as separate requests.
        def centred():
            x, y, w, h = window.geometry()
            return abs(x + w / 2 - SCREEN[0] / 2) < 40 and abs(y + h / 2 - SCREEN[1] / 2) < 40
        try:
            wait_for(centred, message="centred")
        except TimeoutError:
            self.fail("not centred: %s" % (window.geometry(),))

    def open_battle(self):
        since = self.env.stub.mark()
        self.assertResolved(self.call("tamvo_open_window", {
            "url": driver_url("battle"), "label": "tamvo-battle-ctl", "title": "battle"}))
        self.wait_ready("battle", since)
        return self.env.wait_window(title="battle")

    def test_size_leaves_maximised_and_full_screen_and_centres(self):
        main = self.start_app().wait_window()
        wait_for(main.maximized, message="main window maximised")

        self.assertResolved(self.ctl("size", width=800, height=600))
        self.wait_size(main, (800, 600))
        self.assertFalse(main.maximized())
        self.wait_centred(main)

        self.assertResolved(self.ctl("size"))
        self.wait_size(main, (1280, 800))
        self.wait_centred(main)

        self.assertResolved(self.ctl("size", width=100, height=100))  # 320 x 240, but at least
        self.wait_size(main, (480, 360))                             # the main window's minimum

        self.assertResolved(self.ctl("fullscreen"))
        wait_for(main.fullscreen, message="full screen")
        self.assertResolved(self.ctl("size", width=900.5, height=700, op_ignored=1))
        self.wait_size(main, (901, 700))  # logical 900.5 rounds half away from zero
        self.assertFalse(main.fullscreen())

        self.assertResolved(self.ctl("maximize"))
        wait_for(main.maximized, message="maximised")

    def test_small_sizes_clamp_to_the_ops_range(self):
        self.start_app()
        battle = self.open_battle()
        self.assertResolved(self.ctl("size", channel="battle", width=100, height=100))
        self.wait_size(battle, (320, 240))
        self.assertResolved(self.ctl("size", channel="battle", width=640.4, height=480.6))
        self.wait_size(battle, (640, 481))

    def test_frame_front_and_close(self):
        main = self.start_app().wait_window()
        self.assertResolved(self.ctl("frameless"))
        wait_for(lambda: not main.decorated(), message="no frame")
        self.assertResolved(self.ctl("framed"))
        wait_for(main.decorated, message="frame again")

        battle = self.open_battle()
        wait_for(battle.active, message="the new window active")
        self.assertResolved(self.ctl("front"))
        wait_for(main.active, message="main window in front")

        # The page goes with its window, so nothing waits for the answer.
        self.send("call('tamvo_window_ctl', {op: 'close'});", channel="battle")
        wait_for(lambda: not battle.exists(), message="window closed")
        self.assertTrue(main.exists())

    def test_unknown_ops_and_bad_arguments_change_nothing(self):
        main = self.start_app().wait_window()
        wait_for(main.maximized, message="main window maximised")
        for op in ("Size", "SIZE", "size ", "", "maximise", "Fullscreen"):
            self.assertRejected(self.ctl(op), "tamvo_window_ctl: unknown op")
        answer = self.ctl("size", width="800")
        self.assertTrue(answer["error"].startswith(
            "invalid args `width` for command `tamvo_window_ctl`: "), answer)
        self.assertRejected(self.call("tamvo_window_ctl", {}),
                            "invalid args `op` for command `tamvo_window_ctl`: "
                            "command tamvo_window_ctl missing required key op")
        self.assertTrue(main.maximized())
        self.assertTrue(main.decorated())


if __name__ == "__main__":
    e2e.main()
