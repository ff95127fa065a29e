// The browser test's checks of the page as a phone app (tools/web/browser_test.mjs runs them):
// installable, light to download, a blocked download's message and retry, and a reload that plays
// with no network.
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const kFirstVisitBudget = 1.0e6; // bytes over the wire, the whole first visit
const kSlowLink = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 }; // 1.6 Mbit/s
const kLoadSeconds = 120;

const kB = (n) => `${(n / 1000).toFixed(1)} kB`;

/// What a test asks of one page: evaluate, the program's state, and waiting for drawn frames.
export function pageTools(page) {
  const evaluate = async (expression) => {
    const r = await page.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  };
  const state = async () => {
    const text = await evaluate(
      "typeof Module === 'object' && Module._sk_web_state && Module.calledRun ? Module.UTF8ToString(Module._sk_web_state()) : null",
    ).catch(() => null);
    return text ? JSON.parse(text) : null;
  };
  // Until `frames` are drawn with the player in the arena; null after kLoadSeconds.
  const playing = async (frames = 10, seconds = kLoadSeconds) => {
    const t0 = Date.now();
    while (Date.now() - t0 < seconds * 1000) {
      const s = await state();
      if (s && s.frames >= frames && s.player) return s;
      await sleep(100);
    }
    return null;
  };
  return { evaluate, state, playing };
}

async function phonePage(context, shape = { width: 960, height: 432, deviceScaleFactor: 2.5 }) {
  const page = await context.newPage();
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {
    ...shape,
    mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 },
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return page;
}

/// Right after the first visit drew: the service worker took the page's files, and what the
/// whole visit cost on the wire (the server counts its bytes). Returns the bytes.
export async function checkFirstVisit({ page, server, check }) {
  const { evaluate } = pageTools(page);
  const worker = await evaluate(
    `Promise.race([navigator.serviceWorker.ready.then(r => r.active && r.active.state),
                   new Promise(r => setTimeout(() => r('none after 30 s'), 30000))])`,
  );
  // The worker is active once its files are in the cache: the visit has downloaded all it will.
  await sleep(300);
  const bytes = server.sentBytes;
  check('the service worker keeps the page for offline play', worker === 'activated', `worker ${worker}`);
  check(
    `the first visit downloads at most ${kB(kFirstVisitBudget)}`,
    bytes > 0 && bytes <= kFirstVisitBudget,
    `${kB(bytes)} sent by the server, the service worker's copies included`,
  );
  const firstFrame = await evaluate('window.skFirstFrameAt || 0');
  return { bytes, firstFrame };
}

/// The page as an installable app: Chromium's own verdict, and the manifest's promises.
export async function checkInstallable({ page, check, say }) {
  const { evaluate } = pageTools(page);
  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  check(
    'Chromium finds the page installable',
    installabilityErrors.length === 0,
    installabilityErrors.map((e) => e.errorId).join(', ') || 'no installability errors',
  );
  const { url, data, errors } = await page.send('Page.getAppManifest');
  const manifest = data ? JSON.parse(data) : {};
  check(
    'the manifest: name, full screen, landscape, theme colours',
    errors.length === 0 &&
      manifest.name === 'Sourcekeeper' &&
      manifest.short_name &&
      manifest.display === 'fullscreen' &&
      manifest.orientation === 'landscape' &&
      /^#[0-9a-f]{6}$/i.test(manifest.theme_color || '') &&
      /^#[0-9a-f]{6}$/i.test(manifest.background_color || ''),
    `${url.split('/').pop()}: ${errors.map((e) => e.message).join(', ') || `${manifest.display}, ${manifest.orientation}`}`,
  );
  // Each icon is a PNG of the size it claims (decoded by the browser).
  const base = url.slice(0, url.lastIndexOf('/') + 1);
  const icons = await evaluate(
    `Promise.all(${JSON.stringify((manifest.icons || []).map((i) => ({ ...i, src: base + i.src })))}.map(async (i) => {
       const b = await createImageBitmap(await (await fetch(i.src)).blob());
       return { sizes: i.sizes, purpose: i.purpose || 'any', real: b.width + 'x' + b.height };
     }))`,
  );
  const has = (sizes, purpose) => icons.some((i) => i.sizes === sizes && i.real === sizes && i.purpose.split(' ').includes(purpose));
  check(
    'the icons: 192 and 512 px, and a maskable one',
    has('192x192', 'any') && has('512x512', 'any') && icons.some((i) => i.purpose.includes('maskable') && i.sizes === i.real),
    icons.map((i) => `${i.real} ${i.purpose}`).join(', '),
  );
  say(`manifest ${url.split('/').pop()}, ${icons.length} icons`);
}

/// A later visit: everything comes from the service worker's cache, the page too.
export async function checkSecondVisit({ page, server, check }) {
  const { evaluate, playing } = pageTools(page);
  await evaluate('window.skOldPage = true');
  const before = server.sentBytes;
  await page.send('Page.reload', {});
  let s = null;
  for (const t0 = Date.now(); Date.now() - t0 < kLoadSeconds * 1000 && !s; ) {
    if (!(await evaluate('window.skOldPage === undefined').catch(() => false))) await sleep(100);
    else s = await playing(10, 5);
  }
  const bytes = server.sentBytes - before;
  const controlled = await evaluate('!!navigator.serviceWorker.controller');
  check(
    'a second visit plays from the kept files',
    s !== null && controlled && bytes < 20000,
    `${kB(bytes)} sent by the server, ${controlled ? 'under' : 'not under'} the service worker`,
  );
  return bytes;
}

