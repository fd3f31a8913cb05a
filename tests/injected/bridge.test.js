// The desktop bridge part of the injected script, in a fake window.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { MAKER_DOMAIN, makeShell, makeWindow, makeSource, settle } = require("./fake_window");

const ORIGIN = "https://app." + MAKER_DOMAIN;

// A page with a shell whose "tts_available" answers `available`; calls are recorded as JSON.
function page({ available = true, origin, href, shellAnswers } = {}) {
  const shell = makeShell(
    shellAnswers || { tts_available: () => Promise.resolve(available) }
  );
  const view = makeWindow({ shell, origin, href: href || ORIGIN + "/app/brevanta" });
  view.run();
  const commands = () => shell.calls.map((c) => c.command);
  const argsOf = (name) =>
    shell.calls.filter((c) => c.command === name).map((c) => JSON.parse(JSON.stringify(c.args)));
  return { view, shell, commands, argsOf };
}

async function speak(p, data, origin = ORIGIN) {
  p.view.message({ type: "tamvo.tts.speak", ...data }, origin);
  await settle();
}

test("installs once, with its globals, even when the script runs twice", () => {
  const view = makeWindow({});
  view.run();
  view.run();
  assert.equal(view.listeners.filter((l) => l.type === "message").length, 1);
  assert.equal(view.win.__TAMVO_DESKTOP_BRIDGE_INSTALLED__, true);
  assert.equal(view.win.__TAMVO_DESKTOP__, true);
});

test("ping: pong to the source with the sender's origin, only when speech is available", async () => {
  for (const available of [true, false, 1, 0, "yes", ""]) {
    const p = page({ available });
    const source = makeSource();
    p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
    await settle();
    assert.deepEqual(p.commands(), ["tts_available"]);
    if (available) {
      assert.equal(source.received.length, 1, String(available));
      assert.equal(source.received[0].message.type, "tamvo.tts.pong");
      assert.equal(source.received[0].targetOrigin, ORIGIN);
    } else {
      assert.equal(source.received.length, 0, String(available));
    }
    assert.equal(p.view.posted.length, 0);
  }
});

test("ping without a source answers on the bridge's own window", async () => {
  const p = page();
  p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, null);
  await settle();
  assert.equal(p.view.posted.length, 1);
  assert.equal(p.view.posted[0].message.type, "tamvo.tts.pong");
});

test("two pings before the first answer: one probe, one pong", async () => {
  let answer;
  const p = page({
    shellAnswers: { tts_available: () => new Promise((resolve) => (answer = resolve)) },
  });
  const source = makeSource();
  p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
  p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
  await settle();
  assert.equal(source.received.length, 0);
  answer(true);
  await settle();
  assert.equal(source.received.length, 1);
  // Once probed, later pings answer from the cache.
  p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
  await settle();
  assert.equal(source.received.length, 2);
  assert.deepEqual(p.commands(), ["tts_available"]);
});

test("a failed probe is not repeated and counts as unavailable", async () => {
  const cases = {
    rejects: { tts_available: () => Promise.reject("Command tts_available not allowed by ACL") },
    "returns a non-promise": { tts_available: () => true },
    throws: {
      tts_available: () => {
        throw new Error("boom");
      },
    },
  };
  for (const [what, shellAnswers] of Object.entries(cases)) {
    const p = page({ shellAnswers });
    const source = makeSource();
    p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
    await settle();
    await speak(p, { text: "hello" });
    p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
    await settle();
    assert.equal(source.received.length, 0, what);
    assert.deepEqual(p.commands(), ["tts_available"], what);
  }
});

test("no shell API, or one without invoke: nothing is sent and nothing throws", async () => {
  for (const shell of [undefined, {}, { invoke: 5 }]) {
    const view = makeWindow({ shell });
    view.run();
    const source = makeSource();
    view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
    view.message({ type: "tamvo.tts.speak", text: "hi" }, ORIGIN, source);
    await settle();
    assert.equal(source.received.length, 0);
  }
});

test("the shell API is looked up at each call, not at install", async () => {
  const view = makeWindow({});
  view.run();
  const shell = makeShell({ tts_available: () => Promise.resolve(true) });
  view.win.__TAMVO_SHELL__ = shell;
  const source = makeSource();
  view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
  await settle();
  assert.equal(source.received.length, 1);
});

test("stop calls tts_stop only once speech is known to be available", async () => {
  const p = page();
  p.view.message({ type: "tamvo.tts.stop" }, ORIGIN);
  await settle();
  assert.deepEqual(p.commands(), []);
  p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, makeSource());
  await settle();
  p.view.message({ type: "tamvo.tts.stop" }, ORIGIN);
  await settle();
  assert.deepEqual(p.commands(), ["tts_available", "tts_stop"]);
  assert.deepEqual(p.argsOf("tts_stop"), [{}]);

  const unavailable = page({ available: false });
  unavailable.view.message({ type: "tamvo.tts.ping" }, ORIGIN, makeSource());
  await settle();
  unavailable.view.message({ type: "tamvo.tts.stop" }, ORIGIN);
  await settle();
  assert.deepEqual(unavailable.commands(), ["tts_available"]);
});

test("speak: probe first, then tts_speak with the text, language and rate", async () => {
  const p = page();
  await speak(p, { text: "  salaam  ", lang: "fa-IR", rate: 1.5 });
  assert.deepEqual(p.commands(), ["tts_available", "tts_speak"]);
  assert.deepEqual(p.argsOf("tts_speak"), [{ text: "salaam", lang: "fa-IR", rate: 1.5 }]);

  const unavailable = page({ available: false });
  await speak(unavailable, { text: "salaam" });
  assert.deepEqual(unavailable.commands(), ["tts_available"]);
});

