"""Own-page gates, app-ready and new instances from real windows."""

import e2e
from commands_support import DriverTestCase, driver_url, wait_for

NOT_OWN_GATE = "gate: not the application's own page"
NOT_OWN_READY = "ready: not the application's own page"


class GatesTest(DriverTestCase):
    def test_main_window_on_the_panel_host_passes(self):
        app = self.start_app()
        window = app.wait_window()
        for command in ("tamvo_gate_open", "tamvo_gate_show", "tamvo_app_ready"):
            self.assertResolved(self.call(command), None)
        self.assertTrue(window.viewable())

    def test_other_labels_and_hosts_are_refused(self):
        self.start_app()
        since = self.env.stub.mark()
        self.assertResolved(self.call("tamvo_open_window", {
            "url": driver_url("battle"), "label": "tamvo-battle-1", "title": "battle"}))
        self.wait_ready("battle", since)
        battle = self.env.wait_window(title="battle")
        for command in ("tamvo_gate_open", "tamvo_gate_show"):
            self.assertRejected(self.call(command, channel="battle"), NOT_OWN_GATE)
        self.assertRejected(self.call("tamvo_app_ready", channel="battle"), NOT_OWN_READY)
        self.assertTrue(battle.exists())

        for host in ("www.tamvo.example", "pelk.example"):
            since = self.env.stub.mark()
            channel = host.split(".")[0]
            self.send("location.href = %r;" % driver_url(channel, host=host))
            self.wait_ready(channel, since)
            self.assertRejected(self.call("tamvo_gate_show", channel=channel), NOT_OWN_GATE)
            self.assertRejected(self.call("tamvo_app_ready", channel=channel), NOT_OWN_READY)
            since = self.env.stub.mark()
            self.send("location.href = %r;" % driver_url("main"), channel=channel)
            self.wait_ready("main", since)

    def test_open_app_window_starts_independent_instances(self):
        app = self.start_app()
        typed = "HTTPS://APP.TAMVO.EXAMPLE:443/app/brevanta/driver.html?ch=second"
        normalised = driver_url("second")
        since = self.env.stub.mark()
        for _ in range(2):
            self.assertResolved(self.call("tamvo_open_app_window", {"url": typed}))
        first = self.wait_ready("second", since)
        self.assertEqual(first["href"], normalised)

        def instances():
            pids = {w.pid() for w in self.env.windows()} - {app.pid, None}
            return len(pids) == 2 and pids
        pids = wait_for(instances, timeout=40, message="two more instances with windows")
        for pid in pids:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                argv = f.read().split(b"\0")[:-1]
            self.assertEqual(argv[1:], [normalised.encode()])
        self.assertTrue(app.running())

        for url, text in (("http://app.tamvo.example/app/brevanta", "foreign host refused"),
                          ("https://evil.example/app/brevanta", "foreign host refused"),
                          ("not an address", "bad address"),
                          ("", "bad address")):
            self.assertRejected(self.call("tamvo_open_app_window", {"url": url}), text)
        self.assertRejected(self.call("tamvo_open_app_window", {}),
                            "invalid args `url` for command `tamvo_open_app_window`: "
                            "command tamvo_open_app_window missing required key url")


if __name__ == "__main__":
    e2e.main()