/// The data file blocked on the way: the page says which download failed and offers a retry,
/// which starts the game once the file comes through.
export async function checkBlockedDownload({ chromium, url, check, say }) {
  const context = await chromium.newContext();
  try {
    const page = await phonePage(context);
    const { evaluate, playing } = pageTools(page);
    let blocking = true;
    let blocked = 0;
    page.on('Fetch.requestPaused', (e) => {
      if (blocking) {
        ++blocked;
        page.send('Fetch.failRequest', { requestId: e.requestId, errorReason: 'ConnectionRefused' }).catch(() => {});
      } else page.send('Fetch.continueRequest', { requestId: e.requestId }).catch(() => {});
    });
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*/sourcekeeper.*.data' }] });
    say('the data file blocked (as by a broken connection)');
    await page.send('Page.navigate', { url });
    const shown = await evaluate(
      `new Promise((resolve) => {
         const t0 = Date.now();
         const look = () => {
           const retry = document.getElementById('retry');
           const visible = retry && getComputedStyle(retry).display !== 'none' && retry.offsetWidth > 0;
           if (visible || Date.now() - t0 > 30000) {
             const r = retry ? retry.getBoundingClientRect() : null;
             resolve({ text: document.getElementById('status').textContent, visible,
                       button: r ? [r.x + r.width / 2, r.y + r.height / 2, r.width, r.height] : null });
           } else setTimeout(look, 50);
         };
         look();
       })`,
    );
    check(
      'a blocked download says what failed and offers to try again',
      shown.visible && /data/.test(shown.text) && /sourcekeeper\.[0-9a-f]+\.data/.test(shown.text) && blocked > 0,
      `"${shown.text}"`,
    );
    // The bar stays where the downloads got to (code and script in full): its width as set (the
    // drawn one may still be on its way there).
    const width = await evaluate(`parseFloat(document.getElementById('fill').style.width) || 0`);
    check('the bar keeps what was downloaded', width > 50 && width < 90, `${width.toFixed(1)} %`);
    blocking = false;
    // The player's tap on the button.
    const [x, y] = shown.button || [0, 0];
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const s = await playing(10, 60);
    check('after TRY AGAIN the game starts', s !== null, s ? `${s.frames} frames` : 'no frames');
  } finally {
    await context.close();
  }
}

/// The first frame of a first visit on a slow phone link (DevTools' network emulation), in a
/// fresh context: seconds from the navigation to the first frame drawn.
export async function measureSlowLink({ chromium, url, say }) {
  const context = await chromium.newContext();
  try {
    const page = await phonePage(context);
    const { evaluate, playing } = pageTools(page);
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: false, ...kSlowLink });
    await page.send('Page.navigate', { url });
    const s = await playing(1, kLoadSeconds);
    const seconds = s ? (await evaluate('window.skFirstFrameAt || 0')) / 1000 : null;
    say(`slow link (1.6 Mbit/s, 150 ms): first frame after ${seconds === null ? 'never' : seconds.toFixed(1) + ' s'}`);
    return seconds;
  } finally {
    await context.close();
  }
}

/// With the server gone (no network at all), a reload opens the page from the service worker's
/// cache and plays: frames drawn and a run started. Stops the server.
export async function checkOffline({ page, server, check, say }) {
  const { evaluate, playing } = pageTools(page);
  server.close();
  server.closeAllConnections();
  say('server stopped: no network from here on');
  await evaluate('window.skOldPage = true');
  await page.send('Page.reload', {});
  let s = null;
  for (const t0 = Date.now(); Date.now() - t0 < kLoadSeconds * 1000 && !s; ) {
    if (!(await evaluate('window.skOldPage === undefined').catch(() => false))) await sleep(100);
    else s = await playing(10, 5);
  }
  check(
    'with no network a reload opens the page and plays',
    s !== null && s.player && s.scene >= 0,
    s ? `${s.frames} frames, scene ${s.scene}, player at ${s.player.map((v) => v.toFixed(1)).join(', ')}` : 'nothing drawn',
  );
}

