#!/usr/bin/env python3
"""The packaged binary, started the way its desktop entry starts it (no
arguments), opens the panel from the platform stub in a real window that
carries the application's 32 x 32 window icon.

TAMVO_INSTALLED_BINARY: the program to start (/usr/bin/tamvo-brevanta).
TAMVO_WINDOW_ICON_RGBA: the build's raw RGBA pixels of the window icon.
"""
import os
import pathlib
import struct

import e2e

PANEL_URL = e2e.PLATFORM_ORIGIN + "/app/brevanta?standalone=1&sv=1.0.0.8"


def window_icons(env, window):
    """{(width, height): [ARGB, ...]} from the window's _NET_WM_ICON."""
    out = env.x.tool("xprop", "-id", window.hex, "-notype", "-f", "_NET_WM_ICON", "32c",
                     "_NET_WM_ICON")
    _, _, values = out.partition("=")
    numbers = [int(v) for v in values.replace(",", " ").split()]
    icons = {}
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        icons[(width, height)] = numbers[2:2 + width * height]
        numbers = numbers[2 + width * height:]
    return icons


def argb_pixels(rgba):
    return [a << 24 | r << 16 | g << 8 | b for r, g, b, a in struct.iter_unpack("4B", rgba)]


class InstalledApp(e2e.TestCase):
    environment = dict(pages=e2e.here(__file__) / "pages")

    def test_starts_on_the_panel_with_the_window_icon(self):
        app = self.env.launch([os.environ["TAMVO_INSTALLED_BINARY"]])
        report = self.env.stub.wait_report("panel-loaded", timeout=60)
        self.assertEqual(report, {"href": PANEL_URL, "shell": "object"})

        window = app.wait_window()
        icons = window_icons(self.env, window)
        self.assertIn((32, 32), icons, "window icon sizes: %s" % list(icons))
        expected = argb_pixels(pathlib.Path(os.environ["TAMVO_WINDOW_ICON_RGBA"]).read_bytes())
        self.assertEqual(icons[(32, 32)], expected)
        self.env.screenshot("installed-package-panel")


if __name__ == "__main__":
    e2e.main()
