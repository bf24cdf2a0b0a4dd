// A static file server on 127.0.0.1 for the browser tests and benchmarks: a free port, the types
// a browser needs (application/wasm for streaming compilation), nothing outside the folder, and
// a count of the bytes sent, compressed where the client accepts it, as a web server would.
// With recordErrors, every HTML page gets a first script that keeps the page's uncaught errors in
// window.quenvoErrors: the WebDriver servers pass on no console.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.css': 'text/css',
};
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.css']);

const errorRecorder = '<script>window.quenvoErrors = [];' +
  "addEventListener('error', (e) => quenvoErrors.push(String(e.message)));" +
  "addEventListener('unhandledrejection', (e) => quenvoErrors.push(String(e.reason)));</script>";

export async function serve(folder, { compress = false, recordErrors = false } = {}) {
  const root = path.resolve(folder);
  const state = { bytes: 0, requests: 0 };
  // Compressed once per file, as a web server keeps its .br files: the time is not the page's.
  const compressed = new Map();
  const compressedBody = (file, body, encoding) => {
    const key = `${encoding}:${file}`;
    if (!compressed.has(key))
      compressed.set(key, encoding === 'br' ? zlib.brotliCompressSync(body) : zlib.gzipSync(body, { level: 9 }));
    return compressed.get(key);
  };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const extension = path.extname(file);
      if (recordErrors && extension === '.html') body = Buffer.from(String(body).replace('<head>', `<head>${errorRecorder}`));
      const headers = { 'Content-Type': types[extension] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (compress && compressible.has(extension) && /\bbr\b/.test(request.headers['accept-encoding'] || '')) {
        body = compressedBody(file, body, 'br');
        headers['Content-Encoding'] = 'br';
      } else if (compress && compressible.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = compressedBody(file, body, 'gzip');
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      state.bytes += body.length;
      state.requests++;
      response.writeHead(200, headers).end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    state,
    close: () => server.close(),
  };
}