/// A setting changed on the settings screen by touch is there after a reload (the settings file
/// kept in the browser's storage, as the record is). Ends on `backTo` again.
export async function checkSettingsKept({ page, origin, backTo, check, say }) {
  const { evaluate, state } = pageTools(page);
  const widget = async (name) => JSON.parse(await evaluate(`Module.ccall('sk_web_widget', 'string', ['string'], [${JSON.stringify(name)}])`));
  const until = async (what, seconds = 20) => {
    for (const t0 = Date.now(); Date.now() - t0 < seconds * 1000; await sleep(100)) {
      const v = await what().catch(() => null);
      if (v) return v;
    }
    return null;
  };
  const tap = async ({ rect }) => {
    const x = rect[0] + rect[2] / 2, y = rect[1] + rect[3] / 2;
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 9 }] });
    await sleep(80);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  // After a navigation away from a page marked with skOldPage: the menu of the new one.
  const menu = async () =>
    until(async () => {
      if (!(await evaluate('window.skOldPage === undefined'))) return null;
      const s = await state();
      return s && s.frames >= 10 && s.scene === 0 && s.preferences ? s : null;
    }, kLoadSeconds);
  say('settings: VIBRATION switched on the settings screen, then a reload');
  await evaluate('window.skOldPage = true');
  await page.send('Page.navigate', { url: `${origin}/index.html?scene=0` });
  const before = await menu();
  const open = before && (await until(() => widget('SettingsButton')));
  if (open) await tap(open);
  const toggle = open && (await until(() => widget('Vibration')));
  // The browser's answer to the page's request to keep the storage, and the screen's line.
  const answer = await until(async () => {
    const k = await evaluate('Module.skStorageKept');
    return typeof k === 'boolean' ? { k } : null;
  });
  const kept = answer ? answer.k : undefined;
  await sleep(100); // a frame for the line
  const notice = toggle && (await widget('StorageNotice'));
  check(
    kept === false ? 'storage not kept for good: the settings screen says the progress may be cleared' : 'storage kept for good: no warning on the settings screen',
    notice && typeof kept === 'boolean' && (kept ? notice.text === '' : /clear your progress/.test(notice.text)),
    `navigator.storage.persist(): ${kept}; "${notice ? notice.text : 'no line'}"`,
  );
  if (toggle) await tap(toggle);
  const thirty = toggle && (await widget('FrameRate30'));
  if (thirty) await tap(thirty);
  const was = before ? before.preferences.vibration : null;
  const changed =
    toggle && (await until(async () => {
      const s = await state();
      return s.preferences.vibration !== was && s.preferences.frame_rate_cap === 30;
    }));
  await evaluate("new Promise(r => { const t = () => (!Module.skStorage || !Module.skStorage.busy) ? r(true) : setTimeout(t, 20); t(); })");
  await evaluate('window.skOldPage = true');
  await page.send('Page.reload', {});
  const after = await menu();
  check(
    'a setting changed by touch is kept after a reload',
    before && changed && after && after.preferences.vibration === !was,
    before ? `vibration ${was} -> ${after ? after.preferences.vibration : 'no page'} after the reload` : 'no menu',
  );
  check(
    'the page\'s loop follows the FRAME RATE cap',
    after && after.preferences.frame_rate_cap === 30 && after.frame_rate_cap === 30,
    after ? `setting ${after.preferences.frame_rate_cap}, loop ${after.frame_rate_cap}` : 'no page',
  );
  await page.send('Page.navigate', { url: backTo });
}

/// The served folder holds only the page's files: the page, its worker, and files named by their
/// content with their compressed copies (no build files a server would expose).
export function checkServedFolder({ dir, fs, check }) {
  const names = fs.readdirSync(dir);
  const served = /^(index\.html|sw\.js|[a-z0-9-]+\.[0-9a-f]{12}\.(js|wasm|data|png|webmanifest))(\.br|\.gz)?$/;
  const other = names.filter((n) => !served.test(n));
  check(
    'the served folder holds only the page\'s files',
    names.includes('index.html') && other.length === 0,
    other.length ? `also ${other.slice(0, 5).join(', ')}` : `${names.length} files`,
  );
}

/// Turned upright during a run (the page covered by its "turn your phone" notice), the run pauses:
/// the pause panel opens and the game's clock stops. Then sideways again.
export async function checkUprightPauses({ chromium, page, origin, check, say }) {
  await chromium.browser.send('Browser.grantPermissions', { origin, permissions: ['wakeLockScreen'] }).catch(() => {});
  const { evaluate, state, playing } = pageTools(page);
  const playingNow = await playing(10, kLoadSeconds);
  const landscape = { width: 960, height: 432, deviceScaleFactor: 2.5, mobile: true, screenOrientation: { type: 'landscapePrimary', angle: 90 } };
  const awake = await evaluate(
    "new Promise(r => { const t0 = Date.now(); const t = () => skScreenKeptAwake() || Date.now() - t0 > 3000 ? r(skScreenKeptAwake()) : setTimeout(t, 50); t(); })",
  );
  say('the phone turned upright during a run');
  await page.send('Emulation.setDeviceMetricsOverride', { ...landscape, width: 432, height: 960, screenOrientation: { type: 'portraitPrimary', angle: 0 } });
  let s = null;
  for (const t0 = Date.now(); Date.now() - t0 < 5000; await sleep(100)) {
    s = await state();
    if (s && s.paused) break;
  }
  await sleep(300);
  const later = await state();
  check(
    'upright, a run pauses (the pause panel open, the clock stopped)',
    playingNow && !playingNow.paused && s && s.paused && later.time_scale === 0,
    `before: paused ${playingNow && playingNow.paused}; upright: paused ${s && s.paused}, time scale ${later && later.time_scale}`,
  );
  const asleep = await evaluate('skScreenKeptAwake()');
  check(
    'the screen is kept awake while the run plays, and let go on pause',
    awake === true && asleep === false,
    `wake lock ${awake ? 'held' : 'not held'} in the run, ${asleep ? 'still held' : 'let go'} on pause`,
  );
  await page.send('Emulation.setDeviceMetricsOverride', landscape);
}

