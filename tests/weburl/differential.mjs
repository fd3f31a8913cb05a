// Differential test: weburl (through weburl_probe) against node's built-in WHATWG URL on
// generated inputs. Usage: node differential.mjs <probe> [count]. Exits 1 on any mismatch.

import { spawnSync } from 'node:child_process';

const [probe, countArg] = process.argv.slice(2);
const COUNT = Number(countArg ?? 100000);
// Fixed, so that every run checks the same inputs; WEBURL_DIFF_SEED explores others.
const SEED = Number(process.env.WEBURL_DIFF_SEED ?? 0x7a3c5e1f);

// mulberry32: small, fast and reproducible.
let state = SEED >>> 0;
function random() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const int = (n) => Math.floor(random() * n);
const pick = (list) => list[int(list.length)];
const chance = (p) => random() < p;
const repeat = (n, f) => Array.from({ length: n }, f).join('');

const ASCII_PRINTABLE = Array.from({ length: 95 }, (_, i) => String.fromCharCode(32 + i));
const CONTROLS = ['\t', '\n', '\r', '\0', '\x01', '\x1f', '\x7f', ' ', '\f'];
const UNICODE = [
  'é', 'ß', 'ς', 'ı', 'İ', 'Ω', 'ж', 'Я', 'ё', '中', '文', '日本', '한', 'ا', 'ب', '١', 'א', 'ש', 'क',
  '्', '\u0301', '\u200c', '\u200d', '\u00ad', '\ufeff', '\u3002', '\uff0e', '\uff21', '\uff45',
  '\u2488', '\u24b6', '\u2100', '\ufdfa', '\ufffd', '☃', '💩', '👍🏽', '\u{1d400}', 'ǅ', 'ﬀ', '\u0660',
  '\u06f0', '\u0627\u0644', '\u05d0\u05b0', 'ⅷ', '①', '\u2028', '\u00a0', '\u3000', '\u0345', 'ᏸ',
];
const SCHEMES = [
  'http', 'https', 'ws', 'wss', 'ftp', 'file', 'HTTP', 'hTTpS', 'File', 'sc', 'foo+bar', 'a.b-c',
  'data', 'mailto', 'javascript', 'blob', 'about', 'non-spec', 'x', '1http', 'ht%74p', 'wss ',
];
const SEPARATORS = [':', '://', ':/', ':\\\\', ':///', ':\\/', ':/\\', '://///', ':\\'];

function randomChar() {
  const r = random();
  if (r < 0.7) return pick(ASCII_PRINTABLE);
  if (r < 0.8) return pick(CONTROLS);
  return pick(UNICODE);
}
const randomText = (max) => repeat(int(max + 1), randomChar);
const hex2 = () => int(256).toString(16).padStart(2, '0');
const percent = () => '%' + (chance(0.5) ? hex2() : hex2().toUpperCase()) + (chance(0.1) ? '' : '');

function asciiLabel() {
  const chars = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_';
  return repeat(1 + int(10), () => pick(chars));
}
function unicodeLabel() {
  return repeat(1 + int(4), () => (chance(0.5) ? pick(UNICODE) : pick('abcXYZ09-'.split(''))));
}
function punycodeLabel() {
  const chars = 'abcdefghijklmnopqrstuvwxyz0123456789-';
  return pick(['xn--', 'XN--', 'xN--']) + pick(['', 'n3h', 'mnchen-3ya', 'ls8h', 'fa-hia', 'zca',
    'a', '1-ymc', '9', repeat(int(8), () => pick(chars))]);
}
function ipv4() {
  const part = () => pick([
    () => String(int(256)), () => String(int(5000000000)), () => '0x' + int(256).toString(16),
    () => '0X' + int(0x10000).toString(16).toUpperCase(), () => '0' + int(256).toString(8),
    () => '0', () => '00', () => '0x', () => '09', () => '', () => String(int(99999)),
  ])();
  return repeat(1 + int(5), () => part() + '.').slice(0, -1) + (chance(0.15) ? '.' : '');
}
function ipv6() {
  const piece = () => pick([() => int(0x10000).toString(16), () => '0', () => '', () => 'ffff',
    () => int(16).toString(16).repeat(1 + int(5)), () => 'g']) ();
  let body = repeat(1 + int(9), () => piece() + (chance(0.15) ? '::' : ':')).slice(0, -1);
  if (chance(0.3)) body += ':' + ipv4();
  if (chance(0.2)) body = '::' + body;
  if (chance(0.1)) body = pick(['::', '::1', '1::', '::ffff:1.2.3.4', '1:2:3:4:5:6:7:8', 'fe80::1%25eth0']);
  return '[' + body + (chance(0.95) ? ']' : '');
}
function host() {
  const r = random();
  if (r < 0.1) return ipv4();
  if (r < 0.2) return ipv6();
  if (r < 0.25) return randomText(6);
  const labels = repeat(1 + int(4), () => {
    const k = random();
    const label = k < 0.55 ? asciiLabel() : k < 0.8 ? unicodeLabel() : k < 0.9 ? punycodeLabel() : percent();
    return label + pick(['.', '.', '.', '\u3002', '%2e', '']);
  });
  return labels.slice(0, chance(0.8) ? -1 : undefined) + (chance(0.1) ? pick(['%41', '%zz', '%', '%00']) : '');
}
function userinfo() {
  if (!chance(0.15)) return '';
  return randomText(5) + (chance(0.5) ? ':' + randomText(5) : '') + pick(['@', '@', '@@', '%40@']);
}
function port() {
  if (!chance(0.25)) return '';
  return ':' + pick(['', '0', '80', '443', '21', '8080', '65535', '65536', '00080', String(int(100000)),
    'x', '1a', ' 1', '99999999999']);
}
function segment() {
  return pick([
    () => '.', () => '..', () => '%2e', () => '%2E%2e', () => '.%2E', () => '%2e.', () => '...',
    () => 'C:', () => 'c|', () => 'Z%3A', () => asciiLabel(), () => randomText(6), () => percent(), () => '',
  ])();
}
function path() {
  return repeat(int(6), () => pick(['/', '/', '\\', '//']) + segment());
}
const query = () => (chance(0.3) ? '?' + randomText(8) : '');
const fragment = () => (chance(0.2) ? '#' + randomText(8) : '');
function sprinkle(text) {
  // Tabs, newlines and other controls or spaces, around and inside.
  if (chance(0.2)) text = repeat(int(3), () => pick(CONTROLS)) + text + repeat(int(3), () => pick(CONTROLS));
  if (chance(0.15)) {
    const at = int(text.length + 1);
    text = text.slice(0, at) + pick(['\t', '\n', '\r']) + text.slice(at);
  }
  return text;
}

