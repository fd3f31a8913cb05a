"""An X display for end-to-end tests (Xvfb with openbox) and helpers to look
at and drive its windows through the standard X tools (xprop, xwininfo,
wmctrl, xdotool, ImageMagick's import)."""

import os
import pathlib
import re
import select
import subprocess
import time


class XError(RuntimeError):
    pass


class XvfbExited(XError):
    pass


def wait_until(predicate, timeout, interval=0.05, message="condition"):
    """Calls PREDICATE until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out after %.1f s waiting for %s" % (timeout, message))
        time.sleep(interval)


class XSession:
    """Xvfb on a free display plus openbox; a context manager."""

    def __init__(self, env, log_dir, screen="1280x1024x24", window_manager=True):
        self.base_env = env
        self.log_dir = pathlib.Path(log_dir)
        self.screen = screen
        self.window_manager = window_manager
        self.xvfb = self.wm = None
        self.display = None
        self._logs = []

    def _log(self, name):
        f = open(self.log_dir / name, "ab")
        self._logs.append(f)
        return f

    def start(self):
        # Xvfb has been seen to exit at once now and then when many start together; a fresh one
        # is tried before giving up, and the error carries its log.
        for attempt in range(3):
            try:
                self._start()
                return self
            except XvfbExited:
                self.stop()
                if attempt == 2:
                    raise
            except BaseException:
                self.stop()
                raise

    def _start(self):
        read_end, write_end = os.pipe()
        try:
            # -nolock: the lock files in /tmp are shared with the host and name
            # pids of other namespaces; /tmp/.X11-unix is private here anyway.
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-nolock", "-nolisten", "tcp",
                 "-screen", "0", self.screen, "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log("xvfb.log"),
                stderr=subprocess.STDOUT, env=self.base_env)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise XError("Xvfb gave no display number in 20 s")
                chunk = os.read(read_end, 16)
                if not chunk:
                    self.xvfb.wait()
                    log = (self.log_dir / "xvfb.log").read_text(errors="replace")
                    raise XvfbExited("Xvfb exited with %s:\n%s" % (self.xvfb.returncode, log[-2000:]))
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(self.base_env, DISPLAY=self.display)
        if self.window_manager:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], stdin=subprocess.DEVNULL,
                                       stdout=self._log("openbox.log"),
                                       stderr=subprocess.STDOUT, env=self.env)
            wait_until(lambda: self.wm.poll() is not None or self.root_property(
                "_NET_SUPPORTING_WM_CHECK"), 20, message="openbox to manage the screen")
            if self.wm.poll() is not None:
                raise XError("openbox exited (see %s)" % (self.log_dir / "openbox.log"))

    def stop(self):
        for proc in (self.wm, self.xvfb):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.wm = self.xvfb = None
        for f in self._logs:
            f.close()
        self._logs = []

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # -- tools
    def tool(self, *argv, check=True, timeout=20):
        out = subprocess.run(argv, env=dict(self.env, LC_ALL="C.UTF-8"), capture_output=True,
                             timeout=timeout)
        if check and out.returncode != 0:
            raise XError("%s failed (%d): %s" % (" ".join(argv), out.returncode,
                                                 out.stderr.decode(errors="replace").strip()))
        return out.stdout.decode("utf-8", errors="replace")

    def properties(self, window, *names):
        """{name: value text} of the window's properties that are set ("root" for the root)."""
        where = ["-root"] if window == "root" else ["-id", str(window)]
        out = self.tool("xprop", *where, "-notype", "-f", "_NET_WM_NAME", "8u",
                        *names, check=False)
        found = {}
        for line in out.splitlines():
            m = re.match(r"^([A-Za-z_0-9]+)(?:\(\w+\))?\s*(?:=|:)\s?(.*)$", line)
            if m and "not found" not in m.group(2) and "no such atom" not in m.group(2):
                found[m.group(1)] = m.group(2)
        return found

    def root_property(self, name):
        return self.properties("root", name).get(name)

    def client_windows(self):
        """The top-level windows the window manager manages, oldest first."""
        value = self.root_property("_NET_CLIENT_LIST") or ""
        return [Window(self, int(h, 16)) for h in re.findall(r"0x[0-9a-fA-F]+", value)]

    def windows(self, title=None, pid=None, title_re=None):
        """Managed windows, filtered by exact TITLE, regex TITLE_RE and/or PID."""
        found = []
        for w in self.client_windows():
            if pid is not None and w.pid() != pid:
                continue
            if title is not None and w.title() != title:
                continue
            if title_re is not None and not re.search(title_re, w.title() or ""):
                continue
            found.append(w)
        return found

    def wait_window(self, title=None, pid=None, title_re=None, timeout=30):
        return wait_until(lambda: (self.windows(title, pid, title_re) or [None])[0], timeout,
                          0.1, "a window (title=%r pid=%r title_re=%r)" % (title, pid, title_re))

    def active_window(self):
        value = self.root_property("_NET_ACTIVE_WINDOW") or ""
        ids = [int(h, 16) for h in re.findall(r"0x[0-9a-fA-F]+", value)]
        return Window(self, ids[0]) if ids and ids[0] else None

    def screenshot(self, path, window=None):
        """Saves the whole screen, or one window, as an image (format from the suffix)."""
        path = pathlib.Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        target = "root" if window is None else "0x%x" % int(window)
        # Written aside and renamed: a reader (another copy of the test, too) never sees half.
        partial = path.with_name(".%s.%s" % (os.urandom(6).hex(), path.name))
        self.tool("import", "-window", target, "%s:%s" % (path.suffix[1:] or "png", partial),
                  timeout=30)
        os.replace(partial, path)
        return path

    def keys(self, *keys):
        """Sends key strokes ("ctrl+r", "Return") to the focused window (XTEST)."""
        self.tool("xdotool", "key", "--clearmodifiers", "--delay", "30", *keys)

    def type_text(self, text):
        self.tool("xdotool", "type", "--clearmodifiers", "--delay", "20", "--", text)