/// On the web the menu has no QUIT (a page cannot close itself), and the settings show VIBRATION
/// only where the browser has a vibrator.
export async function checkWebMenu({ page, origin, backTo, check }) {
  const { evaluate, state } = pageTools(page);
  const widget = async (name) => JSON.parse(await evaluate(`Module.ccall('sk_web_widget', 'string', ['string'], [${JSON.stringify(name)}])`));
  await evaluate('window.skOldPage = true');
  await page.send('Page.navigate', { url: `${origin}/index.html?scene=0` });
  let s = null;
  for (const t0 = Date.now(); Date.now() - t0 < kLoadSeconds * 1000; await sleep(100)) {
    if (!(await evaluate('window.skOldPage === undefined').catch(() => false))) continue;
    s = await state();
    if (s && s.frames >= 10 && s.scene === 0) break;
  }
  const quit = s && (await widget('QuitButton'));
  const settings = s && (await widget('SettingsButton'));
  check('the web menu has no QUIT', s && settings && quit === null, `QUIT ${quit ? 'shown' : 'hidden'}, SETTINGS ${settings ? 'shown' : 'missing'}`);
  const canVibrate = await evaluate("typeof navigator.vibrate === 'function'");
  if (settings) {
    const x = settings.rect[0] + settings.rect[2] / 2, y = settings.rect[1] + settings.rect[3] / 2;
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 9 }] });
    await sleep(80);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(500);
  }
  const vibration = await widget('Vibration');
  const back = await widget('SettingsBack');
  check(
    'VIBRATION shown where the browser can vibrate',
    back !== null && !!vibration === canVibrate,
    `navigator.vibrate ${canVibrate ? 'present' : 'absent'}, the switch ${vibration ? 'shown' : 'hidden'}`,
  );
  await page.send('Page.navigate', { url: backTo });
}

/// The browser's back during a run pauses it (the page stays), a second back resumes it, and the
/// page's history does not grow.
export async function checkBackGesture({ page, check, say }) {
  const { evaluate, state, playing } = pageTools(page);
  const start = await playing(10, kLoadSeconds);
  await sleep(300); // the page's own history entry comes with the first frame
  await evaluate('window.skSamePage = true');
  const length = await evaluate('history.length');
  say('the browser\'s back during a run, twice');
  const back = async () => {
    await evaluate('history.back()');
    for (const t0 = Date.now(); Date.now() - t0 < 3000; await sleep(100)) {
      const s = await state().catch(() => null);
      if (s) return s;
    }
    return null;
  };
  const once = await back();
  await sleep(500);
  const paused = await state();
  await back();
  await sleep(500);
  const resumed = await state();
  const same = await evaluate('window.skSamePage === true').catch(() => false);
  const after = await evaluate('history.length').catch(() => -1);
  check(
    'back in a run pauses it and a second back resumes it, on the same page',
    start && !start.paused && once && paused.paused && !resumed.paused && same,
    `paused ${start && start.paused} -> ${paused && paused.paused} -> ${resumed && resumed.paused}, ${same ? 'same page' : 'page left'}`,
  );
  check('and the history does not grow', after === length, `${length} entries before, ${after} after`);
}


const kCrossSeconds = 120; // game seconds of each bot run replayed on the other platform
const kCrossSeeds = { page: 11, desktop: 12 };
// What a replay's report adds, or has otherwise by nature: left out of the comparison.
const kReplayOnly = new Set(['replay', 'replay_mismatches', 'replay_complete']);

// As app/report.cpp's is_measured_figure: what a run measures rather than plays.
const isMeasured = (key) => key === 'wall_seconds' || key.endsWith('_ms') || key.startsWith('frame_ms');

/// The report's played figures (every key but the measured ones and a replay's own).
function playedFigures(report) {
  const out = {};
  for (const [key, value] of Object.entries(report || {}))
    if (!isMeasured(key) && !kReplayOnly.has(key)) out[key] = value;
  return out;
}

/// First difference between two reports' played figures, or null.
function reportDifference(made, replayed) {
  const a = playedFigures(made), b = playedFigures(replayed);
  if (Object.keys(a).length < 8) return `the report has only ${Object.keys(a).join(', ')}`;
  for (const key of new Set([...Object.keys(a), ...Object.keys(b)]))
    if (JSON.stringify(a[key]) !== JSON.stringify(b[key]))
      return `${key}: ${JSON.stringify(a[key])} where it was made, ${JSON.stringify(b[key])} replayed`;
  if (replayed.replay_mismatches !== 0 || replayed.replay_complete !== true)
    return `replay_mismatches ${replayed.replay_mismatches}, replay_complete ${replayed.replay_complete}`;
  return null;
}

const summary = (r) => `score ${r.score}, ${r.waves_started} waves, ${r.kills} kills, ${r.game_seconds} s`;

