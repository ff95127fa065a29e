// Serves the web build (build-web/) over plain HTTP: only on this machine (127.0.0.1) unless asked
// to serve on every address, so that a phone on the same network can open it.
//
//   node tools/web/serve.mjs [--dir DIR] [--port N] [--lan]
//
// Only the page's own files are served: names directly in the folder with the page's extensions
// (the build's other files, such as CMake's, stay private).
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

/// Starts serving; resolves to the listening server. With `port` 0 the system picks one.
export function serve({ dir, host = '127.0.0.1', port = 8080 }) {
  const server = http.createServer((req, res) => {
    const found = req.method === 'GET' || req.method === 'HEAD' ? servedFile(dir, req.url || '/') : null;
    const stat = found && fs.statSync(found.file, { throwIfNoEntry: false });
    if (!found || !stat || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('Not found\n');
      return;
    }
    // A rebuild is picked up by the next reload.
    res.writeHead(200, { 'Content-Type': found.type, 'Content-Length': stat.size, 'Cache-Control': 'no-cache' });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(found.file).pipe(res);
  });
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
  let dir = path.join(root, 'build-web');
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
