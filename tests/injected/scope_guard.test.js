// The scope-guard part of the injected script, in a fake window.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { PLATFORM_HOST, PANEL_URL, makeStorage, makeWindow } = require("./fake_window");

const ORIGIN = "https://" + PLATFORM_HOST;
const BOUNCE_KEY = "tamvo.scope.bounce";

function scopeTarget() {
  const view = makeWindow({ href: "https://elsewhere.example/" });
  view.run();
  return view.win.__vqScopeTarget;
}

test("scopeTarget: which landings go back to the panel", () => {
  const target = scopeTarget();
  const start = PANEL_URL;
  const back = new URL(start).href;
  const cases = [
    // [current address, referrer, expected]
    [ORIGIN + "/", "", back],
    [ORIGIN, "", back],
    [ORIGIN + "/index.html", "", back],
    [ORIGIN + "/index.htm", "", back],
    [ORIGIN + "/home", "", back],
    [ORIGIN + "/?x=1#top", "", back],
    [ORIGIN + "/?auth=1&next=/app/x", "", ""],
    [ORIGIN + "/index.html?next=", "", ""],
    [ORIGIN + "/home?ticket", "", ""],
    [ORIGIN + "/index.htm?tamvo_sso=1", "", ""],
    [ORIGIN + "/?%74icket=1", "", ""], // names compared after percent-decoding
    [ORIGIN + "/?Ticket=1", "", back], // case-sensitive
    [ORIGIN + "/?vqb=1", "", back],
    [ORIGIN + "/Home", "", ""],
    [ORIGIN + "/index.html/", "", ""],
    [ORIGIN + "/app/brevanta", "", ""],
    [ORIGIN + "/app/brevanta/chart/1", "", ""],
    [ORIGIN + "/app/brevanta2", "", ""],
    [ORIGIN + "/app/brevanta2", ORIGIN + "/", back],
    [ORIGIN + "/app/chess", ORIGIN + "/", back],
    [ORIGIN + "/app/chess", ORIGIN + "/home?x", back],
    [ORIGIN + "/app/chess", ORIGIN + "/app/brevanta", ""],
    [ORIGIN + "/app/chess", "https://other.example/", ""],
    [ORIGIN + "/app/chess", "not a url", ""],
    [ORIGIN + "/api/me", "", ""],
    ["https://other.example/", "", ""],
    [ORIGIN + ":8443/", "", ""],
    ["http://" + PLATFORM_HOST + "/", "", ""],
    ["not a url", "", ""],
  ];
  for (const [here, referrer, expected] of cases) {
    assert.equal(target(start, here, referrer), expected, `${here} from ${referrer}`);
  }
});

test("scopeTarget: starts that are not a panel, or the browser panel, never act", () => {
  const target = scopeTarget();
  const starts = [
    ORIGIN + "/",
    ORIGIN + "/home",
    ORIGIN + "/apps/brevanta",
    ORIGIN + "/app/",
    ORIGIN + "/app//x",
    ORIGIN + "/app/browser",
    ORIGIN + "/app/browser?x=1",
    ORIGIN + "/app/browser/tab/2",
    "not a url",
  ];
  for (const start of starts) assert.equal(target(start, ORIGIN + "/", ""), "", start);
  // Another panel name that merely begins with "browser" is a panel of its own.
  assert.equal(target(ORIGIN + "/app/browser2", ORIGIN + "/", ""), ORIGIN + "/app/browser2");
  // The own path is the panel name only, whatever follows it.
  assert.equal(target(ORIGIN + "/app/chess/board", ORIGIN + "/app/chess/x", ""), "");
  // The answer is the start address in its serialised form.
  assert.equal(
    target("HTTPS://" + PLATFORM_HOST.toUpperCase() + "/app/x?a b", ORIGIN + "/", ""),
    ORIGIN + "/app/x?a%20b"
  );
});

// One document load of a window: runs the guard and tells where it sent the window.
function land(href, { storage, now, referrer, panelUrl = PANEL_URL, frame } = {}) {
  const view = makeWindow({ href, storage, now, referrer, panelUrl, frame });
  view.run();
  return view.replaced;
}

test("install: globals first, also in frames and without a panel address", () => {
  for (const options of [{ frame: true }, { panelUrl: undefined }, { panelUrl: "" }, { panelUrl: 5 }]) {
    const view = makeWindow({ href: ORIGIN + "/", ...options });
    view.run();
    assert.equal(view.win.__VQ_SCOPE_GUARD__, true);
    assert.equal(typeof view.win.__vqScopeTarget, "function");
    assert.deepEqual(view.replaced, [], JSON.stringify(options));
  }
  // A second run in the same document does nothing more.
  const view = makeWindow({ href: ORIGIN + "/", panelUrl: PANEL_URL });
  view.run();
  view.run();
  assert.equal(view.replaced.length, 1);
});

