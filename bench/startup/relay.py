"""A TCP relay on loopback that delays what it passes as a network would: each direction by half
the round-trip time, and a new connection's first bytes by one round trip more, the time a real
client spends on the TCP handshake before it sends. The delay can change between starts."""

import asyncio
import threading


class Relay:
    """Listens on 127.0.0.1:LISTEN_PORT and relays every connection to 127.0.0.1:TARGET_PORT."""

    def __init__(self, listen_port, target_port):
        self.listen_port = listen_port
        self.target_port = target_port
        self.rtt_ms = 0
        self._loop = asyncio.new_event_loop()
        self._ready = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()
        self._ready.wait(10)
        if self._error:
            raise self._error
        return self

    def stop(self):
        asyncio.run_coroutine_threadsafe(self._close(), self._loop).result(10)
        self._loop.call_soon_threadsafe(self._loop.stop)
        self._thread.join(10)

    async def _close(self):
        """Ends the connections still open (a program's keep-alive ones)."""
        current = asyncio.current_task()
        pending = [t for t in asyncio.all_tasks() if t is not current]
        for task in pending:
            task.cancel()
        await asyncio.gather(*pending, return_exceptions=True)

    def _run(self):
        asyncio.set_event_loop(self._loop)
        self._error = None
        try:
            server = self._loop.run_until_complete(
                asyncio.start_server(self._connection, "127.0.0.1", self.listen_port))
        except OSError as error:
            self._error = error
            self._ready.set()
            return
        self._ready.set()
        self._loop.run_forever()
        server.close()

    async def _connection(self, client_reader, client_writer):
        rtt = self.rtt_ms / 1000
        accepted = self._loop.time()
        try:
            server_reader, server_writer = await asyncio.open_connection(
                "127.0.0.1", self.target_port)
        except OSError:
            client_writer.close()
            return
        # The client's first bytes would leave one round trip after its connect began.
        await asyncio.gather(
            self._pump(client_reader, server_writer, rtt, accepted + rtt),
            self._pump(server_reader, client_writer, rtt, accepted))
        for writer in (server_writer, client_writer):
            writer.close()

    async def _pump(self, reader, writer, rtt, not_before):
        """Copies READER to WRITER, each piece half a round trip after it arrived."""
        pieces = asyncio.Queue()

        async def send():
            while True:
                due, data = await pieces.get()
                wait = due - self._loop.time()
                if wait > 0:
                    await asyncio.sleep(wait)
                if not data:
                    break
                writer.write(data)
                try:
                    await writer.drain()
                except (ConnectionError, OSError):
                    return
            try:
                writer.write_eof() if writer.can_write_eof() else writer.close()
            except (ConnectionError, OSError, RuntimeError):
                pass

        sender = asyncio.ensure_future(send())
        while True:
            try:
                data = await reader.read(65536)
            except (ConnectionError, OSError):
                data = b""
            due = max(self._loop.time(), not_before) + rtt / 2
            pieces.put_nowait((due, data))
            if not data:
                break
        await sender
