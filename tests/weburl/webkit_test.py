#!/usr/bin/env python3
"""weburl against the engine that loads the pages: `new URL()` in a web view on a page of the
platform's origin, on the conformance data (where weburl departs from the standard, WebKit
answers the same) and on generated platform addresses. The comparison is
webkit_differential.mjs; this runs it inside the end-to-end environment."""

import os

import e2e

HERE = e2e.here(__file__)
PAGE = e2e.Environment.url("/url-probe")
# Fixed, so that every run checks the same addresses; runs in a few seconds.
GENERATED = 40000


class WebKitUrlTest(e2e.TestCase):
    environment = dict(pages=HERE / "pages")

    def differential(self, *args):
        out = self.env.run([os.environ["WEBURL_NODE"], HERE / "webkit_differential.mjs",
                            os.environ["WEBURL_PROBE"], os.environ["WEBURL_WEBKIT_PROBE"], PAGE,
                            *args], timeout=120)
        print(out.stdout, end="")
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.assertEqual(len(self.env.stub.requests("/url-probe")), 1)

    def test_conformance_cases_read_as_webkit_reads_them(self):
        self.differential("conformance", HERE / "data")

    def test_generated_platform_addresses_read_as_webkit_reads_them(self):
        self.differential("generated", str(GENERATED))


if __name__ == "__main__":
    e2e.main()
