// The browser test of the web build: serves build-web/page/ on 127.0.0.1, opens the page in headless
// Chromium in a phone-shaped viewport with touch, and checks through the DevTools protocol that
//   - the page loads and draws frames, and the first visit writes a new progress record;
//   - a finger on the on-screen stick runs the cube and lets go when lifted, a touch on JUMP makes
//     it jump and land, the first touch starts the sound, the keyboard drives the cube too, and
//     two fingers at once (stick and JUMP) run and jump together;
//   - after a reload the progress record is the one kept in the browser's storage;
//   - the record the browser wrote loads in the desktop game with the same values, and a record
//     the desktop wrote loads in the browser with the desktop's values (the same file both ways).
//
//   node tools/web/browser_test.mjs --desktop build/sourcekeeper [--screenshot FILE.png]
//
// --screenshot writes the page mid-jump, with the stick held (docs/web_phone.png is one).
// Prints a line per check and ends with "N passed, N failed"; exits 1 when a check fails.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import * as app from './app_checks.mjs';
import { checkDailyRun } from './daily_checks.mjs';
import { launch } from './chromium.mjs';
import { serve } from './serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const kViewport = { width: 960, height: 432, deviceScaleFactor: 2.5 }; // 2400x1080 device pixels
const kLoadSeconds = 120;
const kWholeTestSeconds = 420; // a new build's worker may take a minute (app_checks.mjs)

