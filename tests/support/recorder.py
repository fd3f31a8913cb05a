"""Fake edge programs that record how they were called.

make_recorder("xdg-open", fakes_dir, log) writes an executable fakes_dir/xdg-open
that appends one JSON line per call to LOG ({"argv": [...], "cwd", "pid",
"time"}; arguments that are not UTF-8 survive as surrogate escapes, see
read_records) and exits with EXIT_CODE after printing STDOUT.
"""

import json
import os
import pathlib
import sys

TEMPLATE = '''#!{python}
# Fake {name} for the tests: records its arguments, does nothing else.
import fcntl, json, os, sys, time
record = {{"argv": sys.argv[1:], "cwd": os.getcwd(), "pid": os.getpid(), "time": time.time()}}
line = (json.dumps(record) + "\\n").encode("ascii")
fd = os.open({log!r}, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
try:
    fcntl.flock(fd, fcntl.LOCK_EX)
    os.write(fd, line)
finally:
    os.close(fd)
sys.stdout.write({stdout!r})
sys.exit({exit_code!r})
'''


def make_recorder(name, directory, log, exit_code=0, stdout=""):
    if "/" in name or name in ("", ".", ".."):
        raise ValueError("not a program name: %r" % name)
    directory = pathlib.Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    path = directory / name
    path.write_text(TEMPLATE.format(python=sys.executable, name=name,
                                    log=os.path.abspath(log), stdout=stdout,
                                    exit_code=int(exit_code)))
    path.chmod(0o755)
    return path


def read_records(log):
    """The calls recorded in LOG, oldest first; [] when the program never ran."""
    try:
        text = pathlib.Path(log).read_text(encoding="ascii")
    except FileNotFoundError:
        return []
    return [json.loads(line) for line in text.splitlines() if line]


def argv_bytes(record):
    """A record's arguments as the bytes the program received."""
    return [os.fsencode(a) for a in record["argv"]]
