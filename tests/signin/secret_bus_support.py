"""The Secret Service spoken over D-Bus directly (GDBus through ctypes), without libsecret:
items written as another of the maker's applications writes them, read back property by
property, and a record of the calls that programs send to the service.

    with SecretBus(env.env["DBUS_SESSION_BUS_ADDRESS"]) as bus:
        path = bus.create_item({"service": "s", ...}, "label", b"secret")
        bus.item(path)   # Item(path, attributes, label, secret)
"""

import collections
import ctypes
import re
import subprocess
import time

SERVICE = "org.freedesktop.secrets"
SERVICE_PATH = "/org/freedesktop/secrets"
DEFAULT_COLLECTION = "/org/freedesktop/secrets/aliases/default"
ITEM = "org.freedesktop.Secret.Item"

Item = collections.namedtuple("Item", "path attributes label secret")
Call = collections.namedtuple("Call", "interface member path")


class _GError(ctypes.Structure):
    _fields_ = [("domain", ctypes.c_uint32), ("code", ctypes.c_int), ("message", ctypes.c_char_p)]


def _library():
    gio = ctypes.CDLL("libgio-2.0.so.0")
    signatures = {
        "g_dbus_connection_new_for_address_sync": (ctypes.c_void_p, [
            ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]),
        "g_dbus_connection_call_sync": (ctypes.c_void_p, [
            ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
            ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
            ctypes.c_void_p]),
        "g_dbus_connection_close_sync": (ctypes.c_int, [ctypes.c_void_p] * 3),
        "g_object_unref": (None, [ctypes.c_void_p]),
        "g_error_free": (None, [ctypes.c_void_p]),
        "g_variant_new_parsed": (ctypes.c_void_p, [ctypes.c_char_p]),
        "g_variant_unref": (None, [ctypes.c_void_p]),
        "g_variant_get_type_string": (ctypes.c_char_p, [ctypes.c_void_p]),
        "g_variant_n_children": (ctypes.c_size_t, [ctypes.c_void_p]),
        "g_variant_get_child_value": (ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_size_t]),
        "g_variant_get_string": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_void_p]),
        "g_variant_get_boolean": (ctypes.c_int, [ctypes.c_void_p]),
        "g_variant_get_uint64": (ctypes.c_uint64, [ctypes.c_void_p]),
        "g_variant_get_variant": (ctypes.c_void_p, [ctypes.c_void_p]),
        "g_variant_get_fixed_array": (ctypes.c_void_p, [
            ctypes.c_void_p, ctypes.POINTER(ctypes.c_size_t), ctypes.c_size_t]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(gio, name)
        function.restype, function.argtypes = restype, argtypes
    return gio


_gio = _library()


def _text(value):
    """VALUE as a string of GVariant's text format."""
    return "'%s'" % value.replace("\\", "\\\\").replace("'", "\\'")


def _bytes(data):
    return "@ay [%s]" % ", ".join("byte 0x%02x" % b for b in data) if data else "@ay []"


def _python(variant):
    """A reply value as Python: str, bool, int, bytes, dict, list or tuple."""
    kind = _gio.g_variant_get_type_string(variant).decode()
    if kind in ("s", "o"):
        return _gio.g_variant_get_string(variant, None).decode()
    if kind == "b":
        return bool(_gio.g_variant_get_boolean(variant))
    if kind == "t":  # the items' times
        return _gio.g_variant_get_uint64(variant)
    if kind == "ay":
        length = ctypes.c_size_t()
        data = _gio.g_variant_get_fixed_array(variant, ctypes.byref(length), 1)
        return ctypes.string_at(data, length.value) if length.value else b""
    if kind == "v":
        inner = _gio.g_variant_get_variant(variant)
        try:
            return _python(inner)
        finally:
            _gio.g_variant_unref(inner)
    children = []
    for i in range(_gio.g_variant_n_children(variant)):
        child = _gio.g_variant_get_child_value(variant, i)
        try:
            children.append(_python(child))
        finally:
            _gio.g_variant_unref(child)
    if kind.startswith("a{"):
        return dict(children)
    return children if kind.startswith("a") else tuple(children)


class SecretBus:
    """One connection to the session bus with a plain-text session of the Secret Service."""

    def __init__(self, address):
        error = ctypes.POINTER(_GError)()
        flags = 1 | 8  # authentication client, message bus connection
        self.connection = _gio.g_dbus_connection_new_for_address_sync(
            address.encode(), flags, None, None, ctypes.byref(error))
        self._check(error, "connect")
        self.session = self.call(SERVICE_PATH, "org.freedesktop.Secret.Service", "OpenSession",
                                 "('plain', <''>)")[1]

    def close(self):
        _gio.g_dbus_connection_close_sync(self.connection, None, None)
        _gio.g_object_unref(self.connection)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    @staticmethod
    def _check(error, what):
        if error:
            message = error.contents.message.decode()
            _gio.g_error_free(error)
            raise RuntimeError("%s: %s" % (what, message))

    def call(self, path, interface, method, arguments=None):
        """METHOD's reply as a tuple; ARGUMENTS in GVariant's text format."""
        error = ctypes.POINTER(_GError)()
        parameters = _gio.g_variant_new_parsed(arguments.encode()) if arguments else None
        reply = _gio.g_dbus_connection_call_sync(
            self.connection, SERVICE.encode(), path.encode(), interface.encode(),
            method.encode(), parameters, None, 0, 10000, None, ctypes.byref(error))
        self._check(error, "%s.%s" % (interface, method))
        try:
            return _python(reply)
        finally:
            _gio.g_variant_unref(reply)

    def create_item(self, attributes, label, secret):
        """A new item in the default collection, as CreateItem writes it; its object path."""
        pairs = ", ".join("%s: %s" % (_text(k), _text(v)) for k, v in attributes.items())
        properties = "{'%s.Label': <%s>, '%s.Attributes': <@a{ss} {%s}>}" % (
            ITEM, _text(label), ITEM, pairs)
        secret_struct = "(objectpath %s, @ay [], %s, 'text/plain')" % (
            _text(self.session), _bytes(secret))
        path, prompt = self.call(DEFAULT_COLLECTION, "org.freedesktop.Secret.Collection",
                                 "CreateItem", "(%s, %s, false)" % (properties, secret_struct))
        assert prompt == "/", "creating the item asked for a prompt"
        return path

    def search(self, attributes):
        """Object paths of every item (locked or not) that ATTRIBUTES find."""
        pairs = ", ".join("%s: %s" % (_text(k), _text(v)) for k, v in attributes.items())
        unlocked, locked = self.call(SERVICE_PATH, "org.freedesktop.Secret.Service",
                                     "SearchItems", "(@a{ss} {%s},)" % pairs)
        return sorted(unlocked + locked)

    def item(self, path):
        properties = self.call(path, "org.freedesktop.DBus.Properties", "GetAll",
                               "(%s,)" % _text(ITEM))[0]
        secret = self.call(path, ITEM, "GetSecret", "(objectpath %s,)" % _text(self.session))
        return Item(path, properties["Attributes"], properties["Label"], secret[0][2])


class CallRecorder:
    """dbus-monitor on the session bus: every method call sent to the Secret Service while
    it runs, as Call(interface, member, path)."""

    # Calls go to the service's unique name, which the match rule stands for.
    LINE = re.compile(r"^method call .* path=([^;]*); interface=([^;]*); member=(\S+)")

    def __init__(self, env, log):
        self.env, self.log = env, log
        with open(log, "wb") as out:
            self.process = subprocess.Popen(
                ["dbus-monitor", "--session", "type='method_call',destination='%s'" % SERVICE],
                env=env, stdout=out, stderr=subprocess.STDOUT)
        # It is a monitor once the bus has taken back the name it started with.
        deadline = time.monotonic() + 10
        while "member=NameLost" not in log.read_text(errors="replace"):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("dbus-monitor did not start: " + log.read_text())
            time.sleep(0.02)

    def stop(self):
        """The calls seen, once every call sent before this one has reached the log.

        The bus hands messages to a monitor in the order it routes them, so once a ping sent
        now shows in the log, so does every earlier call; the ping itself is left out."""
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=" + SERVICE,
                        SERVICE_PATH, "org.freedesktop.DBus.Peer.Ping"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while "member=Ping" not in self.log.read_text(errors="replace"):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("dbus-monitor missed the closing ping: " + self.log.read_text())
            time.sleep(0.02)
        self.process.terminate()
        self.process.wait(10)
        calls = []
        for line in self.log.read_text(errors="replace").splitlines():
            found = self.LINE.match(line)
            if found and found.group(3) != "Ping":
                calls.append(Call(found.group(2), found.group(3), found.group(1)))
        return calls
