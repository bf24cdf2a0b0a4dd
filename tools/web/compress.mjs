// Writes NAME.br and NAME.gz beside every file of the page that compresses (its text and its
// WebAssembly), as a web host serves them: the best Brotli and gzip, made once at build time rather
// than on every request. The bytes depend on the input alone (gzip's header carries no time), so a
// rebuild writes the same files. A file that would not get smaller gets no compressed twin.
//   node compress.mjs DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

// The files that compress: text, and WebAssembly.
export const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.css']);

// A file's twins, by the suffix each is kept under.
export function twinsOf(name, body) {
  return {
    br: zlib.brotliCompressSync(body, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      [zlib.constants.BROTLI_PARAM_MODE]: name.endsWith('.wasm') ? zlib.constants.BROTLI_MODE_GENERIC : zlib.constants.BROTLI_MODE_TEXT,
    } }),
    gz: zlib.gzipSync(body, { level: 9 }),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('compress.mjs: name the folder of the page');
    process.exit(2);
  }
  for (const name of fs.readdirSync(folder)) {
    if (!compressible.has(path.extname(name))) continue;
    const file = path.join(folder, name);
    const body = fs.readFileSync(file);
    for (const [suffix, bytes] of Object.entries(twinsOf(name, body))) {
      fs.rmSync(`${file}.${suffix}`, { force: true });
      if (bytes.length < body.length) fs.writeFileSync(`${file}.${suffix}`, bytes);
    }
  }
}
