// Puts the served page together, in a folder holding nothing else (build-web/page/):
//   index.html         the page, with page.js inside it (one request fewer), revalidated by the
//                      worker of a new build when it installs
//   sw.js              the service worker: the build's version and its list of files
//   NAME.HASH.EXT      the program (.js, .wasm, .data), the icons and the app manifest, named by
//                      their content, so that a server and a browser may keep them for good
//   FILE.gz, FILE.br   beside each file that compresses: the server sends one of them instead
//
//   node tools/web/assemble_page.mjs --build build-web --icons DIR --out build-web/page [--build-id TEXT]
//
// --build-id makes another build of the same files (its page and worker differ): for a test of
// one build replacing another.
//
// The folder is made beside the old one and put in its place whole, so that a server never
// serves a mix of two builds.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

const argv = process.argv.slice(2);
const option = (name) => {
  const i = argv.indexOf(name);
  if (i < 0 || i + 1 >= argv.length) throw new Error(`assemble_page: ${name} DIR is needed`);
  return path.resolve(argv[i + 1]);
};
const build = option('--build');
const iconDir = option('--icons');
const out = option('--out');
const buildIdAt = argv.indexOf('--build-id');
const buildId = buildIdAt >= 0 && buildIdAt + 1 < argv.length ? argv[buildIdAt + 1] : '';

const kThemeColour = '#0b0f1a';
const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const hashedName = (name, bytes) => {
  const ext = path.extname(name);
  return `${name.slice(0, name.length - ext.length)}.${hash(bytes)}${ext}`;
};

const staging = `${out}.new`;
fs.rmSync(staging, { recursive: true, force: true });
fs.mkdirSync(staging, { recursive: true });

/// Writes a file of the page with its compressed copies; returns its name, size and the sizes of
/// the copies (what a browser downloads).
function write(name, bytes) {
  fs.writeFileSync(path.join(staging, name), bytes);
  const entry = { name, size: bytes.length, gz: bytes.length, br: bytes.length };
  const gz = zlib.gzipSync(bytes, { level: 9 });
  const br = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  // Not where it gains nothing (the PNGs are compressed already).
  if (gz.length < bytes.length * 0.95) {
    fs.writeFileSync(path.join(staging, `${name}.gz`), gz);
    entry.gz = gz.length;
  }
  if (br.length < bytes.length * 0.95) {
    fs.writeFileSync(path.join(staging, `${name}.br`), br);
    entry.br = br.length;
  }
  return entry;
}
const writeHashed = (name, bytes) => write(hashedName(name, bytes), bytes);

const program = {};
for (const ext of ['js', 'wasm', 'data']) {
  const bytes = fs.readFileSync(path.join(build, `sourcekeeper.${ext}`));
  program[ext] = writeHashed(`sourcekeeper.${ext}`, bytes);
}

const icons = [
  { file: 'icon-192.png', sizes: '192x192', purpose: 'any' },
  { file: 'icon-512.png', sizes: '512x512', purpose: 'any' },
  { file: 'icon-maskable-512.png', sizes: '512x512', purpose: 'maskable' },
].map((icon) => ({ ...icon, entry: writeHashed(icon.file, fs.readFileSync(path.join(iconDir, icon.file))) }));

const manifest = {
  id: './',
  name: 'Sourcekeeper',
  short_name: 'Sourcekeeper',
  description: 'Keep the Source: an arena shooter for phones, played sideways.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  background_color: kThemeColour,
  theme_color: kThemeColour,
  categories: ['games'],
  icons: icons.map((i) => ({ src: i.entry.name, sizes: i.sizes, type: 'image/png', purpose: i.purpose })),
};
const manifestEntry = writeHashed('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));

// The page: its script inside, and the table of the files it downloads (names and sizes).
// The page's icon (the tab's) is set once the game plays: it takes nothing from the downloads.
const files = { js: program.js, wasm: program.wasm, data: program.data, icon: icons[0].entry.name };
let html = fs.readFileSync(path.join(here, 'index.html'), 'utf8');
// Their lines of comment stay in the sources: every visit would download them.
const withoutCommentLines = (text) =>
  text
    .split('\n')
    .filter((line) => !/^\s*\/\/(\s|$)/.test(line))
    .join('\n');
const script = withoutCommentLines(fs.readFileSync(path.join(here, 'page.js'), 'utf8'));
const replace = (what, by) => {
  if (!html.includes(what)) throw new Error(`assemble_page: index.html has no ${what}`);
  html = html.replace(what, () => by);
};
replace('<link rel="manifest" href="manifest.webmanifest">', `<link rel="manifest" href="${manifestEntry.name}">`);
replace(
  '<link rel="apple-touch-icon" href="icon-192.png">',
  `<link rel="apple-touch-icon" href="${icons[0].entry.name}">`,
);
replace(
  '<script src="page.js"></script>',
  `<script id="files" type="application/json">${JSON.stringify(files)}</script>\n<script>\n${script}</script>`,
);
if (buildId) replace('<meta charset="utf-8">', `<meta charset="utf-8">\n<meta name="build-id" content="${buildId.replace(/[^A-Za-z0-9._-]/g, '')}">`);
const page = write('index.html', Buffer.from(html));

// The service worker: the build's version is a hash of every file it keeps, so any change to the
// page makes a new worker, and a new cache (the page names the icons, so they count too).
// The icons are not among them: the browser fetches the one it shows, and the worker keeps that.
const kept = [page, program.js, program.wasm, program.data, manifestEntry];
const version = hash(Buffer.from(kept.map((e) => `${e.name} ${hash(fs.readFileSync(path.join(staging, e.name)))}`).join('\n')));
let worker = withoutCommentLines(fs.readFileSync(path.join(here, 'sw.js'), 'utf8'));
for (const [what, by] of [
  ["'@VERSION@'", JSON.stringify(version)],
  ["['@FILES@']", JSON.stringify(kept.map((e) => e.name))],
]) {
  if (!worker.includes(what)) throw new Error(`assemble_page: sw.js has no ${what}`);
  worker = worker.replace(what, () => by);
}
const workerEntry = write('sw.js', Buffer.from(worker));

fs.rmSync(`${out}.old`, { recursive: true, force: true });
if (fs.existsSync(out)) fs.renameSync(out, `${out}.old`);
fs.renameSync(staging, out);
fs.rmSync(`${out}.old`, { recursive: true, force: true });

const all = [...kept, ...icons.map((i) => i.entry), workerEntry];
const kB = (n) => `${(n / 1024).toFixed(0)} kB`;
const sum = (key) => all.reduce((s, e) => s + e[key], 0);
console.log(
  `page/ (build ${version}): ${all.length} files, ${kB(sum('size'))}, ${kB(sum('br'))} with Brotli, ${kB(sum('gz'))} with gzip` +
    ` (program ${kB(program.wasm.br)} + ${kB(program.js.br)}, data ${kB(program.data.br)})`,
);
