#!/usr/bin/env python3
"""The scan for secrets in what programs wrote: each secret, as written and percent-encoded.

As a command, `secret_scan.py MARK LOG...` fails when a log is missing or empty, or when any
line of any log holds MARK, which every token and ticket of the sign-in library tests carries.
"""

import pathlib
import sys


def percent_encode(text):
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        out.append(c if c.isascii() and (c.isalnum() or c in "-._~") else "%%%02X" % b)
    return "".join(out)


def secrets_in(text, values):
    """The values that text (str or bytes) holds, as written or percent-encoded."""
    as_bytes = isinstance(text, bytes)
    found = []
    for value in values:
        forms = (value, percent_encode(value))
        if any((form.encode() if as_bytes else form) in text for form in forms):
            found.append(value)
    return found


def clean_log(mark, path):
    if not path.is_file() or path.stat().st_size == 0:
        print("%s: missing or empty" % path)
        return False
    lines = path.read_bytes().splitlines()
    hits = [n for n, line in enumerate(lines, 1) if secrets_in(line, [mark])]
    for n in hits:
        print("%s:%d: a token or ticket was written" % (path, n))
    print("%s: %d lines scanned, %d with a secret" % (path.name, len(lines), len(hits)))
    return not hits


def main(mark, logs):
    results = [clean_log(mark, pathlib.Path(name)) for name in logs]
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
