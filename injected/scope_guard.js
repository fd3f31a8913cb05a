/*
 * Scope guard. A panel window shows its own panel and nothing else: when the top-level window
 * lands, on its own origin, on the platform's launcher (or on a page the launcher led to), it is
 * sent back to its panel address. A series of bounces stops after three within 15 s, so a panel
 * address that itself lands on the launcher releases the window.
 */
(function () {
  "use strict";
  if (window.__VQ_SCOPE_GUARD__) return;
  window.__VQ_SCOPE_GUARD__ = true;

  var KEEP_PARAMS = ["auth", "next", "redirect", "share", "tamvo_sso", "signin", "login", "ticket"];
  var LAUNCHER_PATHS = ["", "/", "/index.html", "/index.htm", "/home"];
  var OWN_PANEL = /^\/app\/[^\/]+/;
  var BROWSER_PANEL = "/app/browser";
  var BOUNCE_KEY = "tamvo.scope.bounce";
  var BOUNCE_WINDOW_MS = 15000;
  var BOUNCE_LIMIT = 3;
  var FALLBACK_PARAM = "vqb";
  var FALLBACK_LIMIT = 2;
  var NativeURL = URL;

  function parse(text) {
    try {
      return new NativeURL(text);
    } catch (e) {
      return null;
    }
  }

  function isLauncherEntry(path) {
    return LAUNCHER_PATHS.indexOf(path) !== -1;
  }

  // The address to send the window back to, or "" to leave it alone. Pure.
  function scopeTarget(start, here, referrer) {
    var startUrl = parse(start);
    var hereUrl = parse(here);
    if (!startUrl || !hereUrl || startUrl.origin !== hereUrl.origin) return "";
    var own = OWN_PANEL.exec(startUrl.pathname);
    if (!own || own[0] === BROWSER_PANEL) return "";
    var ownPath = own[0];
    var path = hereUrl.pathname;
    if (path === ownPath || path.indexOf(ownPath + "/") === 0) return "";
    // Sign-in and hand-off routes come back to the panel by themselves.
    for (var i = 0; i < KEEP_PARAMS.length; i++) {
      if (hereUrl.searchParams.has(KEEP_PARAMS[i])) return "";
    }
    if (isLauncherEntry(path)) return startUrl.href;
    if (referrer) {
      var from = parse(referrer);
      if (from && from.origin === startUrl.origin && isLauncherEntry(from.pathname)) {
        return startUrl.href;
      }
    }
    return "";
  }
  window.__vqScopeTarget = scopeTarget;

  // Bounce count carried in the address when sessionStorage cannot be used.
  function bounceWithoutStorage(here, target) {
    var seen = 0;
    try {
      var match = /[?&]vqb=([0-9]+)/.exec(here);
      if (match) seen = Number(match[1]) | 0;
    } catch (e) {
      seen = 0;
    }
    if (seen >= FALLBACK_LIMIT) return;
    var next = new NativeURL(target);
    next.searchParams.set(FALLBACK_PARAM, String(seen + 1));
    window.location.replace(next.href);
  }

  try {
    if (window.top !== window.self) return;
    var start = window.__VQ_PANEL_URL;
    if (typeof start !== "string" || start === "") return;
    var here = String(window.location.href);
    var referrer = "";
    try {
      referrer = document.referrer ? String(document.referrer) : "";
    } catch (e) {
      referrer = "";
    }
    var target = scopeTarget(start, here, referrer);
    if (!target) return;

    try {
      var now = Date.now();
      var count = 0;
      var stored = window.sessionStorage.getItem(BOUNCE_KEY);
      if (stored !== null) {
        var record = JSON.parse(stored);
        if (
          record &&
          typeof record === "object" &&
          typeof record.t === "number" &&
          now - record.t < BOUNCE_WINDOW_MS &&
          typeof record.n === "number"
        ) {
          count = record.n | 0;
        }
      }
      if (count >= BOUNCE_LIMIT) return;
      window.sessionStorage.setItem(BOUNCE_KEY, JSON.stringify({ n: count + 1, t: now }));
    } catch (e) {
      bounceWithoutStorage(here, target);
      return;
    }
    window.location.replace(target);
  } catch (e) {
    // The guard must never break a page.
  }
})();
