"""Speech commands from the panel page, against a recording spd-say first on PATH."""

import e2e
from commands_support import DriverTestCase, wait_for


class SpeechTest(DriverTestCase):
    def spd_say_calls(self, count):
        return wait_for(lambda: len(self.env.records("spd-say")) >= count
                        and [r["argv"] for r in self.env.records("spd-say")],
                        message="%d spd-say calls" % count)

    def test_speaks_cancels_and_keeps_text_as_text(self):
        self.fake("spd-say")
        self.start_app()
        self.assertResolved(self.call("tts_available"), True)

        self.assertResolved(self.call("tts_speak", {"text": "-C --help", "lang": "fa-IR",
                                                    "rate": 1.5}))
        self.assertEqual(self.spd_say_calls(2),
                         [["-C"], ["-r", "50", "-l", "fa", "--", "-C --help"]])

        self.assertResolved(self.call("tts_stop"))
        self.assertEqual(self.spd_say_calls(3)[2:], [["-C"]])

        text = "  " + "\u0633" * 450
        self.assertResolved(self.call("tts_speak", {"text": text, "lang": None, "rate": None}))
        self.assertEqual(self.spd_say_calls(5)[3:], [["-C"], ["-r", "0", "--", text[:400]]])

        for lang, rate, expected in (("en_US", 0, ["-r", "-90", "-l", "en"]),
                                     ("", 5, ["-r", "100", "-l", ""]),
                                     ("de", 2, ["-r", "100", "-l", "de"])):
            before = len(self.env.records("spd-say"))
            self.assertResolved(self.call("tts_speak", {"text": "x", "lang": lang, "rate": rate}))
            self.assertEqual(self.spd_say_calls(before + 2)[before + 1], expected + ["--", "x"])

    def test_blank_text_and_bad_arguments_run_nothing(self):
        self.fake("spd-say")
        self.start_app()
        self.assertResolved(self.call("tts_speak", {"text": " \t\r\n\u3000\u00a0"}))
        self.assertResolved(self.call("tts_speak", {"text": " " * 400 + "late letters"}))
        self.assertRejected(self.call("tts_speak", {}),
                            "invalid args `text` for command `tts_speak`: "
                            "command tts_speak missing required key text")
        answer = self.call("tts_speak", {"text": "hi", "rate": "fast"})
        self.assertTrue(answer["error"].startswith(
            "invalid args `rate` for command `tts_speak`: "), answer)
        self.call("tts_available")
        self.assertEqual(self.env.records("spd-say"), [])

    def test_availability_is_probed_once(self):
        tool = self.fake("spd-say")
        app = self.start_app()
        self.assertResolved(self.call("tts_available"), True)
        tool.unlink()
        self.assertResolved(self.call("tts_available"), True)
        self.assertRejected(self.call("tts_speak", {"text": "hello"}), "no tts backend")
        self.assertRejected(self.call("tts_speak", {"text": "   "}), "no tts backend")
        self.assertResolved(self.call("tts_stop"))
        app.stop()

        self.start_app()  # a new process without the tool
        self.assertResolved(self.call("tts_available"), False)
        self.fake("spd-say")
        self.assertResolved(self.call("tts_available"), False)
        self.assertResolved(self.call("tts_speak", {"text": "now"}))
        self.assertEqual(self.spd_say_calls(2)[1], ["-r", "0", "--", "now"])


if __name__ == "__main__":
    e2e.main()
