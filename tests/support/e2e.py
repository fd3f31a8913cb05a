#!/usr/bin/env python3
"""End-to-end test harness: the real program under Xvfb and openbox, inside
the private namespaces of e2e-run, against the HTTPS platform stub at the
production host name, with a throw-away HOME, session bus and (optionally)
key ring.

A test file (run by CTest through tamvo_e2e_test, see TamvoE2E.cmake):

    import e2e

    class PanelTest(e2e.TestCase):
        environment = dict(pages=e2e.here(__file__) / "pages", keyring=True)

        def test_loads(self):
            app = self.env.launch([e2e.build_path("tamvo-brevanta")])
            report = self.env.stub.wait_report("loaded", timeout=30)
            window = app.wait_window()
            self.assertTrue(window.maximized())
            self.assertEqual(app.stop(), 0)

    if __name__ == "__main__":
        e2e.main()

e2e.main() re-executes the file inside e2e-run when it is not there yet, runs
unittest and exits 77 (CTest's skip code) when the namespaces cannot be made
or every test was skipped.

As a command inside e2e-run (what e2e-run does without --bare):
    e2e.py run [--pages DIR] [--fakes DIR] [--keyring | --no-secret-service | --no-bus]
               [--no-wm] [--env NAME=VALUE]... [--] COMMAND [ARG...]
"""

import argparse
import itertools
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from keyring_session import KeyringSession  # noqa: E402
from recorder import make_recorder, read_records  # noqa: E402
from stub_client import StubProcess, reply_spec  # noqa: E402,F401
from xsession import XSession, image_stats, is_blank, pixel, wait_until  # noqa: E402,F401

SKIP = 77
E2E_RUN = HERE / "e2e-run"
PLATFORM_HOST = os.environ.get("TAMVO_PLATFORM_HOST", "app.tamvo.example")
PLATFORM_ORIGIN = "https://" + PLATFORM_HOST


def inside():
    """True inside e2e-run's namespaces."""
    return os.environ.get("TAMVO_E2E") == "1"


def here(file):
    """The folder of a test file: e2e.here(__file__) / "pages"."""
    return pathlib.Path(file).resolve().parent


def build_path(*parts):
    """A path under the build folder (TAMVO_BUILD_DIR, set by tamvo_e2e_test)."""
    root = os.environ.get("TAMVO_BUILD_DIR")
    if not root:
        raise RuntimeError("TAMVO_BUILD_DIR is not set (run the test through CTest)")
    return pathlib.Path(root, *parts)


def artifacts_dir():
    """Where screenshots and logs worth keeping go (TAMVO_E2E_ARTIFACTS)."""
    path = pathlib.Path(os.environ.get("TAMVO_E2E_ARTIFACTS")
                        or pathlib.Path(os.environ.get("TAMVO_E2E_WORK", tempfile.gettempdir()),
                                        "artifacts"))
    path.mkdir(parents=True, exist_ok=True)
    return path


