"""Camera and location requests: allowed for the main window's pages on the panel host,
denied elsewhere, with a test-pattern camera as the only device."""

import os

import e2e
from commands_support import DriverTestCase, driver_url

# Location has no source here, so an allowed request ends in POSITION_UNAVAILABLE (2) and a
# denied one in PERMISSION_DENIED (1).
PROBE = """
const result = {};
result.location = await new Promise((resolve) => navigator.geolocation.getCurrentPosition(
    () => resolve('position'), (e) => resolve('error ' + e.code)));
try {
  (await navigator.mediaDevices.getUserMedia({video: true})).getTracks().forEach((t) => t.stop());
  result.camera = 'stream';
} catch (e) {
  result.camera = e.name;
}
result.notification = await Notification.requestPermission();
return result;
"""
ALLOWED = {"location": "error 2", "camera": "stream", "notification": "denied"}
DENIED = {"location": "error 1", "camera": "NotAllowedError", "notification": "denied"}


class PermissionTest(DriverTestCase):
    def start(self):
        return self.start_app(env={"GST_PLUGIN_PATH": os.environ["TAMVO_FAKE_CAMERA_DIR"],
                                   "GST_REGISTRY": str(self.env.work / "gst-registry.bin")})

    def navigate(self, channel, host, source="main"):
        since = self.env.stub.mark()
        self.send("location.href = %r;" % driver_url(channel, host=host), channel=source)
        self.wait_ready(channel, since)

    def test_the_panel_host_may_use_camera_and_location(self):
        self.start()
        self.assertEqual(self.js(PROBE, timeout=60), ALLOWED)
        # The frame's own origin plays no part: the main window shows the panel host.
        since = self.env.stub.mark()
        self.js("""const frame = document.createElement('iframe');
                   frame.allow = 'camera; geolocation';
                   frame.src = 'https://www.tamvo.example/app/brevanta/frame.html';
                   document.body.append(frame);""")
        self.assertEqual(self.env.stub.wait_report("frame", timeout=60, since=since),
                         {"location": "error 2", "camera": "stream"})

    def test_other_hosts_in_the_main_window_are_denied(self):
        self.start()
        self.navigate("other", "www.tamvo.example")
        self.assertEqual(self.js(PROBE, channel="other", timeout=60), DENIED)
        self.navigate("main", e2e.PLATFORM_HOST, source="other")
        self.assertEqual(self.js(PROBE, timeout=60), ALLOWED, "decided anew for each request")

    def test_panel_windows_keep_the_engines_default(self):
        self.start()
        since = self.env.stub.mark()
        self.assertResolved(self.call("tamvo_open_window", {
            "url": driver_url("battle"), "label": "tamvo-battle-p"}))
        self.wait_ready("battle", since)
        self.assertEqual(self.js(PROBE, channel="battle", timeout=60), DENIED)


if __name__ == "__main__":
    e2e.main()