test("a speak that arrives while the probe waits is dropped", async () => {
  let answer;
  const p = page({
    shellAnswers: { tts_available: () => new Promise((resolve) => (answer = resolve)) },
  });
  p.view.message({ type: "tamvo.tts.speak", text: "first" }, ORIGIN);
  p.view.message({ type: "tamvo.tts.speak", text: "second" }, ORIGIN);
  answer(true);
  await settle();
  assert.deepEqual(p.argsOf("tts_speak").map((a) => a.text), ["first"]);
});

test("blank or non-string text calls nothing and starts no probe", async () => {
  const p = page();
  for (const text of ["", "   ", "\n\t\u00a0\u2028\ufeff", 42, null, undefined, ["a"], { a: 1 }]) {
    await speak(p, { text });
  }
  assert.deepEqual(p.commands(), []);
});

test("text is cut to 400 UTF-16 units, then trimmed", async () => {
  const p = page();
  const long = "a".repeat(397) + "   " + "b".repeat(100);
  await speak(p, { text: long });
  const persian = "\u0633".repeat(500);
  await speak(p, { text: persian });
  // 501 units: the cut falls inside the 200th pair, as counting UTF-16 units does.
  const emoji = "\u{1F600}".repeat(250);
  await speak(p, { text: " " + emoji });
  const texts = p.argsOf("tts_speak").map((a) => a.text);
  assert.deepEqual(texts, ["a".repeat(397), "\u0633".repeat(400), "\u{1F600}".repeat(199) + "\uD83D"]);
});

test("rate: a number in (0, 2] is kept, anything else is 1.0", async () => {
  const cases = [
    [2, 2],
    [0.5, 0.5],
    [1e-9, 1e-9],
    [0, 1],
    [-1, 1],
    [2.5, 1],
    [2.0000001, 1],
    ["1.5", 1],
    [undefined, 1],
    [null, 1],
    [NaN, 1],
    [Infinity, 1],
  ];
  const p = page();
  for (const [rate] of cases) await speak(p, { text: "x", rate });
  assert.deepEqual(
    p.argsOf("tts_speak").map((a) => a.rate),
    cases.map(([, expected]) => expected)
  );
});

test("lang: any string is passed on, the empty one included; otherwise fa-IR", async () => {
  const p = page();
  for (const lang of ["", "en-US", "de", 5, null, undefined]) await speak(p, { text: "x", lang });
  assert.deepEqual(
    p.argsOf("tts_speak").map((a) => a.lang),
    ["", "en-US", "de", "fa-IR", "fa-IR", "fa-IR"]
  );
});

test("trusted senders: own origin, the maker's domain and subdomains, localhost", async () => {
  const cases = [
    [ORIGIN, true],
    ["https://" + MAKER_DOMAIN, true],
    ["http://" + MAKER_DOMAIN + ":8080", true],
    ["https://deep.sub." + MAKER_DOMAIN, true],
    ["wss://x." + MAKER_DOMAIN, true],
    ["https://evil" + MAKER_DOMAIN, false],
    ["https://" + MAKER_DOMAIN + ".evil.example", false],
    ["http://localhost:3000", true],
    ["http://127.0.0.1", true],
    ["http://127.0.0.2", false],
    ["https://localhost.evil.example", false],
    ["null", false],
    ["", false],
    ["not a url", false],
  ];
  for (const [origin, trusted] of cases) {
    const p = page({ href: "https://panel.other.example/app/x" });
    const source = makeSource();
    p.view.message({ type: "tamvo.tts.ping" }, origin, source);
    await settle();
    assert.equal(source.received.length, trusted ? 1 : 0, origin);
    if (trusted) assert.equal(source.received[0].targetOrigin, origin);
  }
});

test("opaque origins: trusted only inside an opaque page, answered to *", async () => {
  const opaque = page({ origin: "null", href: "data:text/html,x" });
  const source = makeSource();
  opaque.view.message({ type: "tamvo.tts.ping" }, "null", source);
  await settle();
  assert.equal(source.received.length, 1);
  assert.equal(source.received[0].targetOrigin, "*");

  const normal = page();
  const other = makeSource();
  normal.view.message({ type: "tamvo.tts.ping" }, "null", other);
  await settle();
  assert.equal(other.received.length, 0);
  assert.deepEqual(normal.commands(), []);
});

test("messages that are not speech requests are ignored", async () => {
  const p = page();
  const source = makeSource();
  const ignored = [
    "tamvo.tts.ping",
    null,
    0,
    { type: 5 },
    { type: ["tamvo.tts.ping"] },
    { type: "tamvo.tts.pong" },
    { type: "tamvo.tts.unknown" },
    { type: "tamvo.ttsping" },
    { type: "other.tamvo.tts.ping" },
    { type: "TAMVO.TTS.PING" },
  ];
  for (const data of ignored) p.view.message(data, ORIGIN, source);
  await settle();
  assert.deepEqual(p.commands(), []);
  assert.equal(source.received.length, 0);
});

test("a failing post is swallowed", async () => {
  const p = page();
  const source = {
    postMessage() {
      throw new Error("gone");
    },
  };
  p.view.message({ type: "tamvo.tts.ping" }, ORIGIN, source);
  await settle();
  assert.deepEqual(p.commands(), ["tts_available"]);
});
