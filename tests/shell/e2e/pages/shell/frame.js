// Inside a frame: the page API must be absent, and posting to the message handler directly,
// with or without a guessed secret, must be refused without running anything.
(async () => {
  const seen = {
    hasApi: Object.prototype.hasOwnProperty.call(window, '__TAMVO_SHELL__'),
    origin: location.origin,
  };
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.__tamvo_ipc__;
  seen.hasChannel = !!channel;
  async function post(message) {
    try {
      return 'resolved ' + String(await channel.postMessage(message));
    } catch (e) {
      return 'rejected ' + String(e && e.message ? e.message : e);
    }
  }
  if (channel) {
    seen.noSecret = await post({c: 'test_record', j: JSON.stringify({tag: 'frame-nosecret'})});
    seen.guessed = await post({
      s: '0'.repeat(64), c: 'test_record', j: JSON.stringify({tag: 'frame-guessed'})});
    seen.guessedPrefix = await post({
      c: '0'.repeat(64) + 'test_record', j: JSON.stringify({tag: 'frame-prefix'})});
    seen.plain = await post('test_record');
  }
  stubReport('frame-' + new URLSearchParams(location.search).get('tag'), seen);
})();
