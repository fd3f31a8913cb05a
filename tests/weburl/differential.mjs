// Differential test: weburl (through weburl_probe) against node's built-in WHATWG URL on
// generated inputs. Usage: node differential.mjs <probe> [count]. Exits 1 on any mismatch.

import { hex, runLines, runProbe } from './probes.mjs';
import { anyCase, seed } from './url_inputs.mjs';

const [probe, countArg] = process.argv.slice(2);
const COUNT = Number(countArg ?? 100000);
// Fixed, so that every run checks the same inputs; WEBURL_DIFF_SEED explores others.
const SEED = Number(process.env.WEBURL_DIFF_SEED ?? 0x7a3c5e1f);

function nodeParse(text, base) {
  try {
    return base === null ? new URL(text) : new URL(text, base);
  } catch {
    return null;
  }
}
const cleaned = (text) => text.replace(/[\t\n\r]/g, '').replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, '');
const SPECIAL = new Set(['http:', 'https:', 'ws:', 'wss:', 'ftp:', 'file:']);

// True when ours is theirs with some characters of theirs written as `escape` instead, and
// otherwise equal.
function escapedOnly(theirs, ours, char, escape) {
  let i = 0, j = 0;
  while (i < theirs.length && j < ours.length) {
    if (theirs[i] === ours[j]) ++i, ++j;
    else if (theirs[i] === char && ours.startsWith(escape, j)) ++i, j += escape.length;
    else return false;
  }
  return i === theirs.length && j === ours.length;
}
const sameButHref = (node, ours) => ours.ok && ours.origin === node.origin &&
  (ours.host ?? '') === node.hostname;

// Faults of node 20's URL where it departs from the URL Standard (and from WebKit); each test
// is narrow and checks the rule that node breaks, so any other difference still fails.
const NODE_FAULTS = {
  // Node 20 predates U+005E (^) joining the path percent-encode set.
  '^ left unencoded in a path': (text, base, node, ours) =>
    sameButHref(node, ours) && escapedOnly(node.href, ours.href, '^', '%5E'),
  // Node 20 predates the rule that an opaque path's last space before "?" or "#" is encoded.
  'space before the query or fragment of an opaque path': (text, base, node, ours) =>
    sameButHref(node, ours) && node.pathname.endsWith(' ') && !node.pathname.startsWith('/') &&
    escapedOnly(node.href, ours.href, ' ', '%20'),
  // Non-special path ending in a ".." segment: the standard appends an empty segment after
  // popping, so "sc://h/a/.." is "sc://h/"; node leaves the path empty.
  'final ".." in a non-special path': (text, base, node, ours) => {
    if (!ours.ok || SPECIAL.has(node.protocol) || node.pathname !== '') return false;
    if (!/(^|\/)(\.|%2e)(\.|%2e)$/i.test(cleaned(text).split(/[?#]/)[0])) return false;
    let at = 0;
    while (at < node.href.length && ours.href[at] === node.href[at]) ++at;
    return ours.href[at] === '/' && ours.href.slice(at + 1) === node.href.slice(at);
  },
  // A file path whose first segment only starts like a drive letter ("H:x") is popped by ".."
  // like any segment; node keeps it, and what follows then differs too ("c|" becomes the drive
  // "c:" only in an empty path). Only the path may differ, and only after such a pop.
  'file segment that only starts like a drive letter': (text, base, node, ours) => {
    if (!ours.ok || node.protocol !== 'file:') return false;
    const first = /^\/[A-Za-z][:|][^/]+/.exec(node.pathname);
    if (!first || !/(^|[/\\])(\.|%2e)(\.|%2e)([/\\?#]|$)/i.test(cleaned(text))) return false;
    const start = node.href.indexOf(node.pathname);
    const prefix = node.href.slice(0, start), suffix = node.href.slice(start + node.pathname.length);
    return ours.href.startsWith(prefix) && ours.href.endsWith(suffix) &&
      !ours.href.slice(start).startsWith(first[0]);
  },
  // A parsed path never keeps a "." or ".." segment, yet node leaves some in non-special paths.
  'dot segment left in a path': (text, base, node, ours) =>
    ours.ok && node.pathname.startsWith('/') &&
    node.pathname.split('/').some((s) => /^(\.|%2e)((\.|%2e))?$/i.test(s)),
  // Against a base with an opaque path only a bare fragment ("#...") is a valid relative
  // address; node also accepts other relative text that holds a '#'.
  'relative address against an opaque-path base': (text, base, node, ours) =>
    !ours.ok && ours.reason === 'relative address against a base with an opaque path' &&
    node.protocol === new URL(base).protocol && !cleaned(text).startsWith('#'),
};

seed(SEED);
const cases = Array.from({ length: COUNT }, anyCase);
const answers = runProbe([probe], cases);

const show = Number(process.env.WEBURL_DIFF_SHOW ?? 25);
const faults = {};
const idnaCandidates = [];
let mismatches = 0, failures = 0;
function mismatch(text, base, expected, actual) {
  if (++mismatches <= show) {
    console.log(`MISMATCH input ${JSON.stringify(text)} base ${JSON.stringify(base)}\n` +
                `  node:   ${expected}\n  weburl: ${actual}`);
  }
}
cases.forEach(([text, base], i) => {
  const node = nodeParse(text, base);
  const ours = answers[i];
  const expected = node ? `ok ${node.href} ${node.hostname} ${node.origin}` : 'fail';
  const actual = ours.ok ? `ok ${ours.href} ${ours.host ?? ''} ${ours.origin}` : `fail (${ours.reason})`;
  if (!node) ++failures;
  if ((node === null && !ours.ok) || expected === actual) return;
  const fault = node && Object.keys(NODE_FAULTS).find((name) => NODE_FAULTS[name](text, base, node, ours));
  if (fault) {
    faults[fault] = (faults[fault] ?? 0) + 1;
  } else if (node && !ours.ok && ours.reason === 'invalid domain') {
    idnaCandidates.push({ text, base, expected, actual, hostname: node.hostname });
  } else {
    mismatch(text, base, expected, actual);
  }
});
// Domains that node accepts and weburl refuses: count them as a fault of node only when ICU
// (which WebKit uses for this step) finds exactly one of these errors in node's own result.
const IDNA_FAULTS = {
  0x40: 'label that starts with a combining mark accepted',
  0x100: 'ill-formed punycode accepted',
  0x400: 'punycode label that decodes to ASCII alone accepted',
  0x800: 'bidi rule (RFC 5893) not applied',
  0x1000: 'joiner rule (RFC 5892) misapplied',
};
if (idnaCandidates.length) {
  const verdicts = runLines([probe], idnaCandidates.map((c) => 'idna ' + hex(c.hostname)));
  idnaCandidates.forEach((c, i) => {
    const bits = parseInt(verdicts[i].split(' ')[1], 16);
    const names = Object.keys(IDNA_FAULTS).filter((bit) => bits & bit).map((bit) => IDNA_FAULTS[bit]);
    const known = Object.keys(IDNA_FAULTS).reduce((all, bit) => all | bit, 0);
    if (bits && (bits & ~known) === 0) {
      const name = names.join(', ');
      faults[name] = (faults[name] ?? 0) + 1;
    } else {
      mismatch(c.text, c.base, c.expected, c.actual);
    }
  });
}
for (const [name, count] of Object.entries(faults)) console.log(`known node fault, ${name}: ${count}`);
console.log(`weburl vs node URL: ${COUNT} inputs (seed ${SEED}), ${failures} refused by node, ` +
            `${mismatches} mismatches`);
process.exit(mismatches ? 1 : 0);
