// The graph as a PNG file, for copy and save: each row filtered, the whole
// deflated by the browser's own CompressionStream('deflate') (zlib data, as
// PNG wants it), in chunks with their CRCs. Smaller files than a browser's
// toBlob writes, and in every engine as fast.
const IchiPng = (function () {
  let crcTable = null;
  function crc32(bytes, c = 0xffffffff) {
    if (!crcTable) {
      crcTable = new Int32Array(256);
      for (let n = 0; n < 256; n++) {
        let k = n;
        for (let b = 0; b < 8; b++) k = k & 1 ? 0xedb88320 ^ (k >>> 1) : k >>> 1;
        crcTable[n] = k;
      }
    }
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
  // graph at 2x full of lines, guides and boxes (1050 x 1018): 47 KB in
  // 16-26 ms with the deflate, where no filter gives 58 KB, Sub 68, Average
  // 77, Paeth 50 (and ten times the time in Firefox), and the best filter
  // for each row by its sum of differences 48 KB in 60 ms.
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

  // `rgba`: the canvas's pixels, `width` by `height`; RGB when all are
  // opaque, as the graph is. A Promise of the file's Blob.
  async function encode(rgba, width, height) {
    let opaque = true;
    for (let i = 3; i < rgba.length && opaque; i += 4) opaque = rgba[i] === 255;
    let px = rgba;
    if (opaque) {
      px = new Uint8Array(width * height * 3);
      for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
        px[j] = rgba[i];
        px[j + 1] = rgba[i + 1];
        px[j + 2] = rgba[i + 2];
      }
    }
    const header = new Uint8Array(13);
    const v = new DataView(header.buffer);
    v.setUint32(0, width);
    v.setUint32(4, height);
    header[8] = 8; // bits per channel
    header[9] = opaque ? 2 : 6; // RGB or RGBA
    const data = await deflate(filtered(px, width, height, opaque ? 3 : 4));
    const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
    return new Blob([signature, chunk('IHDR', header), chunk('IDAT', data), chunk('IEND', new Uint8Array(0))], { type: 'image/png' });
  }

  return { encode, available: () => typeof CompressionStream === 'function', crc32 };
})();
