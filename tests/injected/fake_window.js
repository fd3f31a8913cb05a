// A small fake browser window for running the injected scripts in node's vm: just the parts
// the scripts touch (location, origin, frames, sessionStorage, messages, the shell's invoke).
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const MAKER_DOMAIN = process.env.TAMVO_MAKER_DOMAIN || "tamvo.example";
const PLATFORM_HOST = process.env.TAMVO_PLATFORM_HOST || "app.tamvo.example";
const PANEL_URL = `https://${PLATFORM_HOST}/app/brevanta?standalone=1&sv=1.0.0.8`;

function scriptPath() {
  const fromEnv = process.env.TAMVO_BRIDGE_SCRIPT;
  if (fromEnv) return fromEnv;
  return path.join(__dirname, "..", "..", "build", "generated", "bridge_init_script.js");
}

let cachedScript = null;
function bridgeScript() {
  if (cachedScript === null) cachedScript = fs.readFileSync(scriptPath(), "utf8");
  return cachedScript;
}

// A sessionStorage look-alike; `broken` makes every access throw, as in a page without storage.
function makeStorage(initial = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => void items.set(key, String(value)),
    removeItem: (key) => void items.delete(key),
  };
}

// A fake shell whose invoke records calls; `answers` maps a command to a function returning
// the promise (or value) that invoke gives back.
function makeShell(answers = {}) {
  const calls = [];
  return {
    calls,
    invoke(command, args) {
      calls.push({ command, args });
      const answer = answers[command];
      return answer ? answer(args) : Promise.resolve(null);
    },
  };
}

/**
 * Options: href (the document address), origin (page origin; defaults to that of href),
 * referrer, storage (a makeStorage() object, or "broken"), shell, frame (true: not the top
 * window), panelUrl (value of __VQ_PANEL_URL; undefined leaves it unset), now (ms clock).
 */
function makeWindow(options = {}) {
  const href = options.href || PANEL_URL;
  const replaced = [];
  const listeners = [];
  const posted = [];
  const win = {
    URL,
    Date: { now: () => (options.now === undefined ? Date.now() : options.now) },
    console,
    location: {
      href,
      get origin() {
        return new URL(href).origin;
      },
      replace: (target) => void replaced.push(String(target)),
    },
    document: {},
    addEventListener(type, listener) {
      listeners.push({ type, listener });
    },
    postMessage(message, targetOrigin) {
      posted.push({ message, targetOrigin, to: "self" });
    },
  };
  win.origin = options.origin === undefined ? new URL(href).origin : options.origin;
  win.window = win;
  win.self = win;
  win.top = options.frame ? { name: "parent" } : win;
  if (options.referrerThrows) {
    Object.defineProperty(win.document, "referrer", {
      get() {
        throw new Error("no referrer");
      },
    });
  } else {
    win.document.referrer = options.referrer || "";
  }
  if (options.storage === "broken") {
    Object.defineProperty(win, "sessionStorage", {
      get() {
        throw new Error("SecurityError");
      },
    });
  } else {
    win.sessionStorage = options.storage || makeStorage();
  }
  if (options.shell) win.__TAMVO_SHELL__ = options.shell;
  if (options.panelUrl !== undefined) win.__VQ_PANEL_URL = options.panelUrl;

  const context = vm.createContext(win);
  return {
    win,
    replaced,
    posted,
    listeners,
    run(script = bridgeScript()) {
      vm.runInContext(script, context, { filename: "bridge_init_script.js" });
    },
    // Delivers a message event to every "message" listener, as the browser would.
    message(data, origin, source) {
      for (const { type, listener } of listeners) {
        if (type === "message") listener({ data, origin, source });
      }
    },
  };
}

// Lets every queued promise reaction run.
function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}

// A source window that records what is posted to it.
function makeSource() {
  const received = [];
  return {
    received,
    postMessage(message, targetOrigin) {
      received.push({ message, targetOrigin });
    },
  };
}

module.exports = {
  MAKER_DOMAIN,
  PLATFORM_HOST,
  PANEL_URL,
  bridgeScript,
  makeStorage,
  makeShell,
  makeWindow,
  makeSource,
  settle,
};
