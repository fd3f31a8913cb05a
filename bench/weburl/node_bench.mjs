// The same loop as weburl_bench through node's built-in URL: prints parses per second, the
// best of five half-second runs.
import { readFileSync } from 'node:fs';

const corpus = readFileSync(process.argv[2], 'utf8').split('\n');
corpus.pop();  // the text ends with a newline
let sink = 0, parses = 0;
function round() {
  for (const address of corpus) {
    try {
      sink += new URL(address).href.length;
    } catch {}
  }
  parses += corpus.length;
}
for (let i = 0; i < 50; ++i) round();  // warm-up, lets the JIT settle
let best = 0;
for (let run = 0; run < 5; ++run) {
  parses = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while ((elapsed = process.hrtime.bigint() - start) < 500_000_000n) round();
  best = Math.max(best, parses / (Number(elapsed) / 1e9));
}
console.log(Math.round(best));
if (sink === 0) process.exit(1);
