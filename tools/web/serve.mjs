// A static file server on 127.0.0.1 for the page, as a web host would serve it: the types a browser
// needs (application/wasm for streaming compilation), nothing outside the folder, every response
// revalidated by its entity tag (the page's files keep their names from build to build), and the
// page's precompressed twins (NAME.br, NAME.gz) sent where the client accepts them. make run
// ARCH=web serves build/web with it; the browser tests and benchmarks import it.
//   node serve.mjs DIR [PORT]
// As a module, serve(folder, options) answers { url, state: { bytes, requests, encodings }, close }.
// Options:
//   compress: compress a file that has no twin on the fly (once per file), as a host configured to;
//   recordErrors: every HTML page gets a first script that keeps its uncaught errors in
//     window.quenvoErrors (the WebDriver servers pass on no console);
//   recordConsole: and one that keeps what the page writes to its console in window.quenvoConsole.
import http from 'node:http';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { compressible, twinsOf } from './compress.mjs';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.css': 'text/css',
};
// Each encoding a browser may accept, and the suffix its twin is kept under, the better first.
const encodings = [['br', 'br'], ['gzip', 'gz']];

const errorRecorder = '<script>window.quenvoErrors = [];' +
  "addEventListener('error', (e) => quenvoErrors.push(String(e.message)));" +
  "addEventListener('unhandledrejection', (e) => quenvoErrors.push(String(e.reason)));</script>";

const consoleRecorder = '<script>window.quenvoConsole = [];' +
  "['log', 'warn', 'error'].forEach((kind) => { const said = console[kind];" +
  " console[kind] = (...parts) => { quenvoConsole.push(parts.join(' ')); said.apply(console, parts); }; });</script>";

export async function serve(folder, { compress = false, recordErrors = false, recordConsole = false, port = 0 } = {}) {
  const recorders = (recordErrors ? errorRecorder : '') + (recordConsole ? consoleRecorder : '');
  const root = path.resolve(folder);
  const state = { bytes: 0, requests: 0, encodings: {} };  // encodings: path -> how it was last sent
  const compressed = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file;
    try {
      file = path.join(root, decodeURIComponent(url.pathname));
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (file !== root && !file.startsWith(root + path.sep)) {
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
      // A page with recorders is not its twin.
      const injected = recorders && extension === '.html';
      if (injected) body = Buffer.from(String(body).replace('<head>', `<head>${recorders}`));
      const headers = { 'Content-Type': types[extension] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (compressible.has(extension)) {
        headers.Vary = 'Accept-Encoding';
        const accepted = request.headers['accept-encoding'] || '';
        for (const [encoding, suffix] of encodings) {
          if (!new RegExp(`\\b${encoding}\\b`).test(accepted)) continue;
          let twin = null;
          if (!injected) {
            try { twin = fs.readFileSync(`${file}.${suffix}`); } catch { /* none written */ }
          }
          if (!twin && compress) {
            if (!compressed.has(file)) compressed.set(file, twinsOf(file, body));
            twin = compressed.get(file)[suffix];
          }
          if (twin) {
            body = twin;
            headers['Content-Encoding'] = encoding;
            break;
          }
        }
      }
      const tag = `"${crypto.createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
      headers.ETag = tag;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = body.length;
      state.bytes += body.length;
      state.requests++;
      state.encodings[url.pathname] = headers['Content-Encoding'] || 'identity';
      response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
    });
  });
  await new Promise((resolve, reject) => server.once('error', reject).listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    state,
    close: () => server.close(),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = '8000'] = process.argv.slice(2);
  if (!folder) {
    console.error('serve.mjs: name the folder to serve');
    process.exit(2);
  }
  const { url } = await serve(folder, { port: Number(port) });
  console.log(`quenvo is at ${url} (Ctrl+C stops the server)`);
}
