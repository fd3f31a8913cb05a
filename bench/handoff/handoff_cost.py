#!/usr/bin/env python3
"""The start-up hand-off's own cost: from the program's start to its hand-off line, less the
same program's start to its "start: off" line (everything before the set-up hook), less the
key-ring and HTTP round trips of one hand-off timed by handoff_round_trips in a fresh process
against the same key ring and a stub that answers at once.
Usage: handoff_cost.py BUILD_DIR (runs itself inside the end-to-end namespaces)."""

import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.path.insert(0, str(ROOT / "tests" / "signin"))
import e2e  # noqa: E402

RUNS = 15
PREFIX = b"[tamvo-signin] start: "


def until_start_line(env, argv, extra_env):
    """Milliseconds from starting the program to its start-up line, and that line."""
    app = env.launch(argv, env=extra_env)
    started = time.monotonic()
    try:
        while True:
            text = app.stderr_path.read_bytes()
            at = text.find(PREFIX)
            if at >= 0 and text.find(b"\n", at) > 0:
                elapsed = (time.monotonic() - started) * 1000
                return elapsed, text[at:text.find(b"\n", at)].decode()
            if not app.running():
                raise RuntimeError("the program ended: %s" % app.stderr[-2000:])
            if time.monotonic() - started > 30:
                raise RuntimeError("no start-up line in 30 s")
            time.sleep(0.0005)
    finally:
        app.stop()


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    os.environ["TAMVO_BUILD_DIR"] = str(build)
    e2e.reenter()
    import signin_support as s

    program = [str(build / "tamvo-brevanta")]
    probe = [str(build / "bench" / "handoff" / "handoff_round_trips")]
    off, on, trips = [], [], []
    with e2e.Environment(pages=s.PAGES, keyring=True) as env:
        platform = s.Platform(env.stub)
        platform.refresh(s.token("at"), s.token("rt"))
        platform.ticket(s.token("tk"))
        platform.handoff(s.PANEL_PATH, s.token("sess"))
        for _ in range(RUNS):
            s.store_record(env, "user_17", s.token("rt"))
            ms, line = until_start_line(env, program, {"TAMVO_SHARED_SIGNIN": "0"})
            assert line.endswith("off"), line
            off.append(ms)
            ms, line = until_start_line(env, program, None)
            assert "hand-off" in line, line
            on.append(ms)
            done = env.run(probe)
            if done.returncode != 0:
                raise RuntimeError(done.stderr)
            trips.append(json.loads(done.stdout))

    med = statistics.median
    keyring = med(t["keyring_read"] + t["keyring_store"] for t in trips)
    http = med(t["refresh"] + t["ticket"] for t in trips)
    handoff = med(on) - med(off)
    print("| start-up hand-off (median of %d runs) | ms |" % RUNS)
    print("| --- | --- |")
    print("| program start to \"start: off\" (switch off) | %.1f |" % med(off))
    print("| program start to the hand-off line | %.1f |" % med(on))
    print("| the hand-off inside the program | %.1f |" % handoff)
    print("| key-ring round trips (read, store) | %.1f |" % keyring)
    print("| HTTP round trips (refresh, ticket; the stub answers at once) | %.1f |" % http)
    print("| the hand-off's own cost (aim: under 30) | %.1f |" % (handoff - keyring - http))


if __name__ == "__main__":
    main()
