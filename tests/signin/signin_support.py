"""Shared pieces of the sign-in end-to-end tests: the test panel agent, the
shared directory and marker, the key ring by hand, the platform's sign-in
replies, and the scan for secrets in everything the programs wrote.

The test panel (pages/agent.js) reports every page load as "loaded" and then
runs JavaScript steps scripted for that load at /__agent/step.
"""

import ctypes
import ctypes.util
import json
import os
import pathlib
import secrets
import struct
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import e2e  # noqa: E402
from secret_scan import percent_encode, secrets_in  # noqa: E402,F401 (tests use percent_encode)

PAGES = e2e.here(__file__) / "pages"
PANEL_PATH = "/app/brevanta?standalone=1&sv=1.0.0.8"
PANEL_URL = e2e.PLATFORM_ORIGIN + PANEL_PATH
DEEP_PATH = "/app/brevanta/deep?x=1&y=a%20b"
DEEP_URL = e2e.PLATFORM_ORIGIN + DEEP_PATH
VAULT_SERVICE = os.environ.get("TAMVO_VAULT_SERVICE", "example.tamvo.desktop.signin")
VAULT_QUERY = ["service", VAULT_SERVICE, "username", "shared", "target", "default"]
LOG_PREFIX = "[tamvo-signin] "
SESSION_COOKIE = "tamvo_session"
# The platform's hand-off page signs the web view in and leads on to "next".
HANDOFF_PATH = "/api/sso/session"


def program():
    return os.environ.get("TAMVO_APP") or e2e.build_path("tamvo-brevanta")


def token(kind):
    """A fresh value of the token alphabet, recognisable in a scan."""
    return "%s-%s" % (kind, secrets.token_hex(12))



def signin_lines(app):
    """The sign-in progress lines the program wrote, without their prefix."""
    return [line[len(LOG_PREFIX):] for line in app.stderr.splitlines()
            if line.startswith(LOG_PREFIX)]


# -- shared directory -----------------------------------------------------------------

def fnv_name(home):
    h = 0x84222325
    for b in home.encode("utf-8"):
        h = ((h ^ b) * 0x1B3) & 0xFFFFFFFF
    return "tamvo-signin-%08x" % h


def shared_dir(env):
    """Where the programs of ENV keep the lock and the marker (XDG_RUNTIME_DIR and HOME)."""
    return pathlib.Path(env.env["XDG_RUNTIME_DIR"], fnv_name(env.env["HOME"]))


def marker_path(env):
    return shared_dir(env) / "signed-out-at"


def lock_path(env):
    return shared_dir(env) / "device.lock"


def read_marker(env):
    try:
        return int(marker_path(env).read_text())
    except (OSError, ValueError):
        return 0


def write_marker(env, text):
    """Replaces the marker the way the library does (rename), so readers never see it torn."""
    directory = shared_dir(env)
    directory.mkdir(mode=0o700, parents=True, exist_ok=True)
    tmp = directory / ".signed-out-at.test"
    tmp.write_text(text)
    os.replace(tmp, directory / "signed-out-at")


def hold_lock(env):
    """A fresh lock file of another process: nobody gets the lock for the next 20 s."""
    directory = shared_dir(env)
    directory.mkdir(mode=0o700, parents=True, exist_ok=True)
    lock_path(env).write_text("1\n")


# -- key ring by hand ---------------------------------------------------------------------

def store_record(env, user_id, refresh_token, updated_at=1700000000000, raw=None):
    """Writes the shared item as another of the maker's applications would."""
    text = raw if raw is not None else json.dumps(
        {"v": 1, "user_id": user_id, "refresh_token": refresh_token, "updated_at": updated_at},
        separators=(",", ":"))
    done = env.run(["secret-tool", "store", "--label=written by hand", *VAULT_QUERY,
                    "application", "other-app"], input=text)
    assert done.returncode == 0, done.stderr


def stored_secret(env):
    """The shared item's secret, or None."""
    done = env.run(["secret-tool", "lookup", *VAULT_QUERY])
    return done.stdout if done.returncode == 0 and done.stdout else None


def stored_record(env):
    text = stored_secret(env)
    return None if text is None else json.loads(text)


def item_count(env):
    done = env.run(["secret-tool", "search", "--all", *VAULT_QUERY])
    return sum(1 for line in (done.stdout + done.stderr).splitlines() if line.startswith("["))


def clear_records(env):
    env.run(["secret-tool", "clear", *VAULT_QUERY])


# -- the platform's sign-in replies -----------------------------------------------------

class Platform:
    """Scripts the four single-sign-on paths and the hand-off page on the stub."""

    def __init__(self, stub, user="user_17"):
        self.stub = stub
        self.user = user

    def refresh(self, access, refresh_token, status=200, **kw):
        self.stub.set_reply("/api/auth/refresh", status, method="POST",
                            json={"token": access, "refreshToken": refresh_token}, **kw)

    def ticket(self, ticket, status=200, **kw):
        self.stub.set_reply("/api/sso/ticket", status, method="POST", json={"ticket": ticket},
                            **kw)

    def client_session(self, access, refresh_token, user=None, status=200, **kw):
        self.stub.set_reply("/api/sso/client-session", status, method="POST", json={
            "user": {"id": user or self.user}, "token": access, "refreshToken": refresh_token},
            **kw)

    def logout(self, status=200):
        self.stub.set_reply("/api/auth/logout", status, method="POST", json={})

    def handoff(self, next_path, cookie_value):
        """The hand-off page: a session cookie, then on to NEXT."""
        self.stub.set_reply(HANDOFF_PATH, 302, method="GET", body="", headers=[
            ("Set-Cookie", "%s=%s; Path=/; Secure" % (SESSION_COOKIE, cookie_value)),
            ("Location", next_path)])

    def fail(self, path, status=None, **kw):
        """A reply that is not the expected one: a status, a raw body, or drop=True."""
        self.stub.set_reply(path, status or 200, method="POST", **kw)