class Window:
    """One top-level X window; cheap to make, every query asks the X server."""

    def __init__(self, session, xid):
        self.session = session
        self.id = int(xid)

    def __int__(self):
        return self.id

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return "<Window 0x%x %r>" % (self.id, self.title())

    @property
    def hex(self):
        return "0x%x" % self.id

    def _props(self, *names):
        return self.session.properties(self.id, *names)

    def title(self):
        props = self._props("_NET_WM_NAME", "WM_NAME")
        value = props.get("_NET_WM_NAME", props.get("WM_NAME"))
        if value is None:
            return None
        if value.startswith('"') and value.endswith('"'):
            value = value[1:-1]
        return re.sub(r'\\(.)', r"\1", value)

    def pid(self):
        value = self._props("_NET_WM_PID").get("_NET_WM_PID")
        return int(value) if value and value.strip().isdigit() else None

    def state(self):
        """The _NET_WM_STATE atoms without their prefix: MAXIMIZED_VERT, FULLSCREEN, ..."""
        value = self._props("_NET_WM_STATE").get("_NET_WM_STATE", "")
        return {a.strip().replace("_NET_WM_STATE_", "") for a in value.split(",") if a.strip()}

    def maximized(self):
        return {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"} <= self.state()

    def fullscreen(self):
        return "FULLSCREEN" in self.state()

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame; zeros when undecorated."""
        value = self._props("_NET_FRAME_EXTENTS").get("_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in value.split(",")) if value else (0, 0, 0, 0)

    def decorated(self):
        return any(self.frame_extents())

    def info(self):
        out = self.session.tool("xwininfo", "-id", self.hex, check=False)
        info = {}
        for line in out.splitlines():
            if ":" in line:
                k, _, v = line.strip().partition(":")
                info[k.strip()] = v.strip()
        return info

    def geometry(self):
        """(x, y, width, height) of the window's inside on the screen."""
        i = self.info()
        if not i:
            raise XError("window %s is gone" % self.hex)
        return (int(i["Absolute upper-left X"]), int(i["Absolute upper-left Y"]),
                int(i["Width"]), int(i["Height"]))

    def size(self):
        return self.geometry()[2:]

    def viewable(self):
        return self.info().get("Map State") == "IsViewable"

    def exists(self):
        return bool(self.info())

    def active(self):
        return self.session.active_window() == self

    def activate(self, timeout=10):
        """Asks the window manager to raise and focus the window, and waits for it."""
        self.session.tool("wmctrl", "-i", "-a", self.hex)
        wait_until(self.active, timeout, message="window %s to be active" % self.hex)

    def close(self):
        """Asks the window manager to close the window (as its close button would)."""
        self.session.tool("wmctrl", "-i", "-c", self.hex)

    def keys(self, *keys):
        self.activate()
        self.session.keys(*keys)

    def type_text(self, text):
        self.activate()
        self.session.type_text(text)

    def click(self, x, y, button=1):
        """Clicks at X, Y inside the window."""
        self.session.tool("xdotool", "mousemove", "--window", self.hex, str(x), str(y),
                          "click", str(button))

    def screenshot(self, path):
        return self.session.screenshot(path, self.id)


def image_stats(path):
    """{"mean", "stddev" (0..1), "colors" (distinct)} of an image, by ImageMagick."""
    out = subprocess.run(["convert", str(path), "-format",
                          "%[fx:mean] %[fx:standard_deviation] %k", "info:"],
                         capture_output=True, text=True, check=True, timeout=60)
    mean, stddev, colors = out.stdout.split()
    return {"mean": float(mean), "stddev": float(stddev), "colors": int(colors)}


def pixel(path, x, y):
    """(red, green, blue) 0..255 of one pixel of an image."""
    channels = ",".join("%%[fx:round(255*p{%d,%d}.%s)]" % (x, y, c) for c in "rgb")
    out = subprocess.run(["convert", str(path), "-format", channels, "info:"],
                         capture_output=True, text=True, check=True, timeout=60)
    return tuple(int(v) for v in out.stdout.strip().split(","))


def is_blank(path):
    """True when the image has a single colour."""
    return image_stats(path)["colors"] <= 1
