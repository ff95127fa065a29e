// Measures a later visit's start of one or more builds of the page, side by side: each build is
// served on its own port and visited in a fresh browser context (a first visit, which keeps the
// files and the content cache), then opened again `--visits` times, the service worker stopped
// before each (as when the player comes back later). The builds take turns, round by round, so a
// busy machine weighs on them alike.
//
//   node tools/web/measure_start.mjs --dir build-web/page [--dir /tmp/other/page] [--rounds 5] [--visits 2]
//                                    [--latency MS] [--keep-worker]
//
// --latency puts the later visits on a phone's link (1.6 Mbit/s with that latency, DevTools'
// emulation); --keep-worker leaves the service worker running between visits.
//
// Prints each later visit's first frame (ms since the navigation) with the page's own marks
// (window.skTimes, the navigation's timing), and per build the median and range.
import fs from 'node:fs';
import path from 'node:path';

import { launch } from './chromium.mjs';
import { serve } from './serve.mjs';

const argv = process.argv.slice(2);
const dirs = [];
let rounds = 5;
let visits = 2;
let keepWorker = false;
let latency = 0;
for (let i = 0; i < argv.length; ++i) {
  if (argv[i] === '--dir' && i + 1 < argv.length) dirs.push(path.resolve(argv[++i]));
  else if (argv[i] === '--rounds' && i + 1 < argv.length) rounds = Number(argv[++i]);
  else if (argv[i] === '--visits' && i + 1 < argv.length) visits = Number(argv[++i]);
  else if (argv[i] === '--keep-worker') keepWorker = true;
  else if (argv[i] === '--latency' && i + 1 < argv.length) latency = Number(argv[++i]);
  else {
    console.error(`measure_start: unknown argument '${argv[i]}' (takes --dir DIR..., --rounds N, --visits N, --keep-worker, --latency MS)`);
    process.exit(2);
  }
}
if (dirs.length === 0) dirs.push(path.resolve('build-web/page'));
for (const d of dirs)
  if (!fs.existsSync(path.join(d, 'index.html'))) {
    console.error(`measure_start: ${d} has no page`);
    process.exit(2);
  }

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kShape = { width: 960, height: 432, deviceScaleFactor: 2.5, mobile: true, screenOrientation: { type: 'landscapePrimary', angle: 90 } };

async function evaluate(page, expression) {
  const r = await page.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}

// Until the page at `url` has drawn its first frame; its marks then.
async function open(page, url) {
  await page.send('Page.navigate', { url: 'about:blank' });
  await page.send('Page.navigate', { url });
  for (const t0 = Date.now(); Date.now() - t0 < 60000; await sleep(50)) {
    const at = await evaluate(page, 'window.skFirstFrameAt || 0').catch(() => 0);
    if (at > 0) break;
  }
  return evaluate(
    page,
    `(() => { const n = performance.getEntriesByType('navigation')[0] || {};
              const t = Object.assign({}, window.skTimes || {});
              for (const k of ['workerStart', 'requestStart', 'responseStart', 'responseEnd', 'domInteractive']) if (n[k]) t['nav.' + k] = n[k];
              t.firstFrame = window.skFirstFrameAt || 0;
              return t; })()`,
  );
}

// The page's storage (the save and the content cache) written through.
const storageIdle = (page) =>
  evaluate(page, "new Promise(r => { const t = () => (window.Module && Module.skStorage && !Module.skStorage.busy) ? r(true) : setTimeout(t, 50); t(); })");

async function main() {
  const servers = [];
  for (const dir of dirs) servers.push(await serve({ dir, host: '127.0.0.1', port: 0 }));
  const chromium = await launch();
  const results = dirs.map(() => []);
  try {
    for (let round = 0; round < rounds; ++round) {
      for (let b = 0; b < dirs.length; ++b) {
        const order = round % 2 === 0 ? b : dirs.length - 1 - b; // alternate who goes first
        const url = `http://127.0.0.1:${servers[order].address().port}/index.html?seed=7&scene=2`;
        const context = await chromium.newContext();
        try {
          const page = await context.newPage();
          await page.send('Runtime.enable');
          await page.send('Page.enable');
          await page.send('Emulation.setDeviceMetricsOverride', kShape);
          await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
          await open(page, url);
          await evaluate(page, 'navigator.serviceWorker.ready.then(() => true)');
          await sleep(1500);
          await storageIdle(page);
          // A phone's link for the later visits (the first one only fills the caches).
          if (latency > 0) {
            await page.send('Network.enable');
            await page.send('Network.emulateNetworkConditions', { offline: false, latency, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
          }
          for (let v = 0; v < visits; ++v) {
            if (!keepWorker) {
              await page.send('ServiceWorker.enable').catch(() => {});
              await page.send('ServiceWorker.stopAllWorkers').catch(() => {});
            }
            await sleep(500);
            const t = await open(page, url);
            results[order].push(t);
            const marks = Object.entries(t)
              .sort((x, y) => x[1] - y[1])
              .map(([k, ms]) => `${k} ${Math.round(ms)}`)
              .join(', ');
            console.log(`round ${round + 1} ${path.basename(path.dirname(dirs[order]))}/${path.basename(dirs[order])} visit ${v + 2}: first frame ${Math.round(t.firstFrame)} ms (${marks})`);
            await sleep(1500);
            await storageIdle(page);
          }
        } finally {
          await context.close();
        }
      }
    }
  } finally {
    await chromium.close();
    for (const s of servers) s.close();
  }
  const median = (a) => {
    const s = [...a].sort((x, y) => x - y);
    return s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  };
  for (let b = 0; b < dirs.length; ++b) {
    const keys = new Set(results[b].flatMap((t) => Object.keys(t)));
    const line = [...keys]
      .map((k) => [k, results[b].map((t) => t[k]).filter((v) => v !== undefined)])
      .sort((x, y) => median(x[1]) - median(y[1]))
      .map(([k, v]) => `${k} ${Math.round(median(v))} (${Math.round(Math.min(...v))}-${Math.round(Math.max(...v))})`)
      .join(', ');
    console.log(`${dirs[b]}: ${results[b].length} later visits, medians (ranges) in ms: ${line}`);
  }
}

main().then(
  () => process.exit(0),
  (e) => {
    console.error(e);
    process.exit(1);
  },
);