class App:
    """A program started by Environment.launch."""

    def __init__(self, environment, argv, env, cwd, name):
        self.environment = environment
        self.argv = [str(a) for a in argv]
        self.name = name
        self.stdout_path = environment.work / (name + ".stdout")
        self.stderr_path = environment.work / (name + ".stderr")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            # Own process group, so stop() also reaches the helpers it starts.
            self.proc = subprocess.Popen(self.argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                         stdout=out, stderr=err, start_new_session=True)
        self.pid = self.proc.pid

    def __repr__(self):
        return "<App %s pid %d>" % (self.name, self.pid)

    @property
    def stdout(self):
        """Everything the program wrote to standard output so far."""
        return self.stdout_path.read_bytes().decode("utf-8", errors="replace")

    @property
    def stderr(self):
        return self.stderr_path.read_bytes().decode("utf-8", errors="replace")

    @property
    def returncode(self):
        return self.proc.poll()

    def running(self):
        return self.proc.poll() is None

    def wait_output(self, pattern, stream="stderr", timeout=30):
        """Waits until regex PATTERN matches the program's "stdout", "stderr" or "any"
        output; returns the match."""
        regex = re.compile(pattern)

        def look():
            texts = [self.stdout, self.stderr] if stream == "any" else [getattr(self, stream)]
            for text in texts:
                m = regex.search(text)
                if m:
                    return m
            return None
        try:
            return wait_until(look, timeout, 0.05, "%r in %s of %s" % (pattern, stream, self))
        except TimeoutError as e:
            raise TimeoutError("%s\n--- stdout:\n%s\n--- stderr:\n%s" % (
                e, self.stdout[-2000:], self.stderr[-4000:])) from None

    def wait(self, timeout=30):
        """Waits for the program to end; returns its exit status (-N for signal N)."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError("%s still running after %s s" % (self, timeout)) from None

    def signal(self, signum):
        if self.running():
            self.proc.send_signal(signum)

    def stop(self, timeout=10):
        """SIGTERM, then SIGKILL after TIMEOUT; returns the exit status. Helpers left
        in its process group are killed."""
        if self.running():
            self.proc.terminate()
            try:
                self.proc.wait(timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        return self.proc.returncode

    def windows(self, title=None):
        return self.environment.x.windows(title=title, pid=self.pid)

    def wait_window(self, title=None, title_re=None, timeout=30):
        """The first managed window of this program (by _NET_WM_PID)."""
        def look():
            if not self.running():
                raise RuntimeError("%s exited with %s before showing a window\n--- stderr:\n%s"
                                   % (self, self.returncode, self.stderr[-4000:]))
            return (self.environment.x.windows(title, self.pid, title_re) or [None])[0]
        return wait_until(look, timeout, 0.1, "a window of %s" % self)


class Environment:
    """Services for one or more end-to-end tests; start() inside e2e-run.

    pages      folder the stub serves static pages from (/app/brevanta -> DIR/app/brevanta
               or DIR/app/brevanta.html or DIR/app/brevanta/index.html)
    fakes      folder of fake programs put first on PATH (before env.fakes_dir)
    keyring    True: gnome-keyring unlocked on the session bus; False: a bus with no
               Secret Service
    bus        False: no session bus at all (then keyring must be False)
    env        extra variables for every program launched (None removes one)
    window_manager, screen   openbox on or off; Xvfb's screen "WxHxDEPTH"
    stub_ports (https, http)   where the stub listens: 443 and 80 on every address by default;
               other ports are on 127.0.0.1 only, for something of the caller's in front of it
    """

    _active = None

    def __init__(self, pages=None, fakes=None, keyring=False, bus=True, env=None,
                 window_manager=True, screen="1280x1024x24", http=True, stub_ports=(443, 80)):
        self.pages = pathlib.Path(pages) if pages else None
        self.fakes = pathlib.Path(fakes) if fakes else None
        self.keyring = keyring
        self.bus = bus
        self.extra_env = dict(env or {})
        self.window_manager = window_manager
        self.screen = screen
        self.http = http
        self.stub_ports = stub_ports
        self.apps = []
        self._launches = itertools.count(1)
        self.stub_process = self.session = self.x = None
        self.work = None
        self.started = False

    # -- lifetime
    def start(self):
        if not inside():
            raise RuntimeError("Environment.start() needs e2e-run's namespaces; "
                               "run the test through e2e.main() or e2e-run")
        if Environment._active is not None:
            raise RuntimeError("another Environment is running (the stub needs port 443)")
        Environment._active = self
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        self.started = True
        return self

    def _start(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="env-", dir=os.environ["TAMVO_E2E_WORK"]))
        self.cert_dir = pathlib.Path(os.environ["TAMVO_E2E_CERT_DIR"])
        self.ca = pathlib.Path(os.environ["TAMVO_E2E_CA"])
        self.fakes_dir = self.work / "fakes"
        self.fakes_dir.mkdir()
        if self.pages and not self.pages.is_dir():
            raise FileNotFoundError("pages folder %s does not exist" % self.pages)

        https_port, http_port = self.stub_ports
        self.stub_process = StubProcess(self.cert_dir, pages=self.pages,
                                        listen="0.0.0.0" if https_port == 443 else "127.0.0.1",
                                        https_port=https_port,
                                        http_port=http_port if self.http else None,
                                        work_dir=self.work, log_file=self.work / "stub.log")
        self.stub = self.stub_process.client

        self.session = KeyringSession(secret_service=self.keyring, bus=self.bus,
                                      root=self.work / "session").start()
        self.home = self.session.home
        self.x = XSession(self.session.env, self.work, self.screen, self.window_manager).start()

        env = dict(self.x.env)
        path = [str(self.fakes_dir)] + ([str(self.fakes)] if self.fakes else [])
        env["PATH"] = os.pathsep.join(path[::-1] + [env.get("PATH", os.defpath)])
        env.update({
            # GSettings through dconf would try to start a service on the bus.
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            "TAMVO_E2E_STUB_CONTROL": str(self.stub.port),
            "TAMVO_E2E_ARTIFACTS": str(artifacts_dir()),
            "TAMVO_E2E_SUPPORT": str(HERE),
        })
        for k, v in self.extra_env.items():
            if v is None:
                env.pop(k, None)
            else:
                env[k] = str(v)
        self.env = env

    def stop(self):
        for app in self.apps:
            app.stop(timeout=5)
        for part in (self.x, self.session, self.stub_process):
            if part is not None:
                try:
                    part.stop()
                except Exception as e:  # keep tearing down the rest
                    print("e2e: stopping %s: %s" % (type(part).__name__, e), file=sys.stderr)
        self.x = self.session = self.stub_process = None
        self.apps = []
        if self.work is not None:
            shutil.rmtree(self.work, ignore_errors=True)
        self.started = False
        if Environment._active is self:
            Environment._active = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- addresses
    @staticmethod
    def url(path="/", host=PLATFORM_HOST, scheme="https"):
        """https://app.tamvo.example/path by default; the stub answers every test host."""
        return "%s://%s%s" % (scheme, host, path)

    # -- programs
    def _env_for(self, env):
        merged = dict(self.env)
        for k, v in (env or {}).items():
            if v is None:
                merged.pop(k, None)
            else:
                merged[k] = str(v)
        return merged

    def launch(self, argv, env=None, cwd=None, name=None):
        """Starts a program in the environment; its output goes to files (App.stdout,
        App.stderr), named after NAME (default: the program's). Stopped at stop()."""
        name = "%s-%d" % (name or pathlib.Path(str(argv[0])).name, next(self._launches))
        app = App(self, argv, self._env_for(env), cwd or self.home, name)
        self.apps.append(app)
        return app

    def run(self, argv, env=None, input=None, timeout=60, cwd=None):
        """Runs a program to its end (a one-shot mode, secret-tool, ...); returns a
        CompletedProcess with text stdout and stderr."""
        return subprocess.run([str(a) for a in argv], env=self._env_for(env),
                              cwd=cwd or self.home, input=input, capture_output=True,
                              encoding="utf-8", errors="replace", timeout=timeout)

    def run_measured(self, argv, env=None, timeout=60):
        """Like run() without input, and also the program's peak resident memory in MiB."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            proc = subprocess.Popen([str(a) for a in argv], env=self._env_for(env), cwd=self.home,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=err)
            killed = []
            killer = threading.Timer(timeout, lambda: (killed.append(True), proc.kill()))
            killer.start()
            try:
                # wait4, unlike Popen.wait, gives the resource use of this one process.
                _, status, usage = os.wait4(proc.pid, 0)
            finally:
                killer.cancel()
            proc.returncode = os.waitstatus_to_exitcode(status)
            if killed:
                raise subprocess.TimeoutExpired(argv, timeout)
            out.seek(0)
            err.seek(0)
            done = subprocess.CompletedProcess(
                argv, proc.returncode, out.read().decode("utf-8", "replace"),
                err.read().decode("utf-8", "replace"))
        return done, usage.ru_maxrss / 1024

    # -- key ring
    def start_keyring(self):
        """Starts the Secret Service (again): data stored before survives."""
        self.session.secret_service = True
        self.session.start_keyring()

    def stop_keyring(self):
        self.session.stop_keyring()

    # -- fakes
    def make_recorder(self, name, exit_code=0, stdout=""):
        """A fake NAME first on PATH that records its calls; returns its log path."""
        log = self.fakes_dir / (name + ".log")
        make_recorder(name, self.fakes_dir, log, exit_code, stdout)
        return log

    def records(self, name):
        """Calls of the recorder NAME: [{"argv": [...], "cwd", "pid", "time"}, ...]."""
        return read_records(self.fakes_dir / (name + ".log"))

    # -- screen
    def screenshot(self, name, window=None):
        """Saves the screen (or WINDOW) as ARTIFACTS/NAME.png; a NAME with a "/" is a
        path (the suffix picks the format). Returns the path."""
        name = str(name)
        if "/" in name:
            path = pathlib.Path(name)
        else:
            path = artifacts_dir() / (name if name.endswith(".png") else name + ".png")
        return self.x.screenshot(path, window)

    def windows(self, title=None, pid=None, title_re=None):
        return self.x.windows(title, pid, title_re)

    def wait_window(self, title=None, pid=None, title_re=None, timeout=30):
        return self.x.wait_window(title, pid, title_re, timeout)

    def active_window(self):
        return self.x.active_window()

    def keys(self, *keys):
        self.x.keys(*keys)

    def type_text(self, text):
        self.x.type_text(text)


class TestCase(unittest.TestCase):
    """Starts one Environment per class from the class attribute `environment`
    (keyword arguments of Environment). Before each test the stub forgets its
    log, reports and replies and gets the class attribute `replies` again (a
    list of stub_client.reply_spec(...)). After each test the programs it
    launched are stopped; a failing test leaves a screenshot and their
    standard error in the artifacts folder."""

    environment = {}
    replies = []

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.env = Environment(**cls.environment).start()
        cls.addClassCleanup(cls.env.stop)

    def setUp(self):
        super().setUp()
        self.env.stub.reset()
        if self.replies:
            self.env.stub.set_replies(self.replies)

    def _failed(self):
        # unittest has no public "did this test fail" for tearDown; its result
        # lists hold (test or subtest, traceback) pairs.
        result = getattr(getattr(self, "_outcome", None), "result", None)
        if result is None:
            return False
        return any(getattr(test, "test_case", test) is self
                   for test, _ in result.errors + result.failures)

    def tearDown(self):
        if self._failed():
            stem = re.sub(r"[^A-Za-z0-9_.-]", "_", self.id())
            try:
                path = self.env.screenshot("FAILED-" + stem)
                sys.stderr.write("e2e: screenshot of the failure: %s\n" % path)
            except Exception as e:
                sys.stderr.write("e2e: no screenshot: %s\n" % e)
            for app in self.env.apps:
                (artifacts_dir() / ("FAILED-%s-%s.stderr" % (stem, app.name))).write_text(
                    app.stderr)
        for app in list(self.env.apps):
            app.stop(timeout=5)
        self.env.apps.clear()
        super().tearDown()


def reenter(hosts=()):
    """Runs this script again, with its arguments, inside e2e-run's namespaces unless it is
    there already. HOSTS: more NAME or NAME=IP for /etc/hosts and the test certificate."""
    if inside():
        return
    command = [str(E2E_RUN), "--bare"]
    for h in hosts:
        command += ["--host", h]
    command += ["--", sys.executable, os.path.abspath(sys.argv[0])] + sys.argv[1:]
    sys.stdout.flush()
    os.execv(command[0], command)


def main(hosts=(), argv=None):
    """Entry point of an end-to-end test file (see reenter for HOSTS)."""
    reenter(hosts)
    program = unittest.main(module="__main__", argv=argv, exit=False, verbosity=2)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(SKIP)
    sys.exit(0)


def _run_command(argv):
    parser = argparse.ArgumentParser(prog="e2e.py run",
                                     description="Runs COMMAND with the end-to-end services.")
    parser.add_argument("--pages")
    parser.add_argument("--fakes")
    ring = parser.add_mutually_exclusive_group()
    ring.add_argument("--keyring", action="store_true", help="gnome-keyring on the bus")
    ring.add_argument("--no-secret-service", action="store_true",
                      help="a session bus without the Secret Service (the default)")
    ring.add_argument("--no-bus", action="store_true", help="no session bus at all")
    parser.add_argument("--no-wm", action="store_true", help="no window manager")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    extra = {}
    for item in args.env:
        name, sep, value = item.partition("=")
        if not sep or not name:
            parser.error("--env wants NAME=VALUE, not %r" % item)
        extra[name] = value
    environment = Environment(pages=args.pages, fakes=args.fakes, keyring=args.keyring,
                              bus=not args.no_bus, env=extra, window_manager=not args.no_wm)
    with environment:
        try:
            child = subprocess.Popen(command, env=environment.env)
        except OSError as e:
            print("e2e.py: cannot run %s: %s" % (command[0], e), file=sys.stderr)
            return 127
        signal.signal(signal.SIGTERM, lambda *_: child.terminate())
        code = child.wait()
    return 128 - code if code < 0 else code


if __name__ == "__main__":
    if sys.argv[1:2] == ["run"]:
        sys.exit(_run_command(sys.argv[2:]))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
