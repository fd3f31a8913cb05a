"""A throw-away desktop session for tests: HOME and XDG folders, a private
D-Bus session bus, and optionally gnome-keyring's Secret Service on it,
unlocked with a random password so that libsecret's "default" collection
works without prompts.

    with KeyringSession() as session:            # or KeyringSession(secret_service=False)
        subprocess.run(["secret-tool", "lookup", "k", "v"], env=session.env)

The bus has no service activation: nothing else starts on it by itself, so a
session without the Secret Service really has none (no locked key ring
appearing on the first call).
"""

import os
import pathlib
import secrets
import shutil
import subprocess
import tempfile
import time

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

SECRETS = "org.freedesktop.secrets"
LOGIN = "/org/freedesktop/secrets/collection/login"
# Variables of the caller's own desktop session that must not leak in.
FOREIGN = ("DBUS_SESSION_BUS_ADDRESS", "GNOME_KEYRING_CONTROL", "GNOME_KEYRING_PID",
           "SSH_AUTH_SOCK", "XDG_SESSION_ID", "XDG_SEAT", "SESSION_MANAGER")

REQUIRED_TOOLS = ("dbus-daemon", "dbus-send", "gnome-keyring-daemon")


class SessionError(RuntimeError):
    pass


def missing_tools(secret_service=True):
    tools = REQUIRED_TOOLS if secret_service else REQUIRED_TOOLS[:2]
    return [t for t in tools if shutil.which(t) is None]


def _stop(proc, grace=5):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


class KeyringSession:
    def __init__(self, secret_service=True, base_env=None, root=None, bus=True):
        if secret_service and not bus:
            raise ValueError("the Secret Service needs a session bus")
        self.secret_service = secret_service
        self.with_bus = bus
        self.base_env = dict(os.environ if base_env is None else base_env)
        self._own_root = root is None
        self.root = pathlib.Path(root or tempfile.mkdtemp(prefix="tamvo-session-"))
        self.home = self.root / "home"
        self.runtime = self.root / "runtime"
        self.env = None
        self.bus = None
        self.keyring = None
        # Kept for a restart of the daemon, which must unlock the same key ring.
        self._password = secrets.token_hex(16)

    # -- lifetime
    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        lacking = missing_tools(self.secret_service) if self.with_bus else []
        if lacking:
            raise SessionError("missing programs: " + ", ".join(lacking))
        for d in (self.home, self.home / ".local/share", self.home / ".config",
                  self.home / ".cache", self.home / ".local/state"):
            d.mkdir(parents=True, exist_ok=True)
        self.runtime.mkdir(mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)

        env = {k: v for k, v in self.base_env.items() if k not in FOREIGN}
        env.update({
            "HOME": str(self.home),
            "XDG_DATA_HOME": str(self.home / ".local/share"),
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "XDG_STATE_HOME": str(self.home / ".local/state"),
            "XDG_RUNTIME_DIR": str(self.runtime),
        })
        self.env = env
        if not self.with_bus:
            # An address nobody listens on: clients fail at once instead of
            # autolaunching a bus of their own that would outlive the test.
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=%s" % (self.runtime / "no-bus")
            return

        socket = self.runtime / "bus"
        config = self.root / "bus.conf"
        config.write_text(BUS_CONFIG.format(socket=socket))
        self.bus_log = open(self.root / "dbus.log", "wb")
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--config-file=%s" % config, "--nofork", "--nopidfile",
             "--print-address=1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.bus_log, env=env)
        address = self.bus.stdout.readline().decode().strip()
        if not address:
            raise SessionError("dbus-daemon did not start (see %s)" % (self.root / "dbus.log"))
        env["DBUS_SESSION_BUS_ADDRESS"] = address

        if self.secret_service:
            self.start_keyring()

    def start_keyring(self):
        """Starts the Secret Service on the bus (again, after stop_keyring keeps its data)."""
        if self.keyring is not None and self.keyring.poll() is None:
            return
        self.keyring_log = open(self.root / "gnome-keyring.log", "ab")
        self.keyring = subprocess.Popen(
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            stdin=subprocess.PIPE, stdout=self.keyring_log, stderr=self.keyring_log,
            env=self.env)
        self.keyring.stdin.write(self._password.encode())
        self.keyring.stdin.close()
        self._wait_owner(SECRETS, 15)
        self._ensure_default_collection()

    def stop_keyring(self):
        _stop(self.keyring)
        self.keyring = None
        self.keyring_log.close()
        self._wait_owner(SECRETS, 5, present=False)

    def stop(self):
        _stop(self.keyring)
        _stop(self.bus)
        if self.bus is not None:
            self.bus.stdout.close()
        self.keyring = self.bus = None
        for f in ("bus_log", "keyring_log"):
            if getattr(self, f, None):
                getattr(self, f).close()
        if self._own_root:
            shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- D-Bus calls through dbus-send (no Python D-Bus module in the standard library)
    def dbus_call(self, dest, path, method, *args, timeout=10):
        """Calls METHOD (interface.Name) with dbus-send ARGS ("string:x", ...); returns stdout."""
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--reply-timeout=%d" % (timeout * 1000),
             "--dest=" + dest, path, method, *args],
            env=self.env, capture_output=True, text=True, timeout=timeout + 5)
        if out.returncode != 0:
            raise SessionError("%s failed: %s" % (method, out.stderr.strip()))
        return out.stdout

    def _has_owner(self, name):
        reply = self.dbus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.NameHasOwner", "string:" + name)
        return "boolean true" in reply

    def _wait_owner(self, name, timeout, present=True):
        deadline = time.monotonic() + timeout
        while self._has_owner(name) != present:
            if self.keyring is not None and self.keyring.poll() is not None and present:
                raise SessionError("gnome-keyring-daemon exited with %s (see %s)"
                                   % (self.keyring.returncode, self.root / "gnome-keyring.log"))
            if time.monotonic() > deadline:
                raise SessionError("%s %s on the bus after %d s" % (
                    name, "not" if present else "still", timeout))
            time.sleep(0.05)

    def _ensure_default_collection(self):
        # --unlock creates and unlocks the "login" collection in a fresh HOME;
        # make it the default alias if the daemon has not, and check it is open.
        service = "/org/freedesktop/secrets"
        alias = self.dbus_call(SECRETS, service, "org.freedesktop.Secret.Service.ReadAlias",
                               "string:default")
        if LOGIN not in alias:
            self.dbus_call(SECRETS, service, "org.freedesktop.Secret.Service.SetAlias",
                           "string:default", "objpath:" + LOGIN)
        locked = self.dbus_call(SECRETS, LOGIN, "org.freedesktop.DBus.Properties.Get",
                                "string:org.freedesktop.Secret.Collection", "string:Locked")
        if "boolean false" not in locked:
            raise SessionError("the login collection is locked")