/// The same run on both platforms: a bot run recorded in the page replays on the desktop to the
/// same report, and one recorded on the desktop replays in the page to the same report; and the
/// page's simulation maths gives the known values to the bit (engine/core/sim_math.h).
export async function checkSameRunEverywhere({ page, desktop, fs, os, path, execFileSync, check, say }) {
  const { evaluate } = pageTools(page);
  say(`the same run in the browser and on the desktop (${kCrossSeconds} s bot runs)`);
  const missed = await evaluate('Module._sk_web_sim_math()');
  check('the page\'s simulation maths gives the known values to the bit', missed === 0, `${missed} missed`);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sk-cross-'));
  try {
    const desktopRun = (args, report) => {
      execFileSync(desktop, [...args, '--headless', '--report', report], { stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000 });
      return JSON.parse(fs.readFileSync(report, 'utf8'));
    };

    // Browser to desktop.
    const made = JSON.parse(
      await evaluate(`Module.UTF8ToString(Module._sk_web_bot_run(${kCrossSeeds.page}, ${kCrossSeconds}))`),
    );
    const pageRecord = path.join(dir, 'page.jsonl');
    fs.writeFileSync(pageRecord, Buffer.from(made.record || '', 'base64'));
    let replayed = null;
    try {
      replayed = desktopRun(['--replay', pageRecord], path.join(dir, 'page-replayed.json'));
    } catch (e) {
      replayed = { error: String(e.stderr || e.message).trim().split('\n')[0] };
    }
    const there = made.code === 0 && made.report ? reportDifference(made.report, replayed) : `the page's run: code ${made.code}`;
    check(
      'a bot run recorded in the browser replays on the desktop to the same report',
      there === null,
      there || `${summary(made.report)}, ${fs.statSync(pageRecord).size} bytes of record`,
    );

    // Desktop to browser.
    const desktopRecord = path.join(dir, 'desktop.jsonl');
    const original = desktopRun(
      ['--scene', '2', '--autoplay', '--seed', String(kCrossSeeds.desktop), '--seconds', String(kCrossSeconds), '--record', desktopRecord],
      path.join(dir, 'desktop.json'),
    );
    const b64 = fs.readFileSync(desktopRecord).toString('base64');
    const inPage = JSON.parse(
      await evaluate(
        `(() => { const b = atob(${JSON.stringify(b64)}); const a = new Uint8Array(b.length);
                  for (let i = 0; i < b.length; ++i) a[i] = b.charCodeAt(i);
                  Module.FS.writeFile('/tmp/sk-desktop-record.jsonl', a);
                  return Module.UTF8ToString(Module.ccall('sk_web_replay', 'number', ['string'], ['/tmp/sk-desktop-record.jsonl'])); })()`,
      ),
    );
    const back = inPage.code === 0 && inPage.report ? reportDifference(original, inPage.report) : `the page's replay: code ${inPage.code}`;
    check(
      'a bot run recorded on the desktop replays in the browser to the same report',
      back === null,
      back || `${summary(original)}, ${fs.statSync(desktopRecord).size} bytes of record`,
    );
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

/// Held upright (1080x2400 at 2.6: 415x923 CSS pixels), the menu, its settings and the shop go
/// down the narrow screen with every control at least 48 CSS px on its shorter side, 8 apart and
/// on the screen, and every text at least 14 (12 for a caption); the arena asks for the phone to
/// be turned and its run waits, paused. In a browser context of its own, closed after.
export async function checkUprightSizes({ chromium, origin, check, say }) {
  const phone = { width: 415, height: 923, deviceScaleFactor: 2.6 };
  say(`upright: ${phone.width}x${phone.height} CSS pixels at ${phone.deviceScaleFactor}x`);
  const context = await chromium.newContext();
  try {
    const page = await context.newPage();
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride', {
      ...phone,
      mobile: true,
      screenOrientation: { type: 'portraitPrimary', angle: 0 },
    });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const { state } = pageTools(page);
    const open = async (scene) => {
      await page.send('Page.navigate', { url: `${origin}/index.html?seed=3&scene=${scene}` });
      let s = null;
      for (const t0 = Date.now(); Date.now() - t0 < kLoadSeconds * 1000; await sleep(100)) {
        s = await state().catch(() => null);
        if (s && s.scene === scene && s.frames >= 40) break;
      }
      if (!s || s.scene !== scene) throw new Error(`scene ${scene} did not start upright`);
      await sleep(700); // the scene's cover fades
      return state();
    };
    const px = (v) => v.toFixed(1);
    const measure = (what, s, pick) => {
      const widgets = (s.widgets || []).filter((w) => pick(w));
      const controls = widgets.filter((w) => w.kind !== 'text');
      const texts = widgets.filter((w) => w.kind === 'text');
      const small = controls.filter((w) => Math.min(w.rect[2], w.rect[3]) < 48);
      const off = widgets.filter((w) => w.rect[0] < -0.5 || w.rect[1] < -0.5 || w.rect[0] + w.rect[2] > phone.width + 0.5 || w.rect[1] + w.rect[3] > phone.height + 0.5);
      check(
        `upright, ${what}: every control at least 48 CSS px on its shorter side and on the screen`,
        controls.length > 0 && small.length === 0 && off.filter((w) => w.kind !== 'text').length === 0,
        small.concat(off).map((w) => `${w.name} ${px(w.rect[2])}x${px(w.rect[3])} at ${px(w.rect[0])},${px(w.rect[1])}`).slice(0, 4).join(', ') ||
          `${controls.length} controls, the least ${px(Math.min(...controls.map((w) => Math.min(w.rect[2], w.rect[3]))))} px`,
      );
      const close = [];
      let least = Infinity;
      for (let i = 0; i < controls.length; ++i)
        for (let j = i + 1; j < controls.length; ++j) {
          const a = controls[i].rect, b = controls[j].rect;
          const gap = Math.max(a[0] - (b[0] + b[2]), b[0] - (a[0] + a[2]), a[1] - (b[1] + b[3]), b[1] - (a[1] + a[3]));
          least = Math.min(least, gap);
          if (gap < 8) close.push(`${controls[i].name} / ${controls[j].name} ${px(gap)}`);
        }
      check(`upright, ${what}: at least 8 CSS px between two controls`, close.length === 0, close.slice(0, 4).join(', ') || `the least ${px(least)} px`);
      const tiny = texts.filter((t) => t.font_px + 0.01 < (t.caption ? 12 : 14));
      check(
        `upright, ${what}: every text at least 14 CSS px (12 for a caption)`,
        texts.length > 0 && tiny.length === 0,
        tiny.map((t) => `${t.name} ${px(t.font_px)}`).slice(0, 4).join(', ') || `${texts.length} texts, the least ${px(Math.min(...texts.map((t) => t.font_px)))} px`,
      );
    };
    const tap = async (rect) => {
      const at = { x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2, id: 1, radiusX: 6, radiusY: 6, force: 1 };
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
      await sleep(60);
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };

    const menu = await open(0);
    measure('the menu', menu, () => true);
    const settingsButton = (menu.widgets || []).find((w) => w.name === 'SettingsButton');
    if (!settingsButton) throw new Error('no SETTINGS button on the upright menu');
    await tap(settingsButton.rect);
    await sleep(800);
    const settings = await state();
    measure('the settings (opened by a tap)', settings, (w) => /^(Quality|FrameRate)|Slider$|^Vibration$|Switch$|^SettingsBack$/.test(w.name));
    measure('the shop', await open(1), (w) => w.rect[0] + w.rect[2] > 0 && w.rect[0] < phone.width);
    await open(2);
    await sleep(500);
    const arena = await state();
    const words = (arena.widgets || []).find((w) => w.name === 'TurnText');
    check(
      'upright, the arena asks for the phone to be turned and its run waits, paused',
      !!words && arena.paused && arena.time_scale === 0,
      `${words ? 'the cover shows' : 'no cover'}; paused ${arena.paused}, time scale ${arena.time_scale}`,
    );
  } finally {
    await context.close();
  }
}

