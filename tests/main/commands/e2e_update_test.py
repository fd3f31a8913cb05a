"""Update download in base64 pieces from a page, progress events, installer start."""

import json
import os
import random
import time

import e2e
from commands_support import DriverTestCase, file_mode, wait_for

# Sends the stub's /cmd/payload as FILENAME in pieces; returns the answers and events.
DOWNLOAD = """
const bytes = new Uint8Array(await (await fetch('/cmd/payload', {cache: 'no-store'})).arrayBuffer());
const events = [];
await window.__TAMVO_SHELL__.listen('tamvo://update-progress',
                                    (e) => events.push(JSON.stringify(e.payload)));
const begin = await call('tamvo_update_begin', {filename: %(filename)s, total: %(total)s});
const pieces = [];
for (let i = 0, n = 0; i < bytes.length; i += %(piece)d, n++) {
  pieces.push(await call('tamvo_update_chunk', {data: base64(bytes.subarray(i, i + %(piece)d),
                                                             n %% 2 ? 76 : 0)}));
}
while (events.length < pieces.length) await sleep(50);
return {begin, pieces, events};
"""


class UpdateTest(DriverTestCase):
    def setUp(self):
        super().setUp()
        self.tmp = self.env.work / ("tmp-" + self.id().rsplit(".", 1)[-1])
        self.tmp.mkdir()
        self.folder = self.tmp / "tamvo-update"

    def start(self):
        return self.start_app(env={"TMPDIR": str(self.tmp)})

    def download(self, filename, payload, total=None, piece=256 * 1024):
        self.env.stub.set_reply("/cmd/payload", data=payload,
                                content_type="application/octet-stream")
        return self.js(DOWNLOAD % dict(filename=json.dumps(filename), piece=piece,
                                       total=json.dumps(len(payload) if total is None else total)),
                       timeout=120)

    def install(self, path):
        """Starts the installer; returns a time before the application could have started it."""
        started = time.monotonic()
        self.assertResolved(self.call("tamvo_update_install"), str(path))
        return started

    def assertExitsAfterInstall(self, app, started):
        # The 0.9 s count from a moment after STARTED, so no load can make them look shorter.
        self.assertEqual(app.wait(timeout=10), 0)
        self.assertGreaterEqual(time.monotonic() - started, 0.9)

    def test_download_is_byte_identical_and_a_deb_goes_to_xdg_open(self):
        self.fake("xdg-open")
        app = self.start()
        payload = random.Random(5).randbytes(3 * 1024 * 1024 + 17)
        seen = self.download("../../Tamvo Setup.deb", payload)
        path = str(self.folder / "TamvoSetup.deb")
        self.assertResolved(seen["begin"], path)
        received = [min(len(payload), (i + 1) * 256 * 1024) for i in range(len(seen["pieces"]))]
        self.assertEqual(seen["pieces"], [{"ok": n} for n in received])
        self.assertEqual([json.loads(e) for e in seen["events"]],
                         [{"received": n, "total": len(payload),
                           "percent": round(n * 100 / len(payload))} for n in received])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), payload)
        self.assertEqual(file_mode(self.folder), 0o700)

        started = self.install(path)
        calls = wait_for(lambda: self.env.records("xdg-open"), message="xdg-open called")
        self.assertEqual([c["argv"] for c in calls], [[path]])
        self.assertExitsAfterInstall(app, started)

    def test_an_appimage_runs_with_mode_0755_then_the_application_exits(self):
        app = self.start()
        marker = self.tmp / "installer-ran"
        script = ("#!/bin/sh\necho \"args $#\" > '%s'\n" % marker).encode()
        seen = self.download("Tamvo.AppImage", script, total=0)
        self.assertEqual([json.loads(e) for e in seen["events"]],
                         [{"received": len(script), "total": 0, "percent": -1}])
        started = self.install(self.folder / "Tamvo.AppImage")
        wait_for(marker.exists, message="the installer ran")
        self.assertEqual(marker.read_text(), "args 0\n")
        self.assertEqual(file_mode(self.folder / "Tamvo.AppImage"), 0o755)
        self.assertExitsAfterInstall(app, started)

    def test_progress_events_carry_the_members_in_order(self):
        self.start()
        seen = self.download("update.deb", b"x" * 199, total=200, piece=1)
        self.assertEqual(seen["events"][0], '{"received":1,"total":200,"percent":1}')
        self.assertEqual(seen["events"][198], '{"received":199,"total":200,"percent":100}')
        self.assertEqual(len(seen["events"]), 199)

    def test_refusals_leave_the_application_running(self):
        app = self.start()
        self.assertRejected(self.call("tamvo_update_chunk", {"data": "QUJD"}),
                            "no download in progress")
        self.assertRejected(self.call("tamvo_update_install"), "no download in progress")
        for name, text in (("installer.tar.gz", "unsupported installer kind"),
                           ("....", "bad installer name"), ("dir/", "bad installer name")):
            self.assertRejected(self.call("tamvo_update_begin", {"filename": name}), text)
        for total in (1.5, -1, "12"):
            answer = self.call("tamvo_update_begin", {"filename": "a.deb", "total": total})
            self.assertTrue(answer["error"].startswith(
                "invalid args `total` for command `tamvo_update_begin`: "), answer)

        self.download("update.deb", b"x" * 50, total=100)
        self.assertRejected(self.call("tamvo_update_chunk", {"data": "QUJD-"}), "bad base64")
        self.assertRejected(self.call("tamvo_update_install"), "size mismatch")

        path = self.folder / "update.deb"
        self.assertResolved(self.call("tamvo_update_begin", {"filename": "update.deb"}), str(path))
        self.assertRejected(self.call("tamvo_update_install"), "incomplete download")
        self.assertResolved(self.call("tamvo_update_chunk", {"data": "QUJD"}), 3)
        prefix = "invalid args `data` for command `tamvo_update_chunk`: "
        missing = "command tamvo_update_chunk missing required key data"
        for args, reason in (({}, missing), ("QUJD", missing), ({"Data": "QUJD"}, missing),
                             ({"data": None}, "invalid type: null, expected a string"),
                             ({"data": 5}, "invalid type: integer `5`, expected a string"),
                             ({"data": ["QUJD"]}, "invalid type: an array, expected a string")):
            self.assertRejected(self.call("tamvo_update_chunk", args), prefix + reason)
        bytes_body = "return await call('tamvo_update_chunk', new Uint8Array([81]));"
        self.assertRejected(self.js(bytes_body),
                            prefix + "command tamvo_update_chunk expected a value for key data "
                            "but the IPC call used a bytes payload")
        self.assertEqual(path.read_bytes(), b"ABC")  # the refused pieces appended nothing
        path.write_bytes(b"ABCD")  # changed behind the application's back
        self.assertRejected(self.call("tamvo_update_install"), "incomplete download")
        self.assertTrue(app.running())

    def test_planted_links_are_not_followed(self):
        victim = self.tmp / "victim"
        victim.write_bytes(b"precious")
        self.folder.mkdir(mode=0o700)
        os.symlink(victim, self.folder / "update.deb")
        self.fake("xdg-open")
        app = self.start()

        self.download("update.deb", b"new bytes")
        self.assertFalse((self.folder / "update.deb").is_symlink())
        self.assertEqual((self.folder / "update.deb").read_bytes(), b"new bytes")
        self.assertEqual(victim.read_bytes(), b"precious")

        # A link put in place of the download later is neither written nor opened.
        (self.folder / "update.deb").unlink()
        os.symlink(victim, self.folder / "update.deb")
        self.assertRejected(self.call("tamvo_update_chunk", {"data": "QUJD"}),
                            "Too many levels of symbolic links")
        self.assertRejected(self.call("tamvo_update_install"), "incomplete download")
        self.assertEqual(victim.read_bytes(), b"precious")
        self.assertEqual(self.env.records("xdg-open"), [])

        # The folder itself as a link to a folder of someone else is refused.
        os.unlink(self.folder / "update.deb")
        os.rmdir(self.folder)
        elsewhere = self.tmp / "elsewhere"
        elsewhere.mkdir()
        os.symlink(elsewhere, self.folder)
        self.assertRejected(self.call("tamvo_update_begin", {"filename": "update.deb"}),
                            "update folder is a symbolic link")
        self.assertEqual(os.listdir(elsewhere), [])
        self.assertTrue(app.running())


if __name__ == "__main__":
    e2e.main()