# -- the test panel -----------------------------------------------------------------------

class Page:
    """One load of the test panel."""

    def __init__(self, stub, report):
        self.stub = stub
        self.seq_of_report = report["seq"]
        data = report["data"]
        self.load = data["load"]
        self.href = data["href"]
        self.cookie = data["cookie"]
        self.stored = data["stored"]
        self.panel_url = data["panel_url"]
        self.next_step = 0

    def __repr__(self):
        return "<Page %s %s>" % (self.load, self.href)

    def send(self, js):
        """Scripts one step; returns its number."""
        seq = self.next_step
        self.next_step += 1
        self.stub.set_reply("/__agent/step", 200, method="GET", body=js,
                            content_type="text/plain; charset=utf-8",
                            query="load=%s&seq=%d" % (self.load, seq), times=1)
        return seq

    def result(self, seq, timeout=30):
        return self.stub.wait_report("step-%s-%d" % (self.load, seq), timeout=timeout)

    def run(self, js, timeout=30):
        """Runs JS (an async function body given `shell`); {"ok", "value"|"error"}."""
        return self.result(self.send(js), timeout)

    def invoke(self, command, args=None, timeout=30):
        """The command's answer: ("ok", value) or ("error", text)."""
        result = self.run("return await shell.invoke(%s, %s);" % (
            json.dumps(command), json.dumps(args if args is not None else {})), timeout)
        if result["ok"]:
            return ("ok", result["value"])
        assert result["kind"] == "string", "the rejection is not a string: %r" % result
        return ("error", result["error"])


def wait_page(stub, since=0, timeout=30, href=None):
    """The first test panel load at or after SINCE (optionally at HREF)."""
    deadline = time.monotonic() + timeout
    while True:
        for report in stub.reports("loaded", since=since):
            if href is None or report["data"]["href"] == href:
                return Page(stub, report)
        if time.monotonic() > deadline:
            raise TimeoutError("no panel load%s since %d; loads: %r" % (
                "" if href is None else " at " + href, since,
                [r["data"]["href"] for r in stub.reports("loaded", since=since)]))
        time.sleep(0.05)


def loads_since(stub, since):
    return [Page(stub, r) for r in stub.reports("loaded", since=since)]


# -- file events --------------------------------------------------------------------------

IN_CLOSE_NOWRITE, IN_OPEN, IN_CREATE = 0x10, 0x20, 0x100


class Inotify:
    """Linux inotify over ctypes: which files in watched folders were opened, removed, ..."""

    def __init__(self):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.paths = {}

    def watch(self, path, mask):
        wd = self.libc.inotify_add_watch(self.fd, str(path).encode(), mask)
        if wd < 0:
            raise OSError(ctypes.get_errno(), "inotify_add_watch %s" % path)
        self.paths[wd] = pathlib.Path(path)

    def events(self):
        """Every queued event as (watched path, name, mask), in the order they happened."""
        out = []
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return out
            offset = 0
            while offset < len(data):
                wd, mask, _cookie, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
                out.append((self.paths.get(wd), name, mask))
                offset += 16 + length

    def close(self):
        os.close(self.fd)


# -- the secrets scan -----------------------------------------------------------------------

class SecretScan:
    """Remembers every token and ticket a test hands out and checks that none appears in what
    the programs wrote."""

    def __init__(self):
        self.values = set()
        self.outputs = []

    def token(self, kind):
        value = token(kind)
        self.values.add(value)
        return value

    def add_output(self, name, text):
        self.outputs.append((name, text))

    def leaks(self, apps=()):
        texts = self.outputs + [(a.name + " stdout", a.stdout) for a in apps] + \
            [(a.name + " stderr", a.stderr) for a in apps]
        return [(name, value) for name, text in texts for value in secrets_in(text, self.values)]


class SigninTestCase(e2e.TestCase):
    """An e2e test case whose programs' output is scanned for secrets after every test."""

    environment = dict(pages=PAGES, keyring=True)

    def setUp(self):
        super().setUp()
        self.scan = SecretScan()
        self.platform = Platform(self.env.stub)
        clear_records(self.env)
        for path in (marker_path(self.env), lock_path(self.env)):
            path.unlink(missing_ok=True)

    def tearDown(self):
        apps = list(self.env.apps)
        super().tearDown()  # stops the programs, so their output is complete
        self.assertEqual(self.scan.leaks(apps), [], "secrets in the programs' output")

    def launch(self, *args, env=None, name=None):
        return self.env.launch([program(), *args], env=env, name=name)

    def oneshot(self, flag, env=None):
        done = self.env.run([program(), flag], env=env, timeout=60)
        self.scan.add_output("%s stdout" % flag, done.stdout)
        self.scan.add_output("%s stderr" % flag, done.stderr)
        return done
