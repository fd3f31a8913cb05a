#!/usr/bin/env python3
"""startup_bench.py BUILD_DIR [app|shell-host] [--rtt MS]... [--against OTHER_BUILD_DIR]: start-up
beside Chromium in app mode, on the same stub panel page, in interleaved runs of one environment.

app (the default) measures tamvo-brevanta on the three paths a user takes: signed in (a shared
record in the key ring: renewal, ticket, hand-off page, redirect to the panel), signed out (sign-in
on, empty key ring) and switched off (TAMVO_SHARED_SIGNIN=0); shell-host measures the window
shell's test host instead. Each row gives the time from process start to the panel page's first
script, the CPU time of the process tree up to then, and its memory 2 s later; a second table
breaks the time down by the requests the stub saw and the start of WebKit's processes. Chromium
opens the panel address directly. Runs inside e2e-run (see the run script).

With --rtt, every client reaches the stub through a relay on loopback (relay.py) that adds that
round-trip time, one set of tables for each value given; the starts of all values interleave.
With --against, the rows of a second build (say, one from before a change) interleave with the
first's, named after its folder."""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "signin"))
import signin_support as signin  # noqa: E402
from signin_support import e2e  # noqa: E402
from relay import Relay  # noqa: E402

RUNS = int(os.environ.get("TAMVO_BENCH_RUNS", "5"))
SETTLE = 2.0  # seconds after the first script before memory is read
PANEL_PATH = signin.PANEL_PATH
PANEL_URL = signin.PANEL_URL
TICK_MS = 1000 / os.sysconf("SC_CLK_TCK")
# Requests of a start, in the order they come; the breakdown shows each one's arrival.
STAGES = [("refresh", "/api/auth/refresh"), ("ticket", "/api/sso/ticket"),
          ("hand-off page", signin.HANDOFF_PATH), ("panel page", PANEL_PATH.split("?")[0])]
# WebKit's helper processes, by the first 15 bytes of their names.
HELPERS = [("network process", "WebKitNetworkPr"), ("web process", "WebKitWebProces")]


def proc_stat(pid):
    """Fields of /proc/PID/stat after the command name (field 3 is index 0)."""
    return pathlib.Path("/proc", str(pid), "stat").read_text().rsplit(")", 1)[1].split()


def tree(pid):
    """PID and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                children.setdefault(int(proc_stat(entry)[1]), []).append(int(entry))
            except OSError:
                continue
    found, todo = [pid], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def cpu_ms(pid):
    """User and system CPU time of the process tree, ended children included, in ms."""
    ticks = 0
    for p in tree(pid):
        try:
            fields = proc_stat(p)
        except OSError:
            continue
        ticks += sum(int(f) for f in fields[11:15])  # utime stime cutime cstime
    return ticks * TICK_MS


def helper_starts(pid):
    """{helper: ms after PID started} for WebKit's processes in the tree (clock-tick steps)."""
    try:
        origin = int(proc_stat(pid)[19])
    except OSError:
        return {}
    starts = {}
    for p in tree(pid):
        try:
            comm = pathlib.Path("/proc", str(p), "comm").read_text().strip()
            begun = int(proc_stat(p)[19])
        except OSError:
            continue
        for name, prefix in HELPERS:
            if comm.startswith(prefix) and name not in starts:
                starts[name] = (begun - origin) * TICK_MS
    return starts


def memory_mib(pid):
    """(PSS, private) of the process tree in MiB. PSS splits the shared library pages among
    every process on the machine that maps them, so it drops while other WebKit or Chromium
    programs run; the private part (pages no other process maps) does not."""
    pss = private = 0
    for p in tree(pid):
        try:
            for line in pathlib.Path("/proc", str(p), "smaps_rollup").read_text().splitlines():
                name, _, value = line.partition(":")
                if name == "Pss":
                    pss += int(value.split()[0])
                elif name in ("Private_Clean", "Private_Dirty"):
                    private += int(value.split()[0])
        except OSError:
            continue
    return pss / 1024, private / 1024


def spki_hash(cert_dir):
    """base64 SHA-256 of the stub server's public key, the one certificate Chromium may accept
    without knowing the test CA (its trust store is NSS's, not the system bundle)."""
    pem = (pathlib.Path(cert_dir) / "server-chain.pem").read_bytes()
    key = subprocess.run(["openssl", "x509", "-pubkey", "-noout"], input=pem,
                         capture_output=True, check=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key,
                         capture_output=True, check=True).stdout
    digest = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der,
                            capture_output=True, check=True).stdout
    return subprocess.run(["openssl", "base64", "-A"], input=digest, capture_output=True,
                          check=True).stdout.decode().strip()


def measure(env, argv, extra_env):
    """One start: a dict of its figures and of its breakdown, all times in ms from the start."""
    since = env.stub.mark()
    started = time.time()
    app = env.launch(argv, env=extra_env)
    try:
        entry = env.stub.wait_report_entry("first-script", timeout=60, since=since)
        cpu = cpu_ms(app.pid)
        helpers = helper_starts(app.pid)
        time.sleep(SETTLE)
        pss, private = memory_mib(app.pid)
    finally:
        app.stop()
    first = (entry["data"]["t"] / 1000 - started) * 1000
    row = {"first script": first, "cpu": cpu, "pss": pss, "private": private}
    for name, path in STAGES:
        hits = env.stub.requests(path=path, since=since)
        if hits:
            row[name] = (hits[0].entry["time"] - started) * 1000
    row.update(helpers)
    return row


