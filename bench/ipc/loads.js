// The benchmark loads, run by the page through `benchCall(command, args)`, which returns a
// promise of the answer; `benchDone(results)` hands the timings back.
window.addEventListener('DOMContentLoaded', async () => {
  const now = () => performance.now();
  async function sequential(count) {
    const start = now();
    for (let i = 0; i < count; ++i) await benchCall('bench_echo', {i: i, s: 'small'});
    return count / ((now() - start) / 1000);
  }
  async function inFlight(count, width) {
    const start = now();
    let next = 0;
    async function lane() {
      while (next < count) {
        const i = next++;
        await benchCall('bench_echo', {i: i, s: 'small'});
      }
    }
    await Promise.all(Array.from({length: width}, lane));
    return count / ((now() - start) / 1000);
  }
  async function big(count) {
    const text = 'x'.repeat(1024 * 1024);
    const start = now();
    for (let i = 0; i < count; ++i) await benchCall('bench_len', {s: text});
    return count / ((now() - start) / 1000);
  }
  await sequential(200);  // warm-up
  const results = {
    sequential: await sequential(6000),
    in_flight_64: await inFlight(30000, 64),
    string_1mib: await big(40),
  };
  benchDone(results);
});
