#!/usr/bin/env python3
"""startup.py BUILD_DIR [ROUNDS]: time from start to the first script of a page served by the
platform stub, and the memory (PSS of the process tree) once it ran, for the shell's test host
and for Chromium in app mode with a fresh profile. Runs itself inside e2e-run."""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
SUPPORT = HERE.parents[1] / "tests" / "support"
sys.path.insert(0, str(SUPPORT))

import e2e  # noqa: E402

URL = e2e.PLATFORM_ORIGIN + "/bench/first.html"


def tree(pid):
    """PID and all its descendants."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                ppid = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(ppid, []).append(int(entry.name))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss_kib(pid):
    total = 0
    for p in tree(pid):
        try:
            for line in pathlib.Path("/proc/%d/smaps_rollup" % p).read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def measure(env, argv):
    since = env.stub.mark()
    start = time.time()
    app = env.launch(argv)
    entry = env.stub.wait_report_entry("first", timeout=60, since=since)
    seconds = entry["time"] - start
    time.sleep(2)  # let the page settle before reading memory
    memory = pss_kib(app.pid)
    app.stop()
    return seconds, memory


def spki_hash(cert):
    pub = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"], check=True,
                         capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=pub, check=True,
                         capture_output=True).stdout
    digest = subprocess.run(["openssl", "dgst", "-sha256", "-binary"], input=der, check=True,
                            capture_output=True).stdout
    return subprocess.run(["base64"], input=digest, check=True,
                          capture_output=True).stdout.decode().strip()


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    host = build / "tests" / "shell" / "host" / "shell_test_host"
    results = {}
    with e2e.Environment(pages=HERE / "pages") as env:
        results["shell test host"] = [measure(env, [host, "--window", "main=" + URL])
                                      for _ in range(rounds)]
        chromium = shutil.which("chromium")
        if chromium:
            # Chromium reads its own trust store: trust the stub's key for this run only.
            spki = spki_hash(str(env.cert_dir / "server.crt"))
            runs = []
            for _ in range(rounds):
                profile = tempfile.mkdtemp(dir=env.work)
                argv = [chromium, "--app=" + URL, "--user-data-dir=" + profile, "--no-first-run",
                        "--no-default-browser-check", "--ignore-certificate-errors-spki-list="
                        + spki, "--password-store=basic"]
                if os.geteuid() == 0:
                    argv.append("--no-sandbox")
                runs.append(measure(env, argv))
            results["chromium --app"] = runs

    print("%-18s %14s %14s" % ("program", "first script", "PSS"))
    medians = {}
    for name, runs in results.items():
        seconds = statistics.median(r[0] for r in runs)
        memory = statistics.median(r[1] for r in runs)
        medians[name] = (seconds, memory)
        print("%-18s %12.0f ms %10.1f MiB" % (name, seconds * 1000, memory / 1024))
    if "chromium --app" in medians:
        shell, chrome = medians["shell test host"], medians["chromium --app"]
        print("%-18s %13.2fx %13.2fx" % ("shell / chromium", shell[0] / chrome[0],
                                         shell[1] / chrome[1]))
    else:
        print("chromium: not installed, no comparison")


if __name__ == "__main__":
    if not e2e.inside():
        os.execv(str(SUPPORT / "e2e-run"),
                 [str(SUPPORT / "e2e-run"), "--bare", "--", sys.executable] + sys.argv)
    main()