/// A challenge link made on the desktop (--share of a bot run) opens in the page: the sender's run
/// (its seed, from its start) with the score to beat; a damaged link is refused with its line.
export async function checkChallengeLink({ chromium, origin, desktop, fs, os, path, execFileSync, check, say }) {
  say('a challenge sent from the desktop, opened by its link');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sk-challenge-'));
  const context = await chromium.newContext();
  try {
    const record = path.join(dir, 'run.jsonl');
    execFileSync(desktop, ['--headless', '--scene', '2', '--autoplay', '--seed', '21', '--seconds', '40', '--record', record], {
      stdio: ['ignore', 'ignore', 'pipe'],
      timeout: 120000,
    });
    const shared = execFileSync(desktop, ['--share', record], { encoding: 'utf8', timeout: 60000 });
    const value = (shared.match(/\?challenge=(\S+)/) || [])[1];
    const score = Number(value ? value.split('.')[2] : NaN) / 10;
    const page = await context.newPage();
    await page.send('Runtime.enable');
    await page.send('Page.navigate', { url: `${origin}/index.html?challenge=${value}` });
    const { evaluate, playing } = pageTools(page);
    const s = await playing(10);
    const widget = async (name) =>
      JSON.parse(await evaluate(`Module.UTF8ToString(Module.ccall('sk_web_widget', 'number', ['string'], [${JSON.stringify(name)}]))`));
    const beat = s ? await widget('ScoreToBeat') : null;
    check(
      'a challenge link opens the sender\'s run with the score to beat',
      !!s && s.scene === 2 && !!beat && beat.text === `TO BEAT  ${score}`,
      s ? `scene ${s.scene}, ${beat ? `'${beat.text}'` : 'no score to beat'}, link ${value}` : 'the arena never played',
    );

    const bad = await context.newPage();
    await bad.send('Runtime.enable');
    const damaged = value.slice(0, -1) + (value.endsWith('0') ? '1' : '0');
    await bad.send('Page.navigate', { url: `${origin}/index.html?challenge=${damaged}` });
    const badTools = pageTools(bad);
    let said = '';
    for (let i = 0; i < 100 && !/challenge link/.test(said); ++i) {
      await sleep(200);
      said = await badTools.evaluate("document.getElementById('status').textContent").catch(() => '');
    }
    check('a damaged challenge link is refused with its line', /The challenge link is damaged/.test(said), said || 'nothing said');
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}


/// A new build on the server: the next visit plays it, its worker takes over from the old one
/// within seconds and leaves only the new build's cache, and every file the page then loads, on
/// line or off, is the new build's (no stale mix of two builds). `newDir` is the new build's
/// folder; the server serves it from now on.
export async function checkNewBuildReplacesOld({ page, server, newDir, fs, path, check, say }) {
  const { evaluate, playing } = pageTools(page);
  const worker = fs.readFileSync(path.join(newDir, 'sw.js'), 'utf8');
  const version = (worker.match(/const VERSION = "([0-9a-f]+)"/) || [])[1];
  const files = JSON.parse(worker.match(/const FILES = (\[[^\]]*\])/)[1]);
  const buildId = (fs.readFileSync(path.join(newDir, 'index.html'), 'utf8').match(/name="build-id" content="([^"]+)"/) || [])[1];
  const oldCaches = await evaluate('caches.keys()');
  say(`a new build on the server (worker ${version}); the old page's caches: ${oldCaches.join(', ')}`);
  server.setDir(newDir);
  const reload = async () => {
    await evaluate('window.skOldPage = true');
    await page.send('Page.reload', {});
    for (const t0 = Date.now(); Date.now() - t0 < kLoadSeconds * 1000; await sleep(100))
      if (await evaluate('window.skOldPage === undefined').catch(() => false)) return playing(10, kLoadSeconds);
    return null;
  };
  const first = await reload();
  const t0 = Date.now();
  let seen = null;
  // Chromium checks a registration for a new worker at most about once a minute (measured: a
  // page's update() within 60 s of the last check waits out the minute, then goes through), and
  // this visit follows the last one by seconds: the new worker may take that minute.
  for (; Date.now() - t0 < 80000; await sleep(250)) {
    seen = await evaluate(
      `navigator.serviceWorker.getRegistration().then(async (r) => ({
         caches: await caches.keys(),
         active: r && r.active ? r.active.state : null,
         waiting: !!(r && r.waiting), installing: !!(r && r.installing),
         controlled: !!navigator.serviceWorker.controller }))`,
    );
    if (seen.caches.length === 1 && seen.caches[0] === `sourcekeeper-${version}` && seen.active === 'activated' && !seen.waiting && !seen.installing && seen.controlled) break;
  }
  const took = (Date.now() - t0) / 1000;
  const replaced = seen && seen.caches.length === 1 && seen.caches[0] === `sourcekeeper-${version}` && seen.active === 'activated';
  check(
    'a new build\'s worker replaces the old one on the next visit, with only its own cache left',
    first !== null && replaced && !seen.waiting && seen.controlled,
    seen ? `after ${took.toFixed(1)} s: caches ${seen.caches.join(', ')}, active ${seen.active}, waiting ${seen.waiting}, controlled ${seen.controlled}` : 'no answer',
  );
  // Every file of the visit after it, from the new worker's cache.
  const second = await reload();
  const loaded = await evaluate(
    `({ id: (document.querySelector('meta[name="build-id"]') || {}).content || '',
        files: performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname.split('/').pop()) })`,
  );
  const foreign = loaded.files.filter((f) => /^sourcekeeper\./.test(f) && !files.includes(f));
  check(
    'and the next visit is the new build throughout',
    second !== null && buildId && loaded.id === buildId && foreign.length === 0 && loaded.files.some((f) => f.endsWith('.wasm')),
    `page ${loaded.id || 'of no build id'} (new: ${buildId}), ${loaded.files.filter((f) => /^sourcekeeper\./.test(f)).join(', ')}${foreign.length ? `; not the new build's: ${foreign.join(', ')}` : ''}`,
  );
}

