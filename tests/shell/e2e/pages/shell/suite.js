// Drives the window shell through the page API and reports what it saw to the stub.
(async () => {
  const params = new URLSearchParams(location.search);
  const suite = params.get('suite');
  const api = window.__TAMVO_SHELL__;

  async function outcome(promise) {
    try {
      return {ok: await promise};
    } catch (e) {
      return {err: e, type: typeof e};
    }
  }
  const call = (command, args) => outcome(api.invoke(command, args));
  const info = api ? await call('test_info', {}) : {};
  const label = info.ok ? info.ok.window : 'unknown';
  const report = (key, data) => stubReport(key + '-' + label, data);
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  async function waitGo(name) {
    for (;;) {
      const r = await fetch('/shell/go/' + name, {cache: 'no-store'});
      if (r.ok) return r.json();
      await sleep(100);
    }
  }
  function frame(src) {
    const f = document.createElement('iframe');
    f.src = src;
    document.body.appendChild(f);
    return f;
  }

  if (suite === 'basic') {
    frame('/shell/frame.html?tag=same');
    frame('https://other.example/shell/frame.html?tag=cross');
    const result = {
      hasApi: typeof api === 'object' && typeof api.invoke === 'function' &&
          typeof api.listen === 'function',
      info: info,
      echo: await call('test_echo', {a: [1, 'two', {three: 3}], b: null, u: 'üñí \u2028'}),
      kinds: {},
      reject: await call('test_answer', {kind: 'reject', value: 'exact "error" text – ü'}),
      rejectEmpty: await call('test_answer', {kind: 'reject', value: ''}),
      misspelt: await call('test_ech', {}),
      upper: await call('TEST_ECHO', {}),
      notFound: await call('pelk_devtools', {}),
      bytes: await call('test_bytes', new Uint8Array([0, 1, 127, 128, 255])),
      arrayBuffer: await call('test_bytes', new Uint8Array([9, 8, 7]).buffer),
      jsonArray: await call('test_bytes', [1, 2]),
      name: await call('plugin:app|name'),
      version: await call('plugin:app|version'),
      identifier: await call('plugin:app|identifier'),
      unsupported: await call('plugin:path|join', {}),
      refusedGroup: await call('plugin:window|set_title', {title: 'x'}),
      takenLabel: await call('test_open_window', {label: 'main', url: location.href}),
      badLabel: await call('test_open_window', {label: 'bad label', url: location.href}),
      worker: await call('test_blocking_fails', {}),
      badEvent: await outcome(api.listen('bad event', () => {})),
      apiWritable: (() => {
        try { window.__TAMVO_SHELL__ = null; } catch (e) { /* strict-mode pages throw */ }
        return window.__TAMVO_SHELL__ === api;
      })(),
    };
    const values = {null: null, true: true, false: false, zero: 0, negative: -1.5,
                    big: 9007199254740991, text: 'ünïcode "q"', empty: '', object: {k: [1, {}]},
                    array: [null, true, 'x']};
    for (const [name, value] of Object.entries(values)) {
      result.kinds[name] = await call('test_answer', {kind: 'resolve', value: value});
    }
    report('basic', result);
  } else if (suite === 'refused') {
    report('refused', {
      hasApi: !!api,
      href: location.href,
      echo: await outcome(api.invoke('test_echo', {})),
      listen: await outcome(api.listen('e2e/ping', () => {})),
    });
  } else if (suite === 'events') {
    const got = [];
    let reported = Promise.resolve();
    const unlisten = await api.listen('e2e/ping', (e) => {
      got.push(e);
      // One after the other, so that the stub logs them in the order they came.
      reported = reported.then(() => report('event', e));
    });
    await report('listening', true);
    if (label === 'main') {
      await waitGo('emit');
      await call('test_emit', {event: 'e2e/ping', payload: {n: 1, s: 'ünï'}});
      while (got.length < 1) await sleep(20);
      unlisten();
      await call('test_emit', {event: 'e2e/ping', payload: {n: 2}});
      report('main-done', got);
    }
  } else if (suite === 'sneak') {
    // A refused page starts loading an admitted one and keeps calling until it is replaced:
    // its calls must still count as its own.
    location.href = 'https://' + params.get('target') + '/shell/slow';
    const seen = [];
    const until = Date.now() + 1500;
    while (Date.now() < until) {
      seen.push((await call('test_record', {tag: 'sneak'})).err || 'ran');
      await sleep(50);
    }
    report('sneak', seen);
  } else if (suite === 'ops') {
    report('ops', await call('test_worker_ops', {}));
  } else if (suite === 'centre') {
    report('centre', await call('test_center_after_server_resize', {}));
  } else if (suite === 'late') {
    await report('late-calling', true);  // sent before the call closes this window
    report('late', await call('test_close_then_answer', {}));
  } else if (suite === 'alive') {
    await waitGo('alive');
    report('alive', await call('test_echo', {still: 'here'}));
  } else if (suite === 'first') {
    report('first', info);
  } else if (suite === 'exit') {
    await waitGo('exit');
    await call('test_exit', {code: 7});
  }
})();
