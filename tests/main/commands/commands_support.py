"""Shared parts of the commands' end-to-end tests: the driver page and calls
made through it from the real program's windows."""

import json
import os

import e2e

PAGES = e2e.here(__file__) / "pages"
DRIVER_PATH = "/app/brevanta/driver.html"
PANEL_URL = "https://%s/app/brevanta?standalone=1&sv=1.0.0.8" % e2e.PLATFORM_HOST


def driver_url(channel, host=e2e.PLATFORM_HOST, scheme="https"):
    """The driver page that runs the scripts of CHANNEL."""
    return "%s://%s%s?ch=%s" % (scheme, host, DRIVER_PATH, channel)


def program():
    return str(e2e.build_path("tamvo-brevanta"))


class DriverTestCase(e2e.TestCase):
    environment = dict(pages=PAGES)

    def fake(self, name, exit_code=0):
        """A recording NAME first on PATH for this test; returns its path."""
        self.env.make_recorder(name, exit_code)
        path = self.env.fakes_dir / name
        self.addCleanup(lambda: [p.unlink(missing_ok=True)
                                 for p in (path, path.with_name(name + ".log"))])
        return path

    def start_app(self, channel="main", env=None, url=None):
        """The real program on the driver page of CHANNEL; waits until the page runs."""
        since = self.env.stub.mark()
        app = self.env.launch([program(), url or driver_url(channel)], env=env)
        self.ready = self.wait_ready(channel, since=since)
        return app

    def wait_ready(self, channel, since=0, timeout=40):
        """What the driver page of CHANNEL saw when it loaded."""
        return self.env.stub.wait_report("ready-" + channel, timeout=timeout, since=since)

    def send(self, code, channel="main"):
        """Hands CODE to the driver page of CHANNEL without waiting for its result: for code
        that leaves or closes the page, whose result report may be lost with it."""
        self.env.stub.set_reply("/cmd/next/" + channel, body=code,
                                content_type="text/javascript", times=1)

    def js(self, code, channel="main", timeout=30):
        """Runs CODE (the body of an async function) in the driver page of CHANNEL and
        returns its result."""
        since = self.env.stub.mark()
        self.send(code, channel)
        data = self.env.stub.wait_report("result-" + channel, timeout=timeout, since=since)
        if "error" in data:
            raise AssertionError("page script failed: %s" % data["error"])
        return data.get("ok")

    def call(self, command, args=None, channel="main", timeout=30):
        """A command called from the driver page: {"ok": value} or {"error": text}."""
        return self.js("return await call(%s, %s);" % (json.dumps(command), json.dumps({} if args is None else args)),
                       channel, timeout)

    def assertRejected(self, answer, text):
        self.assertEqual(answer, {"error": text})

    def assertResolved(self, answer, value=None):
        self.assertEqual(answer, {"ok": value})


def wait_for(predicate, timeout=10, message="condition"):
    return e2e.wait_until(predicate, timeout, 0.05, message)


def file_mode(path):
    return os.stat(path).st_mode & 0o7777