/// The pictures and sounds the first visit made are kept in the browser's storage beside the save
/// (Pictures.cache, Sounds.cache). One damaged (a byte flipped) and one stale (another key) are
/// not trusted: the next visit warns of the damaged one, makes both afresh and stores them whole
/// again, and the visit after that finds them as they were, with no warning. Returns the times of
/// that last start (window.skTimes).
export async function checkContentCacheRebuilt({ page, check, say }) {
  const { evaluate, state, playing } = pageTools(page);
  const lines = [];
  page.on('Runtime.consoleAPICalled', (e) => lines.push(e.args.map((a) => a.value ?? a.description ?? '').join(' ')));
  const stored = () => evaluate("new Promise(r => { const t = () => (!Module.skStorage || !Module.skStorage.busy) ? r(true) : setTimeout(t, 20); t(); })");
  const s = await playing(10, kLoadSeconds);
  const dir = s && s.data_dir;
  const files = ['Pictures.cache', 'Sounds.cache'].map((f) => `${dir}/${f}`);
  const digests = () =>
    evaluate(
      `Promise.all(${JSON.stringify(files)}.map(async (f) => {
         try { const b = Module.FS.readFile(f); const d = await crypto.subtle.digest('SHA-256', b);
               return b.length + ':' + Array.from(new Uint8Array(d)).slice(0, 8).map((x) => x.toString(16).padStart(2, '0')).join(''); }
         catch (e) { return 'missing'; } }))`,
    );
  await stored();
  const good = await digests();
  check(
    'the pictures and sounds of the first visit are kept in the browser\'s storage',
    good.every((d) => d !== 'missing' && Number(d.split(':')[0]) > 1000),
    `${files.map((f, i) => `${f.split('/').pop()} ${good[i].split(':')[0]} bytes`).join(', ')}`,
  );
  say('the kept pictures damaged (a byte flipped) and the sounds made stale (another key), then a reload');
  await evaluate(
    `new Promise((resolve, reject) => {
       const p = Module.FS.readFile(${JSON.stringify(files[0])}); p[p.length >> 1] ^= 0x40; Module.FS.writeFile(${JSON.stringify(files[0])}, p);
       const q = Module.FS.readFile(${JSON.stringify(files[1])}); q[12] ^= 0x01; Module.FS.writeFile(${JSON.stringify(files[1])}, q);
       Module.FS.syncfs(false, (e) => e ? reject(e) : resolve(true));
     })`,
  );
  const visit = async () => {
    const from = lines.length;
    await evaluate('window.skOldPage = true');
    await page.send('Page.reload', {});
    let now = null;
    for (const t0 = Date.now(); Date.now() - t0 < kLoadSeconds * 1000 && !now; await sleep(100))
      if (await evaluate('window.skOldPage === undefined').catch(() => false)) now = await playing(10, kLoadSeconds);
    if (now) await stored();
    return { now, lines: lines.slice(from).filter((l) => /Content cache|content cache/.test(l)) };
  };
  const damaged = await visit();
  const remade = await digests();
  check(
    'a damaged or stale cache is not trusted: made afresh and stored whole again',
    damaged.now !== null &&
      damaged.lines.some((l) => l.includes('Pictures.cache') && /digest|made afresh/.test(l)) &&
      !damaged.lines.some((l) => l.includes('Sounds.cache')) &&
      JSON.stringify(remade) === JSON.stringify(good),
    `${damaged.lines.join(' | ') || 'no warning'}; files ${JSON.stringify(remade) === JSON.stringify(good) ? 'as made' : `${remade.join(', ')} (made: ${good.join(', ')})`}`,
  );
  const after = await visit();
  const kept = await digests();
  check(
    'and the visit after finds them whole in the storage',
    after.now !== null && after.lines.length === 0 && JSON.stringify(kept) === JSON.stringify(good),
    `${after.lines.join(' | ') || 'no warning'}; ${kept.join(', ')}`,
  );
  // When each step of that start was done: a later visit's start from the kept content.
  return evaluate('JSON.stringify(window.skTimes || {})').then(JSON.parse);
}

