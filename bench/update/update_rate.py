#!/usr/bin/env python3
"""End-to-end rate of a 64 MiB update sent from a page as 1 MiB base64 pieces through
"tamvo_update_chunk", beside the same strings through a bare WebKit message handler.
Usage: update_rate.py BUILD_DIR (runs itself inside the end-to-end namespaces)."""

import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "support"))
import e2e  # noqa: E402

TOTAL = 64 * 1024 * 1024
PIECE = 1024 * 1024 * 3 // 4  # decoded bytes per 1 MiB of base64 text
ROUNDS = 3

# Makes the pieces first, so that only sending them is timed; SEND sends one piece.
SCRIPT = """
const pieces = [];
for (let left = %(total)d; left > 0; left -= %(piece)d) {
  const bytes = new Uint8Array(Math.min(left, %(piece)d));
  for (let i = 0; i < bytes.length; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
  pieces.push(base64(bytes));
}
%(prepare)s
const started = performance.now();
for (const data of pieces) {
  const answer = await %(send)s;
  if (typeof answer !== 'number') throw new Error('unexpected answer ' + JSON.stringify(answer));
}
return {seconds: (performance.now() - started) / 1000,
        text: pieces.reduce((n, p) => n + p.length, 0)};
"""
SHELL = dict(prepare="await __TAMVO_SHELL__.invoke('tamvo_update_begin', "
                     "{filename: 'bench.deb', total: %d});" % TOTAL,
             send="__TAMVO_SHELL__.invoke('tamvo_update_chunk', {data})")
# The shell's own transport: an admitted name without a handler, answered "not found".
SHELL_ONLY = dict(prepare="", send="__TAMVO_SHELL__.invoke('pelk_devtools', {data}).catch(() => 0)")
BARE = dict(prepare="", send="window.webkit.messageHandlers.bare.postMessage(data)")


def run_page(env, argv, channel, scripts, extra_env=None):
    """The best of ROUNDS runs of each script in one program; a list of results."""
    since = env.stub.mark()
    app = env.launch(argv + ["https://%s/app/brevanta/driver.html?ch=%s"
                             % (e2e.PLATFORM_HOST, channel)], env=extra_env)
    env.stub.wait_report("ready-" + channel, timeout=60, since=since)
    results = []
    for parts in scripts:
        best = None
        for _ in range(ROUNDS):
            since = env.stub.mark()
            env.stub.set_reply("/cmd/next/" + channel, content_type="text/javascript", times=1,
                               body=SCRIPT % dict(parts, total=TOTAL, piece=PIECE))
            result = env.stub.wait_report("result-" + channel, timeout=300, since=since)
            if "error" in result:
                raise RuntimeError(result["error"])
            if best is None or result["ok"]["seconds"] < best["seconds"]:
                best = result["ok"]
        results.append(best)
    app.stop()
    return results


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    os.environ["TAMVO_BUILD_DIR"] = str(build)
    e2e.reenter()
    with e2e.Environment(pages=ROOT / "tests" / "main" / "commands" / "pages") as env:
        tmp = env.work / "tmp"
        tmp.mkdir()
        shell, shell_only = run_page(env, [str(build / "tamvo-brevanta")], "main",
                                     [SHELL, SHELL_ONLY], {"TMPDIR": str(tmp)})
        written = (tmp / "tamvo-update" / "bench.deb").stat().st_size
        if written != TOTAL:
            raise RuntimeError("the update holds %d bytes, not %d" % (written, TOTAL))
        bare, = run_page(env, [str(build / "bench" / "update" / "update_bare_transport")],
                         "bare", [BARE])
    mib = 1024 * 1024
    rate = lambda r: r["text"] / r["seconds"] / mib  # noqa: E731
    print("| transport (64 MiB update, 1 MiB base64 pieces) | base64 MiB/s | seconds |")
    print("| --- | --- | --- |")
    print("| tamvo_update_chunk (decode + write + event) | %.0f | %.2f |"
          % (rate(shell), shell["seconds"]))
    print("| the shell's transport alone (a name without handler) | %.0f | %.2f |"
          % (rate(shell_only), shell_only["seconds"]))
    print("| bare WebKit message handler with reply | %.0f | %.2f |"
          % (rate(bare), bare["seconds"]))
    print("| update / bare | %.0f %% | |" % (100 * rate(shell) / rate(bare)))
    print("| update / the shell's transport | %.0f %% | |" % (100 * rate(shell) / rate(shell_only)))


if __name__ == "__main__":
    main()
