#!/usr/bin/env python3
"""The shared item as another of the maker's applications writes it, over D-Bus with a tag and
a label of its own and no "xdg:schema": every path of the real program that stores over it
(start-up renewal, mint, share) changes its secret and nothing else."""

import json

import secret_bus_support as secret_bus
import signin_support as s
from signin_support import e2e

WRITTEN = {"service": s.VAULT_SERVICE, "username": "shared", "target": "default",
           "application": "pelk-desktop"}
LABEL = "Pelk sign-in (pelk-desktop 3.2)"
# Calls that read, or that only open the way to the items; anything else changes the key ring.
READS = {"OpenSession", "SearchItems", "GetSecrets", "GetSecret", "Get", "GetAll", "Unlock",
         "ReadAlias", "Introspect", "Close"}
# gnome-keyring's file has no form for an item without a schema: reading it back gives such
# an item this one, whoever wrote last.
DAEMON_SCHEMA = ("xdg:schema", "org.freedesktop.Secret.Generic")


class ForeignItem(s.SigninTestCase):

    def bus(self):
        return secret_bus.SecretBus(self.env.env["DBUS_SESSION_BUS_ADDRESS"])

    def held_item(self):
        """The one shared item as the key ring keeps it: read after a restart of the daemon,
        which reads its file again."""
        self.env.stop_keyring()
        self.env.start_keyring()
        with self.bus() as bus:
            paths = bus.search({k: WRITTEN[k] for k in ("service", "username", "target")})
            self.assertEqual(len(paths), 1, paths)
            return bus.item(paths[0])

    def test_storing_over_it_changes_only_its_secret(self):
        old_refresh = self.scan.token("rt-old")
        record = json.dumps({"v": 1, "user_id": "user_17", "refresh_token": old_refresh,
                             "updated_at": 1600000000000}, separators=(",", ":"))

        def renewal():
            new_refresh = self.scan.token("rt-new")
            self.platform.refresh(self.scan.token("at"), new_refresh)
            self.platform.ticket(self.scan.token("tk"))
            self.platform.handoff(s.PANEL_PATH, self.scan.token("sess"))
            return new_refresh

        def mint():
            new_refresh = self.scan.token("rt-new")
            self.platform.ticket(self.scan.token("tk"))
            self.platform.client_session(self.scan.token("at"), new_refresh)
            return new_refresh

        def share():
            new_refresh = self.scan.token("rt-new")
            self.platform.client_session(self.scan.token("at"), new_refresh, user="user_42")
            return new_refresh

        # name, secret written, platform set-up, command (None: at start-up), user, log line
        rows = [
            ("start-up renewal", record, renewal, None, "user_17",
             "start: shared session \u2192 ticket hand-off"),
            # Not a record, so that start-up leaves it to the command.
            ("tamvo_signin_mint", "{oops", mint,
             ("tamvo_signin_mint", {"access": self.scan.token("at")}), "user_17",
             "mint: shared record written"),
            ("tamvo_signin_share", "{oops", share,
             ("tamvo_signin_share", {"ticket": self.scan.token("tk")}), "user_42",
             "adopt: shared record written"),
        ]
        for name, text, arrange, command, user, line in rows:
            with self.subTest(name):
                self.env.stub.reset()
                s.clear_records(self.env)
                with self.bus() as bus:
                    bus.create_item(WRITTEN, LABEL, text.encode())
                before = self.held_item()
                self.assertEqual(before.label, LABEL)
                self.assertEqual(set(before.attributes.items()) - {DAEMON_SCHEMA},
                                 set(WRITTEN.items()))
                new_refresh = arrange()

                calls = self.env.work / ("calls-%s.log" % name.replace(" ", "-"))
                if command is None:
                    recorder = secret_bus.CallRecorder(self.env.env, calls)
                    app = self.launch()
                    e2e.wait_until(lambda: line in s.signin_lines(app), 30, 0.02, line)
                else:
                    app = self.launch()
                    page = s.wait_page(self.env.stub)
                    recorder = secret_bus.CallRecorder(self.env.env, calls)
                    self.assertEqual(page.invoke(*command), ("ok", True))
                    self.assertEqual(s.signin_lines(app)[-1], line)
                changes = [c for c in recorder.stop() if c.member not in READS]
                app.stop()

                self.assertEqual(changes,
                                 [secret_bus.Call(secret_bus.ITEM, "SetSecret", before.path)])
                after = self.held_item()
                self.assertEqual(after._replace(secret=None), before._replace(secret=None))
                stored = json.loads(after.secret)
                self.assertEqual((stored["user_id"], stored["refresh_token"]),
                                 (user, new_refresh))


if __name__ == "__main__":
    e2e.main()
