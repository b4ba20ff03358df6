// The page's binary parts as string text (web/pack7.py writes, web/pack7.js
// reads): every input comes back byte for byte, and the text is one a
// single-quoted literal in an inline script may hold. Edge inputs: every
// byte value, each byte alone, lengths 0 to 40, the six codes the text may
// not hold as the last group, as every group and next to each other; and a
// module-sized block, which costs no more than a byte for seven bits.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web');
const unpack7 = new Function(readFileSync(join(web, 'pack7.js'), 'utf8') + '\nreturn unpack7;')();
const FORBIDDEN = [0, 10, 13, 39, 60, 92];

// Bytes from groups of seven bits, the last padded with zeros: inputs whose
// groups are the codes a test wants.
function fromGroups(groups) {
  const out = [];
  let acc = 0, bits = 0;
  for (const g of groups) {
    acc = (acc << 7) | g;
    bits += 7;
    if (bits >= 8) {
      bits -= 8;
      out.push((acc >> bits) & 255);
      acc &= (1 << bits) - 1;
    }
  }
  return out;
}
let seed = 12345;
const random = (n) => Array.from({ length: n }, () => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 16) & 255);

const cases = [];
cases.push(['every byte value', Array.from({ length: 256 }, (_, i) => i)]);
for (let b = 0; b < 256; b++) cases.push([`the byte ${b} alone`, [b]]);
for (let n = 0; n <= 40; n++) cases.push([`${n} bytes`, random(n)]);
for (let n = 0; n <= 16; n++) cases.push([`${n} bytes and a zero`, random(n).concat([0])]);
// Seven bytes are eight whole groups: the code that ends them is the last.
for (const f of FORBIDDEN) {
  cases.push([`code ${f} as the last group`, fromGroups([1, 2, 3, 4, 5, 6, 7, f])]);
  cases.push([`code ${f} before the last group`, fromGroups([1, 2, 3, 4, 5, 6, f, 7])]);
  cases.push([`code ${f} in every group`, fromGroups(Array(48).fill(f))]);
  for (const g of FORBIDDEN) cases.push([`codes ${f} and ${g} at the end`, fromGroups([1, 2, 3, 4, 5, 6, f, g])]);
}
cases.push(['all ones', Array(50).fill(255)]);
cases.push(['a module-sized block', random(200000)]);

const packer = `
import json, sys
sys.path.insert(0, sys.argv[1])
from pack7 import pack7
print(json.dumps([pack7(bytes(c)) for c in json.load(sys.stdin)]))
`;
const texts = JSON.parse(execFileSync('python3', ['-c', packer, web], { input: JSON.stringify(cases.map((c) => c[1])), maxBuffer: 1 << 26 }).toString());

let failed = 0, checks = 0;
const check = (ok, what) => {
  checks++;
  if (!ok) {
    failed++;
    console.log(`FAIL: ${what}`);
  }
};
cases.forEach(([what, bytes], i) => {
  const text = texts[i];
  const back = Array.from(unpack7(text));
  check(back.length === bytes.length && back.every((b, k) => b === bytes[k]), `${what}: comes back as it went in (${bytes.length} bytes, ${back.length} back)`);
  const bad = [...text].find((ch) => FORBIDDEN.includes(ch.codePointAt(0)) || ch.codePointAt(0) >= 0x800);
  check(bad === undefined, `${what}: no character a script's string may not hold, none beyond two UTF-8 bytes (U+${bad?.codePointAt(0).toString(16)})`);
  check(new Function(`return '${text}';`)() === text, `${what}: reads as a single-quoted literal`);
  const size = Buffer.byteLength(text, 'utf8');
  check(size <= Math.ceil((bytes.length * 8) / 7) + 1, `${what}: ${size} bytes of text for ${bytes.length}`);
});
if (failed) {
  console.log(`FAIL pack7: ${failed} of ${checks} checks failed`);
  process.exit(1);
}
console.log(`ok pack7: ${checks} checks`);
