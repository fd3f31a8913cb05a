// Running a probe (weburl_probe, weburl_webkit_probe) on cases and reading its answers.

import { spawnSync } from 'node:child_process';

export const hex = (s) => Buffer.from(s, 'utf8').toString('hex');
export const unhex = (h) => Buffer.from(h ?? '', 'hex').toString('utf8');

// Cases are [input, base or null]; returns one answer a case: { ok: false, reason } or
// { ok: true, href, host (null for a null host), origin }.
export function runProbe(argv, cases) {
  const lines = cases.map(([input, base]) => (base === null ? hex(input) : hex(input) + ' ' + hex(base)));
  return runLines(argv, lines).map(readAnswer);
}

// One output line an input line.
export function runLines(argv, lines) {
  const run = spawnSync(argv[0], argv.slice(1), { input: lines.join('\n') + '\n', maxBuffer: 1 << 30 });
  if (run.status !== 0) {
    console.error(`${argv[0]} failed: status ${run.status} ${run.stderr}`);
    process.exit(2);
  }
  return run.stdout.toString('utf8').split('\n').slice(0, lines.length);
}

function readAnswer(line) {
  const [status, a, b, c] = line.split(' ');
  if (status !== 'ok') return { ok: false, reason: unhex(a) };
  return { ok: true, href: unhex(a), host: b === '-' ? null : unhex(b), origin: unhex(c) };
}
