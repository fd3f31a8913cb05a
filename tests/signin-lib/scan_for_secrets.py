#!/usr/bin/env python3
"""scan_for_secrets.py MARK LOG...: fails when a log is missing or empty, or when any line of
any log holds MARK, which every token and ticket of the sign-in tests carries."""

import pathlib
import sys


def clean(mark, path):
    if not path.is_file() or path.stat().st_size == 0:
        print("%s: missing or empty" % path)
        return False
    lines = path.read_bytes().splitlines()
    hits = [n for n, line in enumerate(lines, 1) if mark.encode() in line]
    for n in hits:
        print("%s:%d: a token or ticket was written" % (path, n))
    print("%s: %d lines scanned, %d with a secret" % (path.name, len(lines), len(hits)))
    return not hits


def main(mark, logs):
    results = [clean(mark, pathlib.Path(name)) for name in logs]
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
