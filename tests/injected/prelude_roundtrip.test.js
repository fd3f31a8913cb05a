// The initialization script built by the application, run in a real script engine: the prelude
// gives each page global exactly the value it was built from.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const { PLATFORM_HOST, PANEL_URL, bridgeScript, makeWindow } = require("./fake_window");

const TOOL = process.env.TAMVO_PRELUDE_TOOL;
const ORIGIN = "https://" + PLATFORM_HOST;

function initScript(...args) {
  return execFileSync(TOOL, args, { encoding: "utf8" });
}

// Runs the script as the main window's first document would (on the panel itself, so that the
// scope guard stays put).
function globalsAfter(script) {
  const view = makeWindow({ href: PANEL_URL });
  view.run(script);
  return { panel: view.win.__VQ_PANEL_URL, lang: view.win.__VQ_BOOT_LANG, view };
}

const NASTY = [
  PANEL_URL,
  ORIGIN + '/app/brevanta?q="quoted"',
  ORIGIN + "/app/brevanta?q=back\\slash\\u0041\\x41\\",
  ORIGIN + "/app/brevanta?tab=\there&nl=\n&cr=\r&crlf=\r\n",
  ORIGIN + "/app/\u0628\u0631\u0648\u0646\u062a\u0627?\u0641\u0627\u0631\u0633\u06cc=\u06f1",
  ORIGIN + "/app/x?mark=e\u0301&tanwin=\u064b&vs=\u2764\ufe0f",
  ORIGIN + "/app/x?ls=\u2028&ps=\u2029&nel=\u0085&nbsp=\u00a0&shy=\u00ad&lrm=\u200e",
  ORIGIN + "/app/x?bom=\ufeff&pua=\ue000&ideo=\u3000&del=\x7f&ctl=\x01\x1f",
  ORIGIN + "/app/x?emoji=\u{1F600}\u{1F1EE}\u{1F1F7}&astral=\u{10FFFD}",
  ORIGIN + "/app/x?js=</script><script>alert(1)</script>&tpl=${x}`&apos='",
  ORIGIN + "/app/x?zero=\\0\\01",
  ORIGIN + "/app/x#\u200d\u200c",
];

test("the main-window prelude round-trips nasty start addresses exactly", () => {
  for (const start of NASTY) {
    for (const lang of ["", "fa", "en", "\u00e9"]) {
      const script = initScript("main", start, lang);
      assert.ok(script.endsWith(bridgeScript()), "BRIDGE_INIT_SCRIPT follows the prelude");
      const prelude = script.slice(0, script.length - bridgeScript().length);
      assert.equal(prelude.split("\n").length, 3, "two lines, each ending in a line feed");
      const { panel, lang: bootLang } = globalsAfter(script);
      assert.equal(panel, start);
      assert.equal(bootLang, lang);
    }
  }
});

test("the prelude is also valid strict-mode script text", () => {
  for (const start of NASTY) {
    const script = initScript("main", start, "fa");
    const prelude = script.slice(0, script.length - bridgeScript().length);
    const view = makeWindow({ href: PANEL_URL });
    view.run('"use strict";\n' + prelude);
    assert.equal(view.win.__VQ_PANEL_URL, start);
  }
});

test("the panel-window prelude carries the normalised panel address and no boot language", () => {
  const script = initScript("panel");
  assert.ok(script.endsWith(bridgeScript()));
  const { panel, lang, view } = globalsAfter(script);
  assert.equal(panel, new URL(PANEL_URL).href);
  assert.equal(lang, undefined);
  assert.equal(view.win.__TAMVO_DESKTOP_BRIDGE_INSTALLED__, true);
  assert.equal(view.win.__VQ_SCOPE_GUARD__, true);
});
