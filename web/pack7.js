// The bytes the build wrote into a string seven bits to a character
// (web/pack7.py): a character below 0x80 is a group of seven bits; one above
// stands for a code the string may not hold, followed by the next group in
// its low seven bits unless it was the last. Bits left at the end are padding.
function unpack7(text) {
  const FORBIDDEN = [0, 10, 13, 39, 60, 92];
  const out = new Uint8Array(Math.ceil((text.length * 14) / 8));
  let acc = 0, bits = 0, o = 0;
  for (let i = 0; i < text.length; i++) {
    let group = text.charCodeAt(i), width = 7;
    if (group >= 0x80) {
      const k = (group - 0x80) >> 7; // which code, and whether it was the last group
      width = k & 1 ? 7 : 14;
      group = k & 1 ? FORBIDDEN[k >> 1] : (FORBIDDEN[k >> 1] << 7) | (group & 127);
    }
    acc = (acc << width) | group;
    bits += width;
    while (bits >= 8) {
      bits -= 8;
      out[o++] = acc >> bits;
    }
    acc &= (1 << bits) - 1;
  }
  return out.slice(0, o);
}
