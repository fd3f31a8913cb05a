// The shell's page API, injected into the top frame of every page at document start.
// It captures what it needs before any page script runs, and keeps the per-process IPC secret
// in this closure only: frames (which get no copy of this script) cannot call in the page's name.
(function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__TAMVO_SHELL__')) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.__TAMVO_IPC_CHANNEL__;
  if (!channel) return;

  var SECRET = '__TAMVO_IPC_SECRET__';
  var post = Function.prototype.call.bind(channel.postMessage, channel);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var isView = ArrayBuffer.isView;
  var bufferTag = Function.prototype.call.bind(Object.prototype.toString);
  var NativeUint8Array = Uint8Array;
  var fromCharCode = Function.prototype.apply.bind(String.fromCharCode, null);
  var subarray = Function.prototype.call.bind(Uint8Array.prototype.subarray);
  var join = Function.prototype.call.bind(Array.prototype.join);
  var then = Function.prototype.call.bind(Promise.prototype.then);
  var NativePromise = Promise;
  var NativeMap = Map;
  var mapSet = Function.prototype.call.bind(Map.prototype.set);
  var mapDelete = Function.prototype.call.bind(Map.prototype.delete);
  var mapForEach = Function.prototype.call.bind(Map.prototype.forEach);
  var defer = window.setTimeout.bind(window);

  // Raw bytes travel as a string of code points 0 to 255.
  function binaryString(bytes) {
    var parts = [];
    for (var at = 0; at < bytes.length; at += 0x8000) {
      parts[parts.length] = fromCharCode(subarray(bytes, at, at + 0x8000));
    }
    return join(parts, '');
  }

  // The secret leads the command in one property: each property is converted in both processes.
  // The one-letter keys and the reply prefixes are described in ipc_wire.md.
  function message(command, args) {
    if (bufferTag(args) === '[object ArrayBuffer]') {
      return { c: SECRET + command, b: binaryString(new NativeUint8Array(args)) };
    }
    if (isView(args)) {
      return {
        c: SECRET + command,
        b: binaryString(new NativeUint8Array(args.buffer, args.byteOffset, args.byteLength))
      };
    }
    return { c: SECRET + command, j: stringify(args === undefined ? {} : args) };
  }

  function errorText(e) {
    return String(e && e.message ? e.message : e);
  }

  function onReply(reply) {
    var text = String(reply);
    if (text.charAt(0) === 'o') return parse(text.slice(1));
    throw text.slice(1);
  }

  function onFailure(e) {
    throw errorText(e);
  }

  // Resolves with the command's JSON answer; rejects with the error text itself.
  function invoke(command, args) {
    var sent;
    try {
      sent = post(message(String(command), args));
    } catch (e) {
      return NativePromise.reject(errorText(e));
    }
    return then(sent, onReply, onFailure);
  }

  var listeners = new NativeMap();
  var nextId = 1;

  // Resolves with a function that stops the handler; the handler receives {event, payload}.
  function listen(event, handler) {
    if (typeof handler !== 'function') {
      return NativePromise.reject('listen: the handler must be a function');
    }
    var id = nextId++;
    var name = String(event);
    mapSet(listeners, id, { event: name, handler: handler });
    return then(
      invoke('plugin:event|listen', { event: name, id: id }),
      function () {
        return function unlisten() {
          if (mapDelete(listeners, id)) {
            then(invoke('plugin:event|unlisten', { event: name, id: id }), null, function () {});
          }
        };
      },
      function (error) {
        mapDelete(listeners, id);
        throw error;
      }
    );
  }

  // Called by the shell with each event that this page listens to.
  function dispatch(event, payload) {
    mapForEach(listeners, function (entry) {
      if (entry.event !== event) return;
      try {
        entry.handler({ event: event, payload: payload });
      } catch (e) {
        defer(function () {
          throw e;
        });
      }
    });
  }

  var api = Object.freeze({ invoke: invoke, listen: listen });
  Object.defineProperty(window, '__TAMVO_SHELL__', { value: api, enumerable: false });
  Object.defineProperty(window, '__TAMVO_SHELL_DISPATCH__', { value: dispatch, enumerable: false });
})();
