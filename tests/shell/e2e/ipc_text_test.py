#!/usr/bin/env python3
"""Call bodies through the window shell: texts holding lone UTF-16 surrogates."""

import e2e

HOST = ("tests", "shell", "host", "shell_test_host")


class IpcTextTest(e2e.TestCase):
    environment = dict(pages=e2e.here(__file__) / "pages")

    def test_lone_surrogates_arrive_as_replacement_characters(self):
        app = self.env.launch([e2e.build_path(*HOST), "--window",
                               "main=" + e2e.PLATFORM_ORIGIN + "/shell/text.html"])
        r = self.env.stub.wait_report("text", timeout=30)
        self.assertEqual(r["echo"], {"ok": {"cut": "x" * 399 + "\ufffd", "low": "\ufffdy",
                                            "pair": "\U0001F600", "literal": "\\ud83d",
                                            "nested": ["\ufffd"]}})
        self.assertEqual(r["cutEnd"], "xxx\ufffd")
        self.assertTrue(r["cutIsReplaced"])
        self.assertTrue(app.running())


if __name__ == "__main__":
    e2e.main()