function absolute() {
  const scheme = pick(SCHEMES);
  const sep = pick(SEPARATORS);
  return scheme + sep + userinfo() + host() + port() + path() + query() + fragment();
}
function relative() {
  return pick([
    () => '//' + userinfo() + host() + port() + path(),
    () => '\\\\' + host() + path(),
    () => path() + query() + fragment(),
    () => segment() + path() + query(),
    () => query() + fragment(),
    () => '#' + randomText(5),
    () => pick(['file:', 'http:', 'https:', 'sc:', 'c:', 'C|']) + path(),
    () => pick(['..', '.', '/..', './/', '\\.\\']) + path(),
  ])();
}
const BASES = [
  'https://app.tamvo.example/app/brevanta?standalone=1#top',
  'https://user:pw@h.example:8443/a/b/c',
  'file:///C:/dir/file.txt',
  'file://server/share/x',
  'sc://host/a/b',
  'sc:/a/b',
  'data:text/plain,x',
  'http://[::1]:8080/p/q?x',
];

const hex = (s) => Buffer.from(s, 'utf8').toString('hex');
const unhex = (h) => Buffer.from(h, 'hex').toString('utf8');
function runProbe(lines) {
  const run = spawnSync(probe, [], { input: lines.join('\n') + '\n', maxBuffer: 1 << 30 });
  if (run.status !== 0) {
    console.error(`probe failed: status ${run.status} ${run.stderr}`);
    process.exit(2);
  }
  return run.stdout.toString('utf8').split('\n');
}

function nodeParse(text, base) {
  try {
    return base === null ? new URL(text) : new URL(text, base);
  } catch {
    return null;
  }
}
function weburlResult(line) {
  const [status, a, b, c] = line.split(' ');
  if (status !== 'ok') return { ok: false, reason: unhex(a) };
  return { ok: true, href: unhex(a), host: b === '-' ? null : unhex(b), origin: unhex(c) };
}
const cleaned = (text) => text.replace(/[\t\n\r]/g, '').replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, '');
const SPECIAL = new Set(['http:', 'https:', 'ws:', 'wss:', 'ftp:', 'file:']);

// Faults of node 20's URL where it departs from the URL Standard (and from WebKit); each test
// is narrow and checks the rule that node breaks, so any other difference still fails.
const NODE_FAULTS = {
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

const cases = [];
for (let i = 0; i < COUNT; ++i) {
  if (chance(0.3)) cases.push([sprinkle(relative()), pick(BASES)]);
  else if (chance(0.08)) cases.push([sprinkle(absolute()), pick(BASES)]);
  else cases.push([sprinkle(absolute()), null]);
}
const lines = runProbe(cases.map(([i, b]) => (b === null ? hex(i) : hex(i) + ' ' + hex(b))));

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
  const ours = weburlResult(lines[i]);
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
  const verdicts = runProbe(idnaCandidates.map((c) => 'idna ' + hex(c.hostname)));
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
