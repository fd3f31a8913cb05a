/*
 * Desktop bridge. Panels talk to the frame above them with "tamvo.tts.*" window messages; in a
 * top-level window that frame is the window itself, so the bridge listens here and answers with
 * the desktop's native speech through the application's commands. A panel that never receives
 * "tamvo.tts.pong" keeps the web engine's own speech.
 */
(function () {
  "use strict";
  if (window.__TAMVO_DESKTOP_BRIDGE_INSTALLED__) return;
  window.__TAMVO_DESKTOP_BRIDGE_INSTALLED__ = true;
  window.__TAMVO_DESKTOP__ = true;

  var MAKER_DOMAIN = "@MAKER_DOMAIN@";
  var MAX_TEXT = 400;
  var DEFAULT_LANG = "fa-IR";
  var DEFAULT_RATE = 1.0;
  // Page scripts run after this one and may replace these globals.
  var NativePromise = Promise;
  var NativeURL = URL;

  var nativeTtsProbed = false;
  var nativeTtsAvailable = false;

  function ownOrigin() {
    return typeof window.origin === "string" ? window.origin : String(window.location.origin);
  }

  function isTrustedOrigin(origin) {
    if (origin === ownOrigin()) return true;
    var host;
    try {
      host = new NativeURL(origin).hostname;
    } catch (e) {
      return false;
    }
    return (
      host === MAKER_DOMAIN ||
      host.endsWith("." + MAKER_DOMAIN) ||
      host === "localhost" ||
      host === "127.0.0.1"
    );
  }

  // The shell's invoke function, looked up at each call: the shell's page API script may run
  // before or after this one.
  function invoke(command, args) {
    try {
      var shell = window.__TAMVO_SHELL__;
      if (!shell || typeof shell.invoke !== "function") return null;
      return shell.invoke(command, args);
    } catch (e) {
      return null;
    }
  }

  // Asks "tts_available" at most once per document; until the answer comes, callers see false.
  function probeNativeTts() {
    if (nativeTtsProbed) return NativePromise.resolve(nativeTtsAvailable);
    nativeTtsProbed = true;
    var pending = invoke("tts_available", {});
    if (!pending || typeof pending.then !== "function") {
      nativeTtsAvailable = false;
      return NativePromise.resolve(false);
    }
    return new NativePromise(function (resolve) {
      function unavailable() {
        nativeTtsAvailable = false;
        resolve(false);
      }
      try {
        pending.then(function (answer) {
          nativeTtsAvailable = !!answer;
          resolve(nativeTtsAvailable);
        }, unavailable);
      } catch (e) {
        unavailable();
      }
    });
  }

  function speak(data) {
    var text = typeof data.text === "string" ? data.text.slice(0, MAX_TEXT).trim() : "";
    if (!text) return;
    var lang = typeof data.lang === "string" ? data.lang : DEFAULT_LANG;
    var rate =
      typeof data.rate === "number" && data.rate > 0 && data.rate <= 2 ? data.rate : DEFAULT_RATE;
    probeNativeTts().then(function (available) {
      if (available) invoke("tts_speak", { text: text, lang: lang, rate: rate });
    });
  }

  function stop() {
    if (nativeTtsAvailable) invoke("tts_stop", {});
  }

  function ping(event) {
    var source = event.source;
    var origin = event.origin;
    probeNativeTts().then(function (available) {
      if (!available) return;
      try {
        (source || window).postMessage(
          { type: "tamvo.tts.pong" },
          origin === "null" ? "*" : origin
        );
      } catch (e) {
        // The sender is gone or its origin changed: nobody is left to answer.
      }
    });
  }

  window.addEventListener("message", function (event) {
    try {
      var data = event.data;
      if (!data || typeof data.type !== "string" || data.type.indexOf("tamvo.tts.") !== 0) return;
      if (!isTrustedOrigin(event.origin)) return;
      if (data.type === "tamvo.tts.speak") speak(data);
      else if (data.type === "tamvo.tts.stop") stop();
      else if (data.type === "tamvo.tts.ping") ping(event);
    } catch (e) {
      // Never throw into the page.
    }
  });
})();
