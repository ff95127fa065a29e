// Serves the web page (build-web/page/) over plain HTTP: only on this machine (127.0.0.1) unless
// asked to serve on every address, so that a phone on the same network can open it.
//
//   node tools/web/serve.mjs [--dir DIR] [--port N] [--lan]
//
// Only the page's own files are served: names directly in the folder with the page's extensions.
// A file's Brotli or gzip copy beside it (NAME.br, NAME.gz) goes out instead where the browser
// takes it, with its Content-Encoding. Names with a content hash (NAME.0123456789ab.EXT) may be
// kept for good; the rest (index.html, sw.js) are revalidated on every visit.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.ico': 'image/x-icon',
};

/// The file a request path names inside `dir`, or null when it names none the page may serve.
export function servedFile(dir, requestPath) {
  let name;
  try {
    name = decodeURIComponent(requestPath.split('?')[0]);
  } catch {
    return null;
  }
  if (name === '/') name = '/index.html';
  if (!/^\/[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name)) return null;
  const ext = path.extname(name);
  return Object.hasOwn(kTypes, ext) ? { file: path.join(dir, name.slice(1)), type: kTypes[ext] } : null;
}

const kHashed = /\.[0-9a-f]{12}\.[a-z]+$/;

/// The copy of `file` to send for a request's Accept-Encoding: Brotli, then gzip, then the file.
export function encodedFile(file, acceptEncoding) {
  const accepted = new Set(
    String(acceptEncoding || '')
      .split(',')
      .map((part) => part.trim().split(';'))
      .filter(([, q]) => !q || !/^q=0(\.0*)?$/.test(q.trim()))
      .map(([name]) => name.trim().toLowerCase()),
  );
  for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepted.has(encoding)) continue;
    const stat = fs.statSync(file + ext, { throwIfNoEntry: false });
    if (stat && stat.isFile()) return { file: file + ext, encoding, stat };
  }
  const stat = fs.statSync(file, { throwIfNoEntry: false });
  return stat && stat.isFile() ? { file, encoding: null, stat } : null;
}

/// Starts serving; resolves to the listening server. With `port` 0 the system picks one. The
/// server's `sentBytes` counts what it has written (headers and bodies), for a test to read, and
/// `setDir(DIR)` serves another build from the next request on (a new build deployed whole).
export function serve({ dir, host = '127.0.0.1', port = 8080 }) {
  let root = dir;
  const server = http.createServer((req, res) => {
    const dir = root;
    const found = req.method === 'GET' || req.method === 'HEAD' ? servedFile(dir, req.url || '/') : null;
    const sent = found && encodedFile(found.file, req.headers['accept-encoding']);
    const count = (socket) => {
      const before = socket.bytesWritten;
      res.once('finish', () => (server.sentBytes += socket.bytesWritten - before));
    };
    if (req.socket) count(req.socket);
    if (!sent) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('Not found\n');
      return;
    }
    const { stat } = sent;
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${sent.encoding ? '-' + sent.encoding : ''}"`;
    const headers = {
      'Content-Type': found.type,
      // Named by content: the same name is the same bytes for good. Otherwise a rebuild is
      // picked up by the next visit.
      'Cache-Control': kHashed.test(found.file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    res.writeHead(200, { ...headers, 'Content-Length': stat.size });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(sent.file).pipe(res);
  });
  server.sentBytes = 0;
  server.setDir = (next) => {
    root = next;
  };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server);
    });
  });
}

/// This machine's own network addresses (IPv4, not loopback): where phones on the network find it.
export function networkAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

async function main(argv) {
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
  let dir = path.join(root, 'build-web', 'page');
  let port = 8080;
  let portGiven = false;
  let lan = false;
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--dir' && i + 1 < argv.length) dir = path.resolve(argv[++i]);
    else if (a === '--port' && i + 1 < argv.length && /^\d{1,5}$/.test(argv[i + 1]) && Number(argv[i + 1]) <= 65535) {
      port = Number(argv[++i]);
      portGiven = true;
    } else if (a === '--lan') lan = true;
    else {
      console.error(`serve: unknown argument '${a}' (takes --dir DIR, --port N from 0 to 65535, --lan)`);
      return 2;
    }
  }
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: ${dir} has no index.html (build it with ./run --web --no-serve)`);
    return 1;
  }
  const host = lan ? '0.0.0.0' : '127.0.0.1';
  let server;
  for (let tries = 0; ; ++tries) {
    try {
      server = await serve({ dir, host, port });
      break;
    } catch (e) {
      // The usual port may be taken: the next few are tried unless one was asked for.
      if (e.code !== 'EADDRINUSE' || portGiven || tries >= 20) {
        console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
        return 1;
      }
      ++port;
    }
  }
  port = server.address().port;
  console.log(`Serving ${path.relative(process.cwd(), dir) || '.'} at http://127.0.0.1:${port}/ (Ctrl+C stops)`);
  if (lan) {
    const addresses = networkAddresses();
    if (addresses.length === 0) console.log('No network address found: only this machine can open the page');
    for (const a of addresses) console.log(`On a phone on the same network: http://${a}:${port}/`);
    console.log('Anyone on this network can open the page while this runs.');
  }
  // At once: a browser keeps its connections open, and nothing here needs finishing.
  const stop = () => process.exit(0);
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  return 0;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).then((code) => {
    if (code !== 0) process.exit(code);
  });
}
