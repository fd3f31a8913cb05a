// The test panel: reports each page load, then runs the JavaScript steps that the test scripts
// for this load at /__agent/step and reports each result. The body of a step gets the page API
// as `shell`; a rejected invoke arrives as its error string.
(function () {
  "use strict";
  var load = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var shell = window.__TAMVO_SHELL__;
  var AsyncFunction = Object.getPrototypeOf(async function () {}).constructor;

  stubReport("loaded", {
    load: load,
    href: location.href,
    cookie: document.cookie,
    stored: localStorage.getItem("tamvo-test"),
    shell: typeof shell,
    panel_url: window.__VQ_PANEL_URL,
  });

  function pause(ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  }

  async function nextStep(seq) {
    for (;;) {
      try {
        var reply = await fetch("/__agent/step?load=" + load + "&seq=" + seq, {cache: "no-store"});
        if (reply.ok) return await reply.text();
      } catch (e) {
        // the page is going away, or the stub is busy: ask again
      }
      await pause(100);
    }
  }

  async function run() {
    for (var seq = 0; ; seq++) {
      var body = await nextStep(seq);
      var result;
      try {
        result = {ok: true, value: await new AsyncFunction("shell", body)(shell)};
      } catch (e) {
        result = {ok: false, error: typeof e === "string" ? e : "thrown: " + e, kind: typeof e};
      }
      if (result.value === undefined) result.value = null;
      await stubReport("step-" + load + "-" + seq, result);
    }
  }

  run();
})();
