#!/usr/bin/env python3
"""startup_bench.py BUILD_DIR [app|shell-host]: start-up of the application (or of the window
shell's test host) beside Chromium in app mode, on the same stub panel page in the same run: time
from process start to the panel page's first script, and the memory of the whole process tree once
the page has loaded. Runs inside e2e-run (see the run script)."""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "support"))
import e2e  # noqa: E402

RUNS = int(os.environ.get("TAMVO_BENCH_RUNS", "5"))
SETTLE = 2.0  # seconds after the first script before memory is read
PANEL_URL = e2e.PLATFORM_ORIGIN + "/app/brevanta?standalone=1&sv=1.0.0.8"


def tree(pid):
    """PID and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                stat = pathlib.Path("/proc", entry, "stat").read_text()
            except OSError:
                continue
            children.setdefault(int(stat.rsplit(")", 1)[1].split()[1]), []).append(int(entry))
    found, todo = [pid], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def memory_mib(pid):
    """(PSS, RSS, private) of the process tree in MiB. PSS splits the shared library pages among
    every process on the machine that maps them, so it drops while other WebKit or Chromium
    programs run; the private part (pages no other process maps) does not."""
    pss = rss = private = 0
    for p in tree(pid):
        try:
            for line in pathlib.Path("/proc", str(p), "smaps_rollup").read_text().splitlines():
                name, _, value = line.partition(":")
                if name == "Pss":
                    pss += int(value.split()[0])
                elif name == "Rss":
                    rss += int(value.split()[0])
                elif name in ("Private_Clean", "Private_Dirty"):
                    private += int(value.split()[0])
        except OSError:
            continue
    return pss / 1024, rss / 1024, private / 1024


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


def measure(env, argv, extra_env=None):
    """One start: (ms to the first script, PSS MiB, RSS MiB, private MiB)."""
    since = env.stub.mark()
    started = time.time()
    app = env.launch(argv, env=extra_env)
    try:
        entry = env.stub.wait_report_entry("first-script", timeout=60, since=since)
        time.sleep(SETTLE)
        memory = memory_mib(app.pid)
    finally:
        app.stop()
    return ((entry["data"]["t"] / 1000 - started) * 1000, *memory)


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    which = sys.argv[2] if len(sys.argv) > 2 else "app"
    if which == "shell-host":
        host = build / "tests" / "shell" / "host" / "shell_test_host"
        contenders = [("shell test host", lambda _: ([host, "--window", "main=" + PANEL_URL], {}))]
    else:
        program = build / "tamvo-brevanta"
        contenders = [("tamvo-brevanta", lambda _: ([program], {"TAMVO_SHARED_SIGNIN": "0"}))]
    chromium = shutil.which(os.environ.get("TAMVO_BENCH_CHROMIUM", "chromium"))
    with e2e.Environment(pages=HERE / "pages") as env:
        if chromium:
            spki = spki_hash(env.cert_dir)

            def chromium_start(run):
                profile = tempfile.mkdtemp(prefix="chromium-", dir=env.work)
                argv = [chromium, "--app=" + PANEL_URL, "--user-data-dir=" + profile,
                        "--ignore-certificate-errors-spki-list=" + spki, "--no-first-run",
                        "--no-default-browser-check", "--disable-background-networking",
                        "--disable-component-update", "--disable-sync", "--password-store=basic"]
                if os.geteuid() == 0:
                    argv.append("--no-sandbox")  # Chromium refuses to start as root otherwise
                return argv, {}
            contenders.append(("chromium --app", chromium_start))

        results = {name: [] for name, _ in contenders}
        for run in range(RUNS):  # interleaved, so that both see the same machine load
            for name, start in contenders:
                argv, extra = start(run)
                results[name].append(measure(env, argv, extra))

    print("| program | runs | first script ms (median) | min | max | PSS MiB (median) "
          "| RSS MiB (median) | private MiB (median) |")
    print("|---|---|---|---|---|---|---|---|")
    for name, rows in results.items():
        times = [r[0] for r in rows]
        print("| %s | %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f |" % (
            name, len(rows), statistics.median(times), min(times), max(times),
            statistics.median(r[1] for r in rows), statistics.median(r[2] for r in rows),
            statistics.median(r[3] for r in rows)))
    if not chromium:
        print("| chromium --app | - | not installed (apt-get install chromium) | | | | | |")


if __name__ == "__main__":
    main()
