// Generated URL inputs for the differential tests, reproducible from a seed: anyCase() for every
// shape of address, platformCase() for the special schemes and the platform's own hosts.

// mulberry32: small, fast and reproducible.
let state = 0;
export function seed(value) {
  state = value >>> 0;
}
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

// Any scheme, separator and host shape, absolute or against one of BASES.
export function anyCase() {
  if (chance(0.3)) return [sprinkle(relative()), pick(BASES)];
  if (chance(0.08)) return [sprinkle(absolute()), pick(BASES)];
  return [sprinkle(absolute()), null];
}

// The addresses the platform's pages use and the ways they get spelled: its hosts with case,
// trailing dots, encoded or full-width dots, Unicode labels and look-alikes, ports and userinfo,
// under the special schemes.
const PLATFORM_HOSTS = [
  'app.tamvo.example', 'tamvo.example', 'www.tamvo.example', 'x.y.tamvo.example', 'pelk.example',
  'www.pelk.example', 'other.example', 'localhost', '127.0.0.1', '[::1]',
];
const PLATFORM_BASES = [
  'https://app.tamvo.example/app/brevanta?standalone=1#top',
  'https://app.tamvo.example/',
  'https://x.y.tamvo.example/a/b/',
  'https://pelk.example/sso/return?next=/app',
  'http://tamvo.example:8080/p',
  'file:///home/user/page.html',
];
function respell(name) {
  return name.split('.').map((label) => pick([
    () => label, () => label, () => label.toUpperCase(),
    () => label.replace(/[aeo]/g, (c) => pick([c, c.toUpperCase(), '%' + c.charCodeAt(0).toString(16)])),
    () => label.replace(/a/g, pick(['á', 'ä', '\uff41', 'а', 'a\u0301', '\u00e0'])),
    () => label.replace(/./g, (c) => (chance(0.2) ? String.fromCharCode(c.charCodeAt(0) + 0xfee0) : c)),
    () => label + pick(['\u00ad', '\u200b', '\u200d', '\u034f', '\u2060']),
    () => pick(['xn--', '']) + label,
  ])()).join(pick(['.', '.', '.', '\u3002', '\uff0e', '\uff61', '%2e', '%2E']));
}
function platformHost() {
  const r = random();
  if (r < 0.5) return respell(pick(PLATFORM_HOSTS)) + (chance(0.1) ? '.' : '');
  const sub = repeat(int(3), () => pick([asciiLabel, unicodeLabel, punycodeLabel])() + '.');
  if (r < 0.85) return sub + respell(pick(['tamvo.example', 'pelk.example']));
  return host();
}
function platformPath() {
  return pick(['', '/', '/app/brevanta', '/app/brevanta/', '/api/sso/refresh', '/sso/return']) +
    path() + (chance(0.3) ? pick(['/%2e%2e/', '/../', '/./', '\\..\\', '/%2F', '/%5C', '/;x']) + path() : '');
}
function platformAbsolute(scheme) {
  return scheme + pick(['://', '://', '://', ':/', ':', ':\\\\', ':///', '://\\']) + userinfo() +
    platformHost() + port() + platformPath() + query() + fragment();
}
export function platformCase() {
  const scheme = pick(['https', 'https', 'http', 'HTTPS', 'hTtP', 'file']);
  if (chance(0.25)) {
    return [sprinkle(pick([
      () => '//' + userinfo() + platformHost() + port() + platformPath(),
      () => '\\\\' + platformHost() + platformPath(),
      () => platformPath() + query() + fragment(),
      () => pick(['https:', 'http:', 'file:', 'HTTPS:']) + pick(['', '/', '\\']) + platformPath(),
      () => pick(['..', '.', '/..', './/', '\\.\\', '?', '#']) + platformPath(),
    ])()), pick(PLATFORM_BASES)];
  }
  return [sprinkle(platformAbsolute(scheme)), null];
}