def program_contenders(build, which, suffix=""):
    """(name, start) of the program's rows, each name followed by SUFFIX; start(env) prepares
    the key ring and gives the argument list and the extra environment of one start."""
    if which == "shell-host":
        host = build / "tests" / "shell" / "host" / "shell_test_host"
        return [("shell test host" + suffix,
                 lambda env: ([host, "--window", "main=" + PANEL_URL], {}))]
    program = build / "tamvo-brevanta"

    def signed_in(env):
        signin.store_record(env, "user_17", signin.token("rt-bench"))
        return [program], {}

    def signed_out(env):
        signin.clear_records(env)
        return [program], {}

    def switched_off(env):
        signin.clear_records(env)
        return [program], {"TAMVO_SHARED_SIGNIN": "0"}

    return [("signed in" + suffix, signed_in), ("signed out" + suffix, signed_out),
            ("switched off" + suffix, switched_off)]


def chromium_start(chromium, spki):
    def start(env):
        # A fresh profile for every start, so that no run finds another's caches.
        profile = tempfile.mkdtemp(prefix="chromium-", dir=env.work)
        argv = [chromium, "--app=" + PANEL_URL, "--user-data-dir=" + profile,
                "--ignore-certificate-errors-spki-list=" + spki, "--no-first-run",
                "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--password-store=basic"]
        if os.geteuid() == 0:
            argv.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        return argv, {}
    return start


def median(rows, key):
    values = [r[key] for r in rows if key in r]
    return statistics.median(values) if values else None


def print_tables(results, baseline):
    base = median(results[baseline], "first script") if baseline in results else None
    print("| start | runs | first script ms (median) | min | max | × chromium | CPU ms to first "
          "script | PSS MiB | private MiB |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name, rows in results.items():
        times = [r["first script"] for r in rows]
        ratio = "%.2f" % (statistics.median(times) / base) if base else "-"
        print("| %s | %d | %.0f | %.0f | %.0f | %s | %.0f | %.0f | %.0f |" % (
            name, len(rows), statistics.median(times), min(times), max(times), ratio,
            median(rows, "cpu"), median(rows, "pss"), median(rows, "private")))

    columns = [name for name, _ in HELPERS] + [name for name, _ in STAGES] + ["first script"]
    print()
    print("Where the time goes: ms from process start, medians (WebKit's processes to the "
          "clock tick, %.0f ms; requests as the stub saw them arrive)" % TICK_MS)
    print("| start | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for name, rows in results.items():
        cells = [median(rows, c) for c in columns]
        print("| %s | " % name + " | ".join("-" if c is None else "%.0f" % c for c in cells)
              + " |")


def parse_args(argv):
    build = pathlib.Path(argv[0]).resolve()
    which, rtts, against = "app", [], None
    rest = argv[1:]
    while rest:
        arg = rest.pop(0)
        if arg == "--rtt":
            rtts.append(int(rest.pop(0)))
        elif arg == "--against":
            against = pathlib.Path(rest.pop(0)).resolve()
        else:
            which = arg
    return build, which, rtts, against


def main():
    build, which, rtts, against = parse_args(sys.argv[1:])
    chromium = shutil.which(os.environ.get("TAMVO_BENCH_CHROMIUM", "chromium"))
    # With a relay the stub listens behind it, on loopback ports of its own.
    stub_ports = (8443, 8080) if rtts else (443, 80)
    with e2e.Environment(pages=HERE / "pages", keyring=True, stub_ports=stub_ports) as env:
        relays = [Relay(443, 8443).start(), Relay(80, 8080).start()] if rtts else []
        platform = signin.Platform(env.stub)
        # The platform answers at once: a renewal, a ticket, and a hand-off page that sets the
        # session cookie and leads on to the panel.
        platform.refresh(signin.token("at-bench"), signin.token("rt-bench"))
        platform.ticket(signin.token("tk-bench"))
        platform.handoff(PANEL_PATH, signin.token("sess-bench"))
        contenders = program_contenders(build, which)
        if against:
            contenders += program_contenders(against, which, " (%s)" % against.name)
        if chromium:
            contenders.append(("chromium --app", chromium_start(chromium, spki_hash(env.cert_dir))))

        rounds = rtts or [None]
        results = {rtt: {name: [] for name, _ in contenders} for rtt in rounds}
        for run in range(RUNS):  # interleaved, so that all see the same machine load
            for rtt in rounds:
                for relay in relays:
                    relay.rtt_ms = rtt
                for name, start in contenders:
                    argv, extra = start(env)
                    results[rtt][name].append(measure(env, argv, extra))
        for relay in relays:
            relay.stop()

    for rtt in rounds:
        if rtt is not None:
            print("\nRound trip %d ms (relay on loopback)\n" % rtt)
        print_tables(results[rtt], "chromium --app")
    if not chromium:
        print("chromium --app: not installed (apt-get install chromium)")

if __name__ == "__main__":
    main()