/// Frames a second during the arena's first wave at a phone's real size (2400x1080 device pixels
/// at a ratio of 2.6, touch), in a fresh context with nothing else playing, and the canvas's
/// drawing size. Returns { fps, canvas: [w, h], enemies } (null when the page did not play).
export async function measureWaveFrames({ chromium, origin, say, seconds = 10 }) {
  const context = await chromium.newContext();
  try {
    const page = await phonePage(context, { width: 923, height: 415, deviceScaleFactor: 2.6 });
    const { evaluate, state, playing } = pageTools(page);
    await page.send('Page.navigate', { url: `${origin}/index.html?seed=5&scene=2` });
    if (!(await playing(10, kLoadSeconds))) return null;
    await sleep(4000); // the first wave's enemies are on the floor by then
    const a = await state();
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const b = await state();
    const fps = (b.frames - a.frames) / ((Date.now() - t0) / 1000);
    const canvas = await evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
    const css = await evaluate("[document.getElementById('canvas').clientWidth, document.getElementById('canvas').clientHeight]");
    const ratio = canvas[0] / css[0];
    say(
      `a wave at 2400x1080 (923x415 CSS px at 2.6, touch): ${fps.toFixed(1)} frames a second, ` +
        `canvas drawn at ${canvas[0]}x${canvas[1]} (${ratio.toFixed(2)} device px a CSS px)`,
    );
    return { fps, canvas, ratio };
  } finally {
    await context.close();
  }
}

/// A later visit's start overlaps its steps (tools/web/page.js): the saved files read from the
/// browser's storage while the code loads are what the program's first load of it got, and the
/// WebGL context made meanwhile is the program's, with the attributes the program asks for.
export async function checkEarlyStart({ page, check }) {
  const { evaluate } = pageTools(page);
  const seen = await evaluate(
    `(() => { const c = document.getElementById('canvas'); const made = c && c.GLctxObject;
              const asked = made ? Object.assign({}, made.attributes) : null;
              if (asked) { delete asked.majorVersion; delete asked.minorVersion; }
              return { handed: window.skStorageHandedOver === true, early: window.skWebGLAsked || null, asked,
                       same: !!made && made.GLctx === c.getContext('webgl') }; })()`,
  );
  const sameAttributes = seen.early && seen.asked && JSON.stringify(Object.entries(seen.early).sort()) === JSON.stringify(Object.entries(seen.asked).sort());
  check(
    'a later visit: the storage read and the WebGL context made while the code loads serve the program',
    seen.handed && sameAttributes && seen.same,
    `storage ${seen.handed ? 'handed over' : 'read again'}; WebGL made early ${JSON.stringify(seen.early)}, the program asks ${JSON.stringify(seen.asked)}`,
  );
}
