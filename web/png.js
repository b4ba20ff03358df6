// The graph as a PNG file, for copy and save: each row filtered, the whole
// deflated by the browser's own CompressionStream('deflate') (zlib data, as
// PNG wants it), in chunks with their CRCs. Smaller files than a browser's
// toBlob writes (the graph at 2x: 47 KB against 51-99), in about the same
// time: slower than Chromium's, faster than WebKit's.
const IchiPng = (function () {
  const crcTable = new Int32Array(256);
  for (let n = 0; n < 256; n++) {
    let k = n;
    for (let b = 0; b < 8; b++) k = k & 1 ? 0xedb88320 ^ (k >>> 1) : k >>> 1;
    crcTable[n] = k;
  }
  function crc32(bytes, c = 0xffffffff) {
    for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return c;
  }

  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const v = new DataView(out.buffer);
    v.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    v.setUint32(8 + data.length, (crc32(out.subarray(4, 8 + data.length)) ^ 0xffffffff) >>> 0);
    return out;
  }

  // One write: a pipe from a Blob's stream takes two or three times as long.
  async function deflate(bytes) {
    const stream = new CompressionStream('deflate');
    const writer = stream.writable.getWriter();
    writer.write(bytes).catch(() => {});
    writer.close().catch(() => {});
    return new Uint8Array(await new Response(stream.readable).arrayBuffer());
  }

  // Each row less the row above it (PNG's filter 2, "Up"): the graph's
  // paper, grid and vertical lines then become runs of zeros. Measured on a
  // graph at 2x full of lines, guides and boxes (1050 x 1018): 47 KB, where
  // no filter gives 58 KB, Sub 68, Average 77, Paeth 50 (and ten times the
  // time in Firefox), and the best filter for each row by its sum of
  // differences 48 KB in 60 ms. Here for RGBA, as filteredOpaque below
  // does for the opaque graph.
  function filtered(px, width, height, bpp) {
    const stride = width * bpp;
    const out = new Uint8Array((stride + 1) * height);
    for (let y = 0; y < height; y++) {
      const row = y * stride, at = y * (stride + 1);
      out[at] = 2;
      if (y === 0) out.set(px.subarray(0, stride), 1);
      else for (let x = 0; x < stride; x++) out[at + 1 + x] = px[row + x] - px[row - stride + x];
    }
    return out;
  }

  const littleEndian = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
  const HIGH = 0x80808080 | 0;

  // The same for an opaque canvas written as RGB, straight from its RGBA,
  // a pixel a word: four pixels' differences (each byte on its own, no
  // borrow between them) packed into three words of RGB. Null if a pixel is
  // not opaque. One pass where opacity, RGB and the filter took three: on
  // the graph at 2x, 3-6 ms against 9-18 in each engine.
  function filteredOpaque(rgba, width, height) {
    const src = new Int32Array(rgba.buffer, rgba.byteOffset, width * height);
    const stride = width * 3, groups = width >> 2;
    const out = new Uint8Array((stride + 1) * height);
    const row32 = new Int32Array((stride + 3) >> 2), row = new Uint8Array(row32.buffer, 0, stride);
    const none = new Int32Array(width);
    let alpha = -1;
    for (let y = 0; y < height; y++) {
      const a = src, ai = y * width;
      const b = y ? src : none, bi = y ? ai - width : 0; // the row above, none above the first
      let i = 0, j = 0;
      for (let g = 0; g < groups; g++, i += 4, j += 3) {
        const p0 = a[ai + i], p1 = a[ai + i + 1], p2 = a[ai + i + 2], p3 = a[ai + i + 3];
        const q0 = b[bi + i], q1 = b[bi + i + 1], q2 = b[bi + i + 2], q3 = b[bi + i + 3];
        alpha &= p0 & p1 & p2 & p3;
        const d0 = ((p0 | HIGH) - (q0 & ~HIGH)) ^ ((p0 ^ ~q0) & HIGH);
        const d1 = ((p1 | HIGH) - (q1 & ~HIGH)) ^ ((p1 ^ ~q1) & HIGH);
        const d2 = ((p2 | HIGH) - (q2 & ~HIGH)) ^ ((p2 ^ ~q2) & HIGH);
        const d3 = ((p3 | HIGH) - (q3 & ~HIGH)) ^ ((p3 ^ ~q3) & HIGH);
        row32[j] = (d0 & 0xffffff) | (d1 << 24);
        row32[j + 1] = ((d1 >>> 8) & 0xffff) | (d2 << 16);
        row32[j + 2] = ((d2 >>> 16) & 0xff) | (d3 << 8);
      }
      for (let k = i * 3; i < width; i++) {
        const p = a[ai + i], q = b[bi + i];
        alpha &= p;
        row[k++] = p - q;
        row[k++] = (p >> 8) - (q >> 8);
        row[k++] = (p >> 16) - (q >> 16);
      }
      const at = y * (stride + 1);
      out[at] = 2;
      out.set(row, at + 1);
    }
    return alpha >>> 24 === 0xff ? out : null;
  }

  // `rgba`: the canvas's pixels, `width` by `height`; RGB when all are
  // opaque, as the graph is (else, or on a big-endian machine, RGBA). A
  // Promise of the file's Blob.
  async function encode(rgba, width, height) {
    const rgb = littleEndian && rgba.byteOffset % 4 === 0 ? filteredOpaque(rgba, width, height) : null;
    const header = new Uint8Array(13);
    const v = new DataView(header.buffer);
    v.setUint32(0, width);
    v.setUint32(4, height);
    header[8] = 8; // bits per channel
    header[9] = rgb ? 2 : 6; // RGB or RGBA
    const data = await deflate(rgb || filtered(rgba, width, height, 4));
    const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
    return new Blob([signature, chunk('IHDR', header), chunk('IDAT', data), chunk('IEND', new Uint8Array(0))], { type: 'image/png' });
  }

  return { encode, available: () => typeof CompressionStream === 'function' };
})();
