// Differential test: weburl (weburl_probe) against the engine that loads the pages, `new URL()`
// in a web view (weburl_webkit_probe PAGE). Exits 1 on any difference not named below.
//   node webkit_differential.mjs <weburl_probe> <webkit_probe> <page> conformance <data dir>
//     every case of urltestdata.json and toascii.json; where weburl departs from the standard
//     (the conformance test's known cases), WebKit must give weburl's answer
//   node webkit_differential.mjs <weburl_probe> <webkit_probe> <page> generated <count>
//     generated addresses of the special schemes and the platform's hosts

import { readFileSync } from 'node:fs';

import { runProbe } from './probes.mjs';
import { platformCase, seed } from './url_inputs.mjs';

const [probe, webkitProbe, page, mode, arg] = process.argv.slice(2);
const SEED = Number(process.env.WEBURL_DIFF_SEED ?? 0x5eb1a7e5);

// Where WebKit 2.50 departs from the URL Standard and weburl follows the standard; each test is
// narrow, so any other difference still fails. None of them lets an address of the special
// schemes reach another host or origin.
const cleaned = (text) => text.replace(/[\t\n\r]/g, '').replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, '');
const SPECIAL = new Set(['http:', 'https:', 'ws:', 'wss:', 'ftp:', 'file:']);
const driveLetters = (href) => href.replace(/\/([A-Za-z])[:|](?=[/?#]|$)\/?/g, '/$1:/');
const WEBKIT_DIFFERENCES = {
  // WebKit's URL.origin gives a file: address the origin "file://"; the standard leaves it
  // opaque ("null"), as weburl does, so that no file: page shares an origin with another.
  'file: origin read as "file://"': (text, base, webkit, ours) =>
    ours.ok && webkit.href === ours.href && webkit.host === (ours.host ?? '') &&
    ours.origin === 'null' && webkit.origin === 'file://' && /^(blob:)?file:/.test(ours.href),
  // WebKit turns "c|" into "c:" only at the very start of a file: path, not once ".." has
  // emptied it, and ends a bare drive letter with "/".
  'Windows drive letter in a file: path': (text, base, webkit, ours) =>
    ours.ok && webkit.ok && ours.href.startsWith('file:') && webkit.host === (ours.host ?? '') &&
    driveLetters(webkit.href) === driveLetters(ours.href),
  // "http:/" (or "https:\") against a base of that scheme is the base's host with path "/";
  // WebKit refuses it.
  'scheme and "/" alone against a base of the same scheme': (text, base, webkit, ours) =>
    !webkit.ok && ours.ok && base !== null &&
    new RegExp(`^${new URL(base).protocol}[/\\\\]$`, 'i').test(cleaned(text)),
  // An IPv6 address that ends in ":" after a "::" ("[::ffff:]") is invalid; WebKit accepts it
  // as if the ":" were not there. weburl refuses it, so no right is given to such an address.
  'IPv6 address ending in a lone ":" after "::"': (text, base, webkit, ours) =>
    !ours.ok && ours.reason === 'invalid IPv6 address' && webkit.ok &&
    /\[[0-9a-f:.]*::[0-9a-f:.]*[0-9a-f.]:\]/i.test(cleaned(text)),
  // In a relative address against a base of a non-special scheme, WebKit reads "\" as "/".
  '"\\" as "/" in a relative address of a non-special scheme': (text, base, webkit, ours) =>
    ours.ok && webkit.ok && base !== null && !SPECIAL.has(new URL(base).protocol) &&
    cleaned(text).includes('\\') &&
    webkit.href === new URL(cleaned(text).replace(/\\/g, '/'), base).href,
};

const name = ([input, base]) => JSON.stringify(input) + (base === null ? '' : ' against ' + JSON.stringify(base));
const show = (answer) => answer.ok ? `ok ${answer.href} ${answer.host ?? ''} ${answer.origin}` : 'fail';
const agree = (webkit, ours) => show(webkit) === show(ours);

// Compares both answers for every case and prints the differences not named above; returns
// the cases of each named class and the count of the others.
function compare(cases, ours, webkit) {
  const classes = {};
  let mismatches = 0;
  cases.forEach(([text, base], i) => {
    if (agree(webkit[i], ours[i])) return;
    const known = Object.keys(WEBKIT_DIFFERENCES).find((k) => WEBKIT_DIFFERENCES[k](text, base, webkit[i], ours[i]));
    if (known) {
      (classes[known] ??= []).push(i);
    } else if (++mismatches <= 25) {
      console.log(`MISMATCH input ${name(cases[i])}\n  webkit: ${show(webkit[i])}\n  weburl: ${show(ours[i])}`);
    }
  });
  for (const [k, found] of Object.entries(classes)) console.log(`known WebKit difference, ${k}: ${found.length}`);
  return { mismatches, classes };
}

function conformance(dir) {
  const read = (file) => JSON.parse(readFileSync(`${dir}/${file}`, 'utf8')).filter((t) => typeof t === 'object');
  // Per case: the input, its base, and whether an answer is the standard's.
  const tests = [
    ...read('urltestdata.json').map((t) => ({ file: 'urltestdata.json', input: t.input, base: t.base,
      standard: (a) => (t.failure ? !a.ok : a.ok && a.href === t.href) })),
    ...read('toascii.json').map((t) => ({ file: 'toascii.json', input: `https://${t.input}/x`, base: null,
      standard: (a) => (t.output === null ? !a.ok : a.ok && a.host === t.output) })),
  ];
  const cases = tests.map((t) => [t.input, t.base]);
  const ours = runProbe([probe], cases);
  const webkit = runProbe([webkitProbe, page], cases);
  let { mismatches, classes } = compare(cases, ours, webkit);
  // A named difference must be WebKit's departure from the standard, never weburl's.
  for (const i of Object.values(classes).flat()) {
    if (!tests[i].standard(ours[i])) {
      console.log(`WEBURL DEPARTS FROM THE STANDARD HERE, NOT ONLY WEBKIT: ${name(cases[i])}`);
      ++mismatches;
    }
  }
  for (const file of ['urltestdata.json', 'toascii.json']) {
    const departs = tests.map((t, i) => [t, i]).filter(([t, i]) => t.file === file && !t.standard(ours[i]));
    const same = departs.filter(([, i]) => agree(webkit[i], ours[i]));
    mismatches += departs.length - same.length;  // compare() has shown them
    console.log(`${file}: ${tests.filter((t) => t.file === file).length} cases; weburl departs from ` +
                `the standard on ${departs.length}, WebKit answers ${same.length} of them as weburl does:`);
    for (const [, i] of departs) console.log(`  ${name(cases[i])}: ${show(ours[i])}`);
  }
  return mismatches;
}

function generated(count) {
  seed(SEED);
  const cases = Array.from({ length: count }, platformCase);
  const ours = runProbe([probe], cases);
  const webkit = runProbe([webkitProbe, page], cases);
  const { mismatches } = compare(cases, ours, webkit);
  const refused = webkit.filter((a) => !a.ok).length;
  console.log(`weburl vs WebKit URL: ${count} inputs (seed ${SEED}), ${refused} refused by WebKit, ` +
              `${mismatches} mismatches`);
  return mismatches;
}

const mismatches = mode === 'conformance' ? conformance(arg) : generated(Number(arg));
process.exit(mismatches ? 1 : 0);
