#!/usr/bin/env python3
"""Renders the icons again and checks them against the build's copies.

Same SVG, same bytes: the packages stay reproducible. Also checks that each
file has the size and pixel format that the desktop and the packages expect.
"""
import argparse
import pathlib
import struct
import subprocess
import sys
import tempfile

PNG_SIZES = {"32x32.png": 32, "128x128.png": 128, "128x128@2x.png": 256, "icon.png": 512}
ICO_SIZES = [16, 24, 32, 48, 64, 128, 256]
ALL_FILES = [*PNG_SIZES, "icon.ico", "window-icon-32.rgba"]


def png_header(data):
    """(width, height, bit depth, colour type) from the IHDR chunk."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour


def ico_sizes(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1:
        raise ValueError("not an ICO file")
    sizes = []
    for i in range(count):
        width, height = data[6 + 16 * i], data[7 + 16 * i]
        sizes.append((width or 256, height or 256))
    return sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    parser.add_argument("--rsvg", required=True)
    parser.add_argument("--convert", required=True)
    parser.add_argument("--svg", required=True)
    parser.add_argument("--built", required=True, type=pathlib.Path)
    args = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([args.render, args.rsvg, args.convert, args.svg, tmp], check=True)
        fresh = pathlib.Path(tmp)
        for name in ALL_FILES:
            if (fresh / name).read_bytes() != (args.built / name).read_bytes():
                failures.append(f"{name}: a second render gave different bytes")

    for name, size in PNG_SIZES.items():
        got = png_header((args.built / name).read_bytes())
        if got != (size, size, 8, 6):
            failures.append(f"{name}: (width, height, depth, colour type) {got}, "
                            f"expected ({size}, {size}, 8, 6 = RGBA)")

    got = ico_sizes((args.built / "icon.ico").read_bytes())
    if got != [(s, s) for s in ICO_SIZES]:
        failures.append(f"icon.ico: sizes {got}, expected {ICO_SIZES}")

    for failure in failures:
        print(failure, file=sys.stderr)
    print("icons: " + ("FAILED" if failures else "ok, reproducible"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