test("bounce series with sessionStorage: three bounces, then the window stays", () => {
  const storage = makeStorage();
  const start = 1_700_000_000_000;
  const results = [0, 1, 2, 3].map((i) => land(ORIGIN + "/", { storage, now: start + i * 1000 }));
  assert.deepEqual(results, [[PANEL_URL], [PANEL_URL], [PANEL_URL], []]);
  assert.equal(storage.getItem(BOUNCE_KEY), JSON.stringify({ n: 3, t: start + 2000 }));
  // A refused bounce does not stamp the time: 15 s after the last bounce a new series starts.
  assert.deepEqual(land(ORIGIN + "/", { storage, now: start + 2000 + 14999 }), []);
  assert.deepEqual(land(ORIGIN + "/", { storage, now: start + 2000 + 15000 }), [PANEL_URL]);
  assert.equal(storage.getItem(BOUNCE_KEY), JSON.stringify({ n: 1, t: start + 17000 }));
});

test("bounce records that do not count", () => {
  const now = 1_700_000_000_000;
  const cases = [
    [JSON.stringify({ n: 3, t: now - 15000 }), 1], // too old
    [JSON.stringify({ n: 3, t: now + 60000 }), "stay"], // in the future: still counts
    [JSON.stringify({ n: "3", t: now }), 1],
    [JSON.stringify({ n: 3, t: String(now) }), 1],
    [JSON.stringify({ t: now }), 1],
    [JSON.stringify([3, now]), 1],
    ["null", 1],
    ["7", 1],
    [JSON.stringify({ n: 2.9, t: now }), 3], // truncated to 2
    [JSON.stringify({ n: 4294967298, t: now }), 3], // wraps to 2
    [JSON.stringify({ n: -5, t: now }), -4],
  ];
  for (const [stored, expected] of cases) {
    const storage = makeStorage({ [BOUNCE_KEY]: stored });
    const replaced = land(ORIGIN + "/", { storage, now });
    if (expected === "stay") {
      assert.deepEqual(replaced, [], stored);
    } else {
      assert.deepEqual(replaced, [PANEL_URL], stored);
      assert.equal(storage.getItem(BOUNCE_KEY), JSON.stringify({ n: expected, t: now }), stored);
    }
  }
});

test("a stored value that is not JSON leads to the address-carried count", () => {
  const storage = makeStorage({ [BOUNCE_KEY]: "{not json" });
  assert.deepEqual(land(ORIGIN + "/", { storage }), [PANEL_URL + "&vqb=1"]);
});

test("without sessionStorage the count travels in vqb: two bounces at most", () => {
  const storage = "broken";
  const first = land(ORIGIN + "/", { storage });
  assert.deepEqual(first, [PANEL_URL + "&vqb=1"]);
  assert.deepEqual(land(ORIGIN + "/?vqb=1", { storage }), [PANEL_URL + "&vqb=2"]);
  assert.deepEqual(land(ORIGIN + "/?vqb=2", { storage }), []);
  assert.deepEqual(land(ORIGIN + "/home?a=1&vqb=7", { storage }), []);
  // "vqb" must follow "?" or "&" and carry digits; the fragment is searched too.
  assert.deepEqual(land(ORIGIN + "/?xvqb=5", { storage }), [PANEL_URL + "&vqb=1"]);
  assert.deepEqual(land(ORIGIN + "/?vqb=x&vqb=1", { storage }), [PANEL_URL + "&vqb=2"]);
  assert.deepEqual(land(ORIGIN + "/#&vqb=3", { storage }), []);
  assert.deepEqual(land(ORIGIN + "/?vqb=4294967297", { storage }), [PANEL_URL + "&vqb=2"]);
});

test("the address-carried count replaces every vqb of the target", () => {
  const start = ORIGIN + "/app/brevanta?vqb=9&a=1&vqb=8";
  const replaced = land(ORIGIN + "/", { storage: "broken", panelUrl: start });
  assert.deepEqual(replaced, [ORIGIN + "/app/brevanta?vqb=1&a=1"]);
});

test("a landing led to by the launcher bounces; the referrer failing to read is no referrer", () => {
  assert.deepEqual(land(ORIGIN + "/app/chess", { referrer: ORIGIN + "/" }), [PANEL_URL]);
  const view = makeWindow({ href: ORIGIN + "/app/chess", panelUrl: PANEL_URL, referrerThrows: true });
  view.run();
  assert.deepEqual(view.replaced, []);
  const launcher = makeWindow({ href: ORIGIN + "/", panelUrl: PANEL_URL, referrerThrows: true });
  launcher.run();
  assert.deepEqual(launcher.replaced, [PANEL_URL]);
});

test("a throwing location.replace does not break the page", () => {
  const view = makeWindow({ href: ORIGIN + "/", panelUrl: PANEL_URL });
  view.win.location.replace = () => {
    throw new Error("blocked");
  };
  assert.doesNotThrow(() => view.run());
});
