// Injected by the test host into its windows: on the local page, call an admitted command
// and tell the host (local pages cannot reach the stub).
if (location.protocol === 'tamvo:') {
  window.addEventListener('DOMContentLoaded', async () => {
    const api = window.__TAMVO_SHELL__;
    let echo;
    try {
      echo = JSON.stringify(await api.invoke('test_echo', {from: 'local'}));
    } catch (e) {
      echo = 'rejected ' + e;
    }
    let name;
    try {
      name = await api.invoke('plugin:app|name');
    } catch (e) {
      name = 'rejected ' + e;
    }
    await api.invoke('test_record', {tag: 'local ' + location.href + ' ' + echo + ' ' + name});
  });
}