const argv = process.argv.slice(2);
const option = (name) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : null;
};
const desktop = option('--desktop');
const screenshotFile = option('--screenshot');
const webDir = path.resolve(option('--dir') || path.join(root, 'build-web', 'page'));

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}
const say = (text) => console.log(`browser test: ${text}`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const round = (v) => Math.round(v * 100) / 100;

/// Labelled values the desktop game prints for a save file (--print-progress): label -> value.
function desktopProgress(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sk-desktop-'));
  try {
    fs.writeFileSync(path.join(dir, 'Data.binary'), bytes);
    const text = execFileSync(desktop, ['--print-progress', '--data-dir', dir], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    return text.split('\n').filter((line) => line.startsWith('[info] ')).map((line) => line.slice(7));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/// Whether the desktop's printed lines give every labelled field of the browser's record the
/// same value; the first difference otherwise.
function sameAsDesktop(progress, lines) {
  for (const [name, label, value] of progress) {
    if (!label) continue;
    const line = lines.find((l) => l.endsWith(label));
    if (line === undefined) return `the desktop prints no '${label.trim()}'`;
    const text = line.slice(0, line.length - label.length).trim();
    const desktopValue = text === 'True' ? true : text === 'False' ? false : Number(text);
    const same =
      typeof value === 'boolean' ? desktopValue === value : Math.abs(desktopValue - value) <= 1e-4 * Math.max(1, Math.abs(value));
    if (!same) return `${name}: browser ${value}, desktop '${text}'`;
  }
  return null;
}

async function main() {
  if (!desktop || !fs.existsSync(desktop)) {
    console.error(`browser test: --desktop names the desktop game (build/sourcekeeper), got '${desktop}'`);
    return 2;
  }
  if (!fs.existsSync(path.join(webDir, 'index.html')) || !fs.existsSync(path.join(webDir, 'sw.js'))) {
    console.error(`browser test: ${webDir} has no web build (tools/web/build.sh makes it)`);
    return 2;
  }
  app.checkServedFolder({ dir: webDir, fs, check });
  // A copy is served, so that a later build can be made of it mid-test.
  const servedDir = fs.mkdtempSync(path.join(os.tmpdir(), 'sk-page-'));
  fs.cpSync(webDir, servedDir, { recursive: true });
  const server = await serve({ dir: servedDir, host: '127.0.0.1', port: 0 });
  const origin = `http://127.0.0.1:${server.address().port}`;
  say(`serving a copy of ${path.relative(root, webDir)} at ${origin}`);
  const chromium = await launch();
  const watchdog = setTimeout(() => {
    console.error(`browser test: still running after ${kWholeTestSeconds} s; stopping`);
    console.log(`${passed} passed, ${failed + 1} failed`);
    chromium.kill();
    process.exit(1);
  }, kWholeTestSeconds * 1000);
  try {
    const version = await chromium.browser.send('Browser.getVersion');
    say(`${version.product} headless, ${kViewport.width}x${kViewport.height} CSS pixels at ${kViewport.deviceScaleFactor}x (2400x1080), touch`);
    const page = await chromium.newPage();
    server.sentBytes = 0;
    const figures = await run(page, origin, server);
    await app.checkSameRunEverywhere({ page, desktop, fs, os, path, execFileSync, check, say });
    await app.checkChallengeLink({ chromium, origin, desktop, fs, os, path, execFileSync, check, say });
    // In a context of its own, closed after: a second game in the same profile would share the
    // main page's storage and service worker and slow its later checks.
    const thumbs = await chromium.newContext();
    try {
      await thumbSizes(await thumbs.newPage(), origin);
    } finally {
      await thumbs.close();
    }
    await app.checkUprightSizes({ chromium, origin, check, say });
    await asAnApp({ chromium, page, origin, server, servedDir, figures });
  } catch (e) {
    check('the test ran to its end', false, e.message);
    const log = chromium.log().trim().split('\n').filter((l) => !/dbus|Fontconfig/.test(l));
    if (log.length) console.log('Chromium said:\n' + log.slice(-30).join('\n'));
  } finally {
    clearTimeout(watchdog);
    await chromium.close();
    server.close();
    fs.rmSync(servedDir, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

async function run(page, origin, server) {
  const consoleLines = [];
  const errors = [];
  page.on('Runtime.consoleAPICalled', (e) => consoleLines.push(e.args.map((a) => a.value ?? a.description ?? '').join(' ')));
  page.on('Runtime.exceptionThrown', (e) => errors.push(e.exceptionDetails.exception?.description || e.exceptionDetails.text));
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {
    ...kViewport,
    mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 },
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  const evaluate = async (expression) => {
    const r = await page.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  };
  const state = async () => {
    const text = await evaluate(
      "typeof Module === 'object' && Module._sk_web_state && Module.calledRun ? Module.UTF8ToString(Module._sk_web_state()) : null",
    );
    return text ? JSON.parse(text) : null;
  };
  const touch = (type, points) =>
    page.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 6, radiusY: 6, force: 1 })),
    });

  // Loads the page and waits for drawn frames; returns the state and the console lines of this visit.
  let visits = 0;
  const visit = async (what, navigate) => {
    const firstLine = consoleLines.length;
    // A mark on the old document tells it from the new one.
    const mark = `skVisit${++visits}`;
    await evaluate(`window.${mark} = true`);
    const t0 = Date.now();
    await navigate();
    let s = null;
    while (Date.now() - t0 < kLoadSeconds * 1000) {
      const fresh = await evaluate(`window.${mark} === undefined`).catch(() => false);
      s = fresh ? await state().catch(() => null) : null;
      if (s && s.frames >= 10 && s.player) break;
      await sleep(100);
    }
    const seconds = (Date.now() - t0) / 1000;
    check(`${what}: the page loads and draws frames`, s && s.frames >= 10, s ? `${s.frames} frames after ${seconds.toFixed(1)} s` : `nothing after ${kLoadSeconds} s`);
    if (!s || s.frames < 10) throw new Error('the page did not start: ' + consoleLines.slice(-10).join(' | '));
    return { state: s, lines: () => consoleLines.slice(firstLine) };
  };

  // The cube comes to rest on the floor (or as near as the enemies let it) before anything is
  // asked of it.
  const settle = async () => {
    let before = await state();
    for (let i = 0; i < 20; ++i) {
      await sleep(100);
      const s = await state();
      if (Math.abs(s.player[1] - before.player[1]) < 0.005 && Math.abs(s.player[0] - before.player[0]) < 0.005) return s;
      before = s;
    }
    return before;
  };
  const centre = (rect) => ({ x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2 });
  // Samples the page's state every 40 ms for `ms`.
  const track = async (ms) => {
    const out = [];
    const t0 = Date.now();
    while (Date.now() - t0 < ms) {
      out.push(await state());
      await sleep(40);
    }
    return out;
  };

  say('first visit (fresh browser profile: no saved progress)');
  const url = `${origin}/index.html?seed=7&scene=2`;
  const first = await visit('first visit', () => page.send('Page.navigate', { url }));
  check(
    'first visit: no record yet, so the game writes a new one',
    first.lines().some((l) => l.includes("Couldn't find data")),
    'log line "Couldn\'t find data"',
  );
  const figures = await app.checkFirstVisit({ page, server, check });
  const controls = first.state.controls || {};
  check('the on-screen stick and JUMP are on the page', controls.stick && controls.JumpButton, Object.keys(controls).join(', '));
  if (!controls.stick || !controls.JumpButton) throw new Error('no touch controls to press');
  const stickArea = controls.stick;
  const jump = centre(controls.JumpButton);
  const reach = Math.min(stickArea[2], stickArea[3]) * 0.3; // well past the knob's full travel

  const soundBefore = await evaluate('skAudioStates()');
  const xs = (samples) => samples.map((t) => t.player[0]);
  const ys = (samples) => samples.map((t) => t.player[1]);
  const last = (samples) => samples[samples.length - 1];

  // Right first, while the first enemies are still on their way: later they walk in from the
  // sides and shove the cube towards the Source, so the later runs go left, against that.
  say('touch: the stick held to the right');
  let rest = await settle();
  const down = { id: 1, x: stickArea[0] + stickArea[2] * 0.35, y: stickArea[1] + stickArea[3] * 0.6 };
  await touch('touchStart', [down]);
  await sleep(50);
  await touch('touchMove', [{ ...down, x: down.x + reach }]);
  const right = await track(1000);
  await touch('touchEnd', []);
  const pushed = Math.min(...right.slice(3).map((t) => t.input.horizontal));
  check(
    'a finger on the stick pushed right runs the cube right',
    last(right).player[0] - rest.player[0] > 1 && pushed > 0.5,
    `x ${round(rest.player[0])} -> ${round(last(right).player[0])}, stick ${round(pushed)}`,
  );
  await sleep(200);
  const letGo = await state();
  check(
    'lifting the finger lets the stick go',
    letGo.input.horizontal === 0 && !letGo.stick.held && letGo.input.touches === 0,
    `stick ${round(letGo.input.horizontal)}, ${letGo.input.touches} touches`,
  );
  // A browser lets sound start on a gesture's end (the finger lifted); resuming takes a moment.
  const soundAfter = await evaluate(
    "new Promise(r => { const t0 = Date.now(); const t = () => { const s = skAudioStates(); (s.length && s.every(x => x === 'running')) || Date.now() - t0 > 2000 ? r(s) : setTimeout(t, 20); }; t(); })",
  );
  check(
    'the sound (OpenAL on WebAudio) runs from the first touch on',
    soundAfter.length > 0 && soundAfter.every((x) => x === 'running'),
    `audio ${soundBefore.join(',') || 'none'} before, ${soundAfter.join(',') || 'none'} after`,
  );

  say('touch: a tap on JUMP');
  rest = await settle();
  await touch('touchStart', [{ id: 2, ...jump }]);
  await sleep(120);
  await touch('touchEnd', []);
  // Until it is back down (a slow machine draws fewer frames, and a frame is at most 0.1 s of play).
  const hop = await track(600);
  while (hop.length < 150 && Math.abs(last(hop).player[1] - rest.player[1]) > 0.05) hop.push(...(await track(100)));
  const top = Math.max(...ys(hop));
  check('a tap on JUMP lifts the cube', top - rest.player[1] > 0.5, `y ${round(rest.player[1])} -> top ${round(top)}`);
  check('and it lands again', Math.abs(last(hop).player[1] - rest.player[1]) < 0.2, `y back to ${round(last(hop).player[1])}`);

  say('keyboard: A held, as on a desktop browser');
  rest = await settle();
  const key = { key: 'a', code: 'KeyA', windowsVirtualKeyCode: 65, nativeVirtualKeyCode: 65 };
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', text: 'a', ...key });
  const keyRun = await track(700);
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  const keyLeft = Math.min(...xs(keyRun));
  check('the A key runs the cube left', keyLeft - rest.player[0] < -1, `x ${round(rest.player[0])} -> ${round(keyLeft)}`);

  say('touch: two fingers, the stick to the left and JUMP at once');
  // A crowd at the cube can throw it back as it jumps (a busy machine draws few frames and the run
  // meets them): a second try, as a player would press again, before the check says no.
  // The A key left the cube near the arena's left wall: back to the middle first, so the run to the
  // left has room before the wall (pressed against it, a jump hardly lifts).
  const keyD = { key: 'd', code: 'KeyD', windowsVirtualKeyCode: 68, nativeVirtualKeyCode: 68 };
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', text: 'd', ...keyD });
  for (let i = 0; i < 40 && (await state()).player[0] < -6; ++i) await sleep(25);
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...keyD });
  let both, leftmost, highest, fingers;
  for (let attempt = 0; attempt < 2; ++attempt) {
    rest = await settle();
    const stickFinger = { id: 3, x: stickArea[0] + stickArea[2] * 0.5, y: stickArea[1] + stickArea[3] * 0.6 };
    await touch('touchStart', [stickFinger]);
    await sleep(50);
    const held = { ...stickFinger, x: stickFinger.x - reach };
    await touch('touchMove', [held]);
    await sleep(150);
    // By now enemies walk up beside the cube: the run may ride up over one and be thrown back. JUMP
    // goes down once the cube is on the floor again, as a player presses it (a press in the air
    // does nothing).
    const onFloor = (s) => Math.abs(s.player[1] - rest.player[1]) < 0.02;
    for (let i = 0, floorSamples = 0; i < 25 && floorSamples < 2; ++i) {
      floorSamples = onFloor(await state()) ? floorSamples + 1 : 0;
      if (floorSamples < 2) await sleep(40);
    }
    await touch('touchStart', [held, { id: 4, ...jump }]);
    both = await track(350);
    if (screenshotFile) {
      const shot = await page.send('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(screenshotFile, Buffer.from(shot.data, 'base64'));
      say(`screenshot written to ${screenshotFile}`);
    }
    both = both.concat(await track(450));
    await touch('touchEnd', []);
    leftmost = Math.min(...xs(both));
    highest = Math.max(...ys(both));
    fingers = Math.max(...both.map((t) => t.input.touches));
    if (rest.player[0] - leftmost > 0.5 && highest - rest.player[1] > 0.5 && fingers === 2) break;
    if (attempt === 0) say(`  the first try did not jump (y ${round(rest.player[1])} -> ${round(highest)}): once more`);
  }
  check(
    'with two fingers down the cube runs left and jumps',
    rest.player[0] - leftmost > 0.5 && highest - rest.player[1] > 0.5 && fingers === 2,
    `x ${round(rest.player[0])} -> ${round(leftmost)}, y ${round(rest.player[1])} -> ${round(highest)}, ${fingers} fingers`,
  );

  // The record goes to the browser's storage after each save; a reload comes after that is done.
  const storageIdle = () =>
    evaluate("new Promise(r => { const t = () => (!Module.skStorage || !Module.skStorage.busy) ? r(true) : setTimeout(t, 20); t(); })");
  await storageIdle();
  const savedPath = `${first.state.data_dir}/Data.binary`;

  say('reload: the record kept in the browser');
  const second = await visit('after a reload', () => page.send('Page.reload', { ignoreCache: true }));
  check(
    'after a reload the saved record is found (no new record)',
    !second.lines().some((l) => l.includes("Couldn't find data") || l.includes('Save File Not Found')),
    second.lines().filter((l) => /data|Save|save/.test(l)).slice(0, 3).join(' | ') || 'no save file messages',
  );
  check(
    'and the game holds what the first visit saved',
    JSON.stringify(second.state.progress) === JSON.stringify(first.state.progress) && Array.isArray(second.state.progress),
    `${(second.state.progress || []).length} fields`,
  );

  say('the browser\'s save file in the desktop game');
  const browserBytes = Buffer.from(await evaluate(`Array.from(Module.FS.readFile(${JSON.stringify(savedPath)}))`));
  const fromBrowser = sameAsDesktop(second.state.progress, desktopProgress(browserBytes));
  check('the desktop game reads the browser\'s file with the same values', fromBrowser === null, fromBrowser || `${browserBytes.length} bytes, ${savedPath}`);

  say('a save file of the desktop game in the browser');
  const desktopFile = path.join(root, 'fuzz', 'corpus', 'save', 'good-round-trip.binary');
  const desktopBytes = fs.readFileSync(desktopFile);
  const desktopLines = desktopProgress(desktopBytes);
  await evaluate(
    `new Promise((resolve, reject) => {
       Module.FS.writeFile(${JSON.stringify(savedPath)}, new Uint8Array(${JSON.stringify(Array.from(desktopBytes))}));
       Module.FS.syncfs(false, (e) => e ? reject(e) : resolve(true));
     })`,
  );
  const third = await visit('with the desktop\'s file', () => page.send('Page.reload', { ignoreCache: true }));
  const fromDesktop = sameAsDesktop(third.state.progress || [], desktopLines);
  const coins = (third.state.progress || []).find((f) => f[0] === 'CoinCount');
  check(
    'the browser loads the desktop\'s file with the desktop\'s values',
    fromDesktop === null && JSON.stringify(third.state.progress) !== JSON.stringify(first.state.progress),
    fromDesktop || `${path.relative(root, desktopFile)}: coins ${coins && coins[2]}`,
  );
  check(
    'no page errors',
    errors.length === 0 && !consoleLines.some((l) => /\[error\]/.test(l) && !/Save File Not Found/.test(l)),
    errors.concat(consoleLines.filter((l) => /\[error\]/.test(l) && !/Save File Not Found/.test(l))).slice(0, 3).join(' | '),
  );
  return figures;
}

/// The page as a phone app: installable, light on later visits, a blocked download's retry, the
/// first frame on a slow link, and (last: it stops the server) a reload with no network.
async function asAnApp({ chromium, page, origin, server, servedDir, figures }) {
  const url = `${origin}/index.html?seed=7&scene=2`;
  say('the page as an app');
  await app.checkInstallable({ page, check, say });
  const again = await app.checkSecondVisit({ page, server, check });
  await newBuildReplacesOld({ page, server, servedDir });
  const later = await app.checkContentCacheRebuilt({ page, check, say });
  say(`a later visit's start (ms): ${Object.entries(later).map(([k, v]) => `${k} ${Math.round(v)}`).join(', ')}`);
  await app.checkEarlyStart({ page, check });
  await app.checkSettingsKept({ page, origin, backTo: url, check, say });
  await app.checkWebMenu({ page, origin, backTo: url, check });
  await app.checkBackGesture({ page, check, say });
  await checkDailyRun({ page, origin, backTo: url, check, say });
  await app.checkUprightPauses({ chromium, page, origin, check, say });
  await app.checkBlockedDownload({ chromium, url, check, say });
  // Alone: the game of the main page would take its share of the machine meanwhile.
  await page.send('Page.navigate', { url: 'about:blank' });
  const slow = await app.measureSlowLink({ chromium, url, say });
  const wave = await app.measureWaveFrames({ chromium, origin, say });
  await page.send('Page.navigate', { url });
  say(
    `figures: first visit ${(figures.bytes / 1e3).toFixed(0)} kB, first frame ${(figures.firstFrame / 1000).toFixed(1)} s; ` +
      `second visit ${(again / 1e3).toFixed(1)} kB; slow link first frame ${slow === null ? 'never' : slow.toFixed(1) + ' s'}; ` +
      `a wave ${wave ? `${wave.fps.toFixed(1)} frames a second, canvas ${wave.canvas.join('x')}` : 'not measured'}`,
  );
  await app.checkOffline({ page, server, check, say });
}

/// The same program put together again as another build (another build id: its page and worker
/// differ), deployed whole on the server; the new build's worker is to take over cleanly.
async function newBuildReplacesOld({ page, server, servedDir }) {
  const build = path.dirname(webDir);
  const newDir = `${servedDir}-next`;
  execFileSync(
    process.execPath,
    [path.join(root, 'tools', 'web', 'assemble_page.mjs'), '--build', build, '--icons', path.join(build, 'app', 'web', 'icons'),
      '--out', newDir, '--build-id', `next-${Date.now()}`],
    { stdio: ['ignore', 'ignore', 'inherit'] },
  );
  try {
    await app.checkNewBuildReplacesOld({ page, server, newDir, fs, path, check, say });
  } finally {
    // The server goes on with the new build: a copy stays where the old one was served.
    fs.rmSync(servedDir, { recursive: true, force: true });
    fs.cpSync(newDir, servedDir, { recursive: true });
    server.setDir(servedDir);
    fs.rmSync(newDir, { recursive: true, force: true });
  }
}

// A phone's real size: 2400x1080 device pixels at a ratio of 2.6 are 923x415 CSS pixels. On the
// menu, the settings screen and the arena every control a finger can press is at least 48 CSS
// pixels on its shorter side and 8 from the next, and every text at least 14 (a caption 12).
async function thumbSizes(page, origin) {
  const phone = { width: 923, height: 415, deviceScaleFactor: 2.6 };
  say(`sizes for thumbs: ${phone.width}x${phone.height} CSS pixels at ${phone.deviceScaleFactor}x`);
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {
    ...phone,
    mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 },
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const { state } = app.pageTools(page);
  const open = async (scene) => {
    await page.send('Page.navigate', { url: `${origin}/index.html?seed=3&scene=${scene}` });
    const t0 = Date.now();
    let s = null;
    while (Date.now() - t0 < kLoadSeconds * 1000) {
      s = await state().catch(() => null);
      if (s && s.scene === scene && s.frames >= 40) break;
      await sleep(100);
    }
    if (!s || s.scene !== scene) throw new Error(`scene ${scene} did not start at the phone's size`);
    await sleep(700); // the scene's cover fades
    return state();
  };
  const tap = async (rect) => {
    const at = { x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2, id: 1, radiusX: 6, radiusY: 6, force: 1 };
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await sleep(60);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const px = (v) => v.toFixed(1);
  const measure = (what, s, pick) => {
    const widgets = (s.widgets || []).filter((w) => w.kind === 'text' || pick(w.name));
    const controls = widgets.filter((w) => w.kind !== 'text');
    const texts = widgets.filter((w) => w.kind === 'text');
    const small = controls.filter((w) => Math.min(w.rect[2], w.rect[3]) < 48);
    check(
      `${what}: every control at least 48 CSS px on its shorter side`,
      controls.length > 0 && small.length === 0,
      small.length
        ? small.map((w) => `${w.name} ${px(w.rect[2])}x${px(w.rect[3])}`).slice(0, 4).join(', ')
        : `${controls.length} controls, the least ${px(Math.min(...controls.map((w) => Math.min(w.rect[2], w.rect[3]))))} px`,
    );
    const close = [];
    let least = Infinity;
    for (let i = 0; i < controls.length; ++i)
      for (let j = i + 1; j < controls.length; ++j) {
        const a = controls[i].rect, b = controls[j].rect;
        // The touch controls are round: the gap between two of them is between their rings.
        const round = controls[i].kind === 'control' && controls[j].kind === 'control';
        const gap = round
          ? Math.hypot(a[0] + a[2] / 2 - (b[0] + b[2] / 2), a[1] + a[3] / 2 - (b[1] + b[3] / 2)) - (a[2] + b[2]) / 2
          : Math.max(a[0] - (b[0] + b[2]), b[0] - (a[0] + a[2]), a[1] - (b[1] + b[3]), b[1] - (a[1] + a[3]));
        least = Math.min(least, gap);
        if (gap < 8) close.push(`${controls[i].name} / ${controls[j].name} ${px(gap)}`);
      }
    check(`${what}: at least 8 CSS px between two controls`, close.length === 0, close.length ? close.slice(0, 4).join(', ') : `the least ${px(least)} px`);
    const tiny = texts.filter((t) => t.font_px + 0.01 < (t.caption ? 12 : 14));
    check(
      `${what}: every text at least 14 CSS px (12 for a caption)`,
      texts.length > 0 && tiny.length === 0,
      tiny.length ? tiny.map((t) => `${t.name} ${px(t.font_px)}`).slice(0, 4).join(', ') : `${texts.length} texts, the least ${px(Math.min(...texts.map((t) => t.font_px)))} px`,
    );
  };

  const menu = await open(0);
  const front = new Set(['PlayButton', 'ShopButton', 'SettingsButton', 'HowToPlayButton', 'AboutButton', 'QuitButton']);
  measure('the menu', menu, (n) => front.has(n));
  const settingsButton = (menu.widgets || []).find((w) => w.name === 'SettingsButton');
  if (!settingsButton) throw new Error('no SETTINGS button on the menu');
  await tap(settingsButton.rect);
  // The panel scales in: measure it once two looks a moment apart agree (a busy machine opens it slower).
  const shape = (s) => JSON.stringify((s.widgets || []).map((w) => [w.name, w.rect, w.font_px]));
  let settings = null;
  for (const t0 = Date.now(); Date.now() - t0 < 6000; ) {
    await sleep(300);
    const s = await state();
    const open = (s.widgets || []).some((w) => w.name === 'SettingsBack');
    if (open && settings && shape(s) === shape(settings)) break;
    settings = open ? s : null;
  }
  if (!settings) throw new Error('the settings did not open at the phone size');
  measure('the settings', settings, (n) => /^(Quality|FrameRate)|Slider$|^Vibration$|Switch$|^SettingsBack$/.test(n));
  const arena = await open(2);
  measure('the arena', arena, (n) => /Button$|^Joystick$/.test(n));
}

main().then(
  (code) => process.exit(code),
  (e) => {
    console.error(e);
    process.exit(1);
  },
);
