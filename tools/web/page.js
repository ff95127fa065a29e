// The page around the game: loads the program with a progress bar, hands it the page's query as
// its command line (?seed=N, ?scene=N, ?challenge=...), wakes the sound up on the first touch, click or key (a
// browser starts audio only then) and, on a phone, asks for full screen on the first tap.
'use strict';

(function () {
  // When each step of the start was done (ms since the navigation), for whoever measures it.
  const times = (window.skTimes = {});
  const mark = (what) => (times[what] = performance.now());
  mark('script');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  // A phone's full resolution only costs fill: at 2.6 a wave drew at half the frame rate of 1.5,
  // with the texts as readable (README, "Light to download"). SDL sizes the canvas, and the game
  // lays out, by this ratio.
  const kMostPixelRatio = 1.5;
  const deviceRatio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  if (deviceRatio && deviceRatio.get && deviceRatio.configurable) {
    Object.defineProperty(window, 'devicePixelRatio', {
      get: () => Math.min(kMostPixelRatio, deviceRatio.get.call(window)),
      configurable: true,
    });
  }

  // The saved files (the save, the settings, the kept pictures and sounds: megabytes) are read
  // from the browser's storage at once, while the code downloads and compiles, and handed to the
  // program's file system when it mounts that storage (engine/platform/data_dir.cpp). SDL's data
  // directory is the storage's name; any other mount reads the storage itself, as does a first
  // visit (nothing kept yet).
  const kStorageName = '/libsdl/Sourcekeeper/Sourcekeeper';
  const kStorageVersion = 21; // Emscripten's IDBFS
  const kStorageStore = 'FILE_DATA';
  const storedFiles = readStorage();
  function readStorage() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(kStorageName, kStorageVersion);
      } catch (e) {
        resolve(null);
        return;
      }
      // Not there yet: left for the program to make.
      request.onupgradeneeded = () => request.transaction.abort();
      request.onerror = (e) => {
        e.preventDefault();
        resolve(null);
      };
      request.onsuccess = () => {
        const db = request.result;
        try {
          const transaction = db.transaction([kStorageStore], 'readonly');
          const store = transaction.objectStore(kStorageStore);
          const keys = store.getAllKeys();
          const values = store.getAll();
          transaction.oncomplete = () => {
            const entries = new Map();
            keys.result.forEach((key, i) => entries.set(key, values.result[i]));
            mark('storage-read');
            resolve({ db, entries });
          };
          transaction.onabort = () => resolve(null);
        } catch (e) {
          resolve(null);
        }
      };
    });
  }
  // The program's first load of that storage (IDBFS's syncfs into the freshly mounted, empty
  // directory) is made of what was read above: the same files, in the same order, without a
  // second round of the browser's storage. Later loads and stores are IDBFS's own.
  function handStorageOver(FS) {
    const IDBFS = FS && FS.filesystems && FS.filesystems.IDBFS;
    if (!IDBFS || !IDBFS.syncfs || !IDBFS.storeLocalEntry) return;
    const syncfs = IDBFS.syncfs;
    IDBFS.syncfs = (mount, populate, callback) => {
      if (!populate || mount.mountpoint !== kStorageName || FS.readdir(mount.mountpoint).length > 2)
        return syncfs(mount, populate, callback);
      IDBFS.syncfs = syncfs;
      storedFiles.then((stored) => {
        if (!stored) return syncfs(mount, populate, callback);
        IDBFS.dbs[mount.mountpoint] = stored.db;
        let failed = null;
        for (const path of [...stored.entries.keys()].sort()) {
          IDBFS.storeLocalEntry(path, stored.entries.get(path), (e) => (failed = failed || e));
          if (failed) break;
        }
        stored.entries.clear();
        if (!failed) window.skStorageHandedOver = true;
        callback(failed);
      });
    };
  }

  // The canvas's WebGL context, made as the downloads start, and its extensions turned on once
  // they are in, while the code's compiling ends (making it and turning them on took 60 ms of
  // the program's start; all at the start they held up the downloads, and one a turn they came
  // after the first frame). The program's own request (SDL through Emscripten's EGL) then gets
  // this same context: made with the attributes the program asks for, and the extensions
  // Emscripten turns on (all but the debugging ones). skWebGLAsked lets a test check that they
  // are still the program's.
  const kWebGLAttributes = { alpha: false, depth: true, stencil: false, antialias: false };
  function prepareWebGL() {
    try {
      const gl = canvas.getContext('webgl', kWebGLAttributes);
      if (!gl) return;
      window.skWebGLAsked = kWebGLAttributes;
      mark('webgl');
      turnOnExtensions = () => {
        turnOnExtensions = null;
        for (const name of gl.getSupportedExtensions() || [])
          if (!name.includes('lose_context') && !name.includes('debug')) gl.getExtension(name);
        mark('webgl-extensions');
      };
    } catch (e) {
      // The program makes its own, or says why it cannot.
    }
  }
  let turnOnExtensions = null;

  const retry = document.getElementById('retry');
  // The bar moves one way only: each stage reports its share, and a smaller value than shown
  // (another file's progress, a stage's first report) does not move it back.
  let shown = 0;
  function show(text, progress) {
    status.textContent = text;
    if (progress === undefined) return;
    shown = Math.max(shown, Math.min(1, Math.max(0, progress)));
    fill.style.width = (shown * 100).toFixed(1) + '%';
  }
  let retryAction = null;
  function fail(text, again) {
    loading.classList.add('failed');
    loading.style.display = 'flex';
    status.textContent = text;
    retryAction = again || (() => location.reload());
  }
  retry.addEventListener('click', () => {
    const again = retryAction;
    retryAction = null;
    loading.classList.remove('failed');
    if (again) again();
  });

  // The query's settings that make a run repeatable, as the program's own options.
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const name of ['seed', 'scene']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  // A challenge someone sent (?challenge=...): the program checks it and plays its run.
  if (query.has('challenge')) args.push('--challenge-link', query.get('challenge'));

  // Every audio context the program makes is resumed by the next gesture (and again after a phone
  // suspends it, e.g. for a call).
  const contexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (typeof Original !== 'function') continue;
    window[name] = class extends Original {
      constructor(...options) {
        super(...options);
        contexts.push(this);
      }
    };
  }
  // What the sound is doing, for whoever looks (the browser test does).
  window.skAudioStates = () => contexts.map((c) => c.state);
  function wake() {
    for (const c of contexts) if (c.state === 'suspended') c.resume().catch(() => {});
  }
  for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown']) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // On a phone the first tap also asks for full screen, held sideways: once, on the player's own
  // touch, and only where the browser allows it (elsewhere nothing happens and the page plays as
  // it is). The browser's own way out (back, a swipe) leaves it for good.
  const root = document.documentElement;
  const requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  if (requestFullscreen && matchMedia('(pointer: coarse)').matches) {
    const once = () => {
      window.removeEventListener('touchend', once, true);
      if (document.fullscreenElement || document.webkitFullscreenElement) return;
      Promise.resolve(requestFullscreen.call(root, { navigationUI: 'hide' }))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    };
    window.addEventListener('touchend', once, true);
  }

  // The build's files and their sizes (tools/web/assemble_page.mjs writes the table in).
  const table = document.getElementById('files');
  const files = table ? JSON.parse(table.textContent) : {
    js: { name: 'sourcekeeper.js', size: 0, br: 0 },
    wasm: { name: 'sourcekeeper.wasm', size: 0, br: 0 },
    data: { name: 'sourcekeeper.data', size: 0, br: 0 },
  };
  const order = ['wasm', 'data', 'js'];
  const kDownloadShare = 0.9; // then the start-up, until the first frame
  const megabytes = (n) => (n / 1e6).toFixed(n < 1e7 ? 2 : 1);
  const what = { js: 'the game\'s script', wasm: 'the game\'s code', data: 'the game\'s data' };

  // The three downloads run together. Each one's progress is the share of its bytes decoded; the
  // bytes on the wire are the compressed ones (Content-Length, as sent), and the label counts those.
  const downloads = {};
  for (const key of order) downloads[key] = { bytes: null, got: 0, wire: files[key].br || files[key].size, error: null };
  function showDownloads() {
    let got = 0, total = 0;
    for (const key of order) {
      const d = downloads[key];
      const size = files[key].size;
      const share = d.bytes ? 1 : size ? Math.min(1, d.got / size) : 0;
      got += share * d.wire;
      total += d.wire;
    }
    show(`Downloading ${megabytes(got)} of ${megabytes(total)} MB…`, total ? (kDownloadShare * got) / total : 0);
  }
  async function download(key) {
    const d = downloads[key];
    const name = files[key].name;
    d.error = null;
    d.got = 0;
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      throw new Error(`no connection (${name})`);
    }
    if (!response.ok) throw new Error(`the server answered ${response.status} ${response.statusText} (${name})`);
    const sent = Number(response.headers.get('Content-Length'));
    if (sent > 0) d.wire = sent;
    // The code compiles while it arrives (and a browser may keep the compiled code for the next
    // visit); the bytes read below count the progress and serve where that cannot be done.
    d.module = null;
    if (key === 'wasm' && WebAssembly.compileStreaming && response.body)
      d.module = WebAssembly.compileStreaming(response.clone()).catch(() => null);
    const size = files[key].size || Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !size) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const parts = [];
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        d.got += value.length;
        showDownloads();
      }
    } catch (e) {
      throw new Error(`the connection broke off (${name})`);
    }
    const bytes = new Uint8Array(d.got);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    if (files[key].size && bytes.length !== files[key].size)
      throw new Error(`${bytes.length} of ${files[key].size} bytes came (${name})`);
    return bytes;
  }
  // Downloads what is still missing, together; on a failure says which file and why, and offers
  // to try again (only what failed is downloaded again).
  function downloadAll() {
    showDownloads();
    const pending = order.filter((key) => !downloads[key].bytes);
    return Promise.all(
      pending.map((key) =>
        download(key).then(
          (bytes) => {
            downloads[key].bytes = bytes;
            showDownloads();
          },
          (e) => {
            downloads[key].error = e;
          },
        ),
      ),
    ).then(() => {
      const failed = order.filter((key) => downloads[key].error);
      if (failed.length === 0) return start();
      const lines = failed.map((key) => `${what[key]}: ${downloads[key].error.message}`);
      console.warn('Download failed: ' + lines.join('; '));
      fail(`Could not download ${lines.join('; ')}.`, downloadAll);
      return null;
    });
  }

  function start() {
    mark('downloaded');
    const script = new Blob([downloads.js.bytes], { type: 'text/javascript' });
    const url = URL.createObjectURL(script);
    window.Module.wasmBinary = downloads.wasm.bytes;
    const compiled = downloads.wasm.module;
    if (compiled)
      window.Module.instantiateWasm = (imports, done) => {
        compiled
          .then((module) => (module ? WebAssembly.instantiate(module, imports).then((instance) => ({ instance, module })) : null))
          .catch(() => null)
          .then((r) => (r ? r : WebAssembly.instantiate(downloads.wasm.bytes, imports)))
          .then((r) => done(r.instance, r.module), (e) => fail('The game\'s code could not start in this browser: ' + e.message));
        return {};
      };
    show('Starting…', kDownloadShare);
    const element = document.createElement('script');
    element.src = url;
    element.onerror = () => fail('The game\'s script could not run in this browser.');
    document.body.appendChild(element);
    if (turnOnExtensions) turnOnExtensions();
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // No setStatus: Emscripten's own lines ("Running...") are not the player's (the bar says
    // what happens), and with one it waits a timer's turn before it runs the program.
    // The program's files under their build's names; the data file is the one downloaded above.
    locateFile: (name) => {
      for (const key of order) if (name === 'sourcekeeper.' + key) return files[key].name;
      return name;
    },
    getPreloadedPackage: (name) => {
      const bytes = downloads.data.bytes;
      return bytes ? bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) : null;
    },
    onRuntimeInitialized: () => {
      mark('compiled');
      handStorageOver(window.Module.FS);
    },
    skMark: mark,
    monitorRunDependencies: (left) => {
      if (left === 0) show('Starting…', 0.95);
    },
    // From the program (app/web/web_main.cpp).
    skEvent: (what, why) => {
      if (what === 'started') mark('started');
      if (what === 'first-frame') {
        mark('first-frame');
        show('', 1);
        loading.style.display = 'none';
        canvas.focus();
        window.skFirstFrameAt = performance.now();
        keepForOffline();
        keepStorage();
        coverChanged();
        holdBack();
        if (files.icon) {
          const icon = document.createElement('link');
          icon.rel = 'icon';
          icon.href = files.icon;
          document.head.appendChild(icon);
        }
      } else if (what === 'run-playing' || what === 'run-stopped') {
        wantAwake = what === 'run-playing';
        if (wantAwake) holdAwake();
        else letSleep();
      } else if (what === 'failed') {
        fail(why || 'The game could not start here (the browser console says why).');
      }
    },
    onAbort: (what) => fail('The game stopped: ' + what),
  };
  window.addEventListener('error', (e) => fail('The game stopped: ' + (e.message || 'an error')));

  // The service worker (sw.js) keeps the page's files for the next visits, with or without a
  // network. Registered once the game plays, so that it takes nothing from the first download
  // (it finds the files in the browser's HTTP cache).
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    // A registration already there is asked at once whether the server has a newer build: the
    // browser's own check after a navigation may wait a long while.
    navigator.serviceWorker
      .register('sw.js')
      .then((registration) => {
        // Offline there is no newer build to find.
        if (registration.active) registration.update().catch(() => {});
      })
      .catch((e) => console.warn('No offline copy: ' + e.message));
  }

  // The browser's back inside the game is the game's back (a run pauses, a screen closes): one
  // history entry of the page's own stands before it, put back each time the game takes a back,
  // so history never grows. Where the game does not take it (its main menu) the browser goes
  // back as usual, and leaves the page (the run is saved as the page goes: pagehide).
  let backHeld = false;
  function holdBack() {
    if (backHeld || !history.pushState) return;
    backHeld = true;
    // After a reload the page may stand on its own entry already.
    if (!(history.state && history.state.sourcekeeper === 'game')) history.pushState({ sourcekeeper: 'game' }, '');
  }
  window.addEventListener('popstate', () => {
    if (!backHeld) return;
    backHeld = false;
    const taken = window.Module.calledRun && window.Module._sk_web_back ? window.Module._sk_web_back() : 0;
    if (taken) holdBack();
    else history.back();
  });

  // The screen stays awake while a run plays (the program says when: not on pause nor on the
  // death screen), asked again each time the page comes back into sight (the browser lets go of
  // the lock when it is hidden).
  let wantAwake = false;
  let wakeLock = null;
  let asking = false;
  function holdAwake() {
    if (!wantAwake || wakeLock || asking || document.hidden || !navigator.wakeLock) return;
    asking = true;
    navigator.wakeLock.request('screen').then(
      (lock) => {
        asking = false;
        wakeLock = lock;
        lock.addEventListener('release', () => {
          if (wakeLock === lock) wakeLock = null;
        });
        if (!wantAwake) letSleep();
      },
      () => (asking = false),
    );
  }
  function letSleep() {
    const lock = wakeLock;
    wakeLock = null;
    if (lock) lock.release().catch(() => {});
  }
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) holdAwake();
  });
  window.skScreenKeptAwake = () => !!wakeLock && !wakeLock.released;

  // Out of sight (hidden, in the background, or upright behind the "turn your phone" notice) a
  // run pauses and is saved, at once: the game takes it as the window losing its focus.
  const upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  function coverChanged() {
    const covered = document.hidden || upright.matches;
    if (covered && window.Module.calledRun && window.Module._sk_web_covered) window.Module._sk_web_covered();
  }
  document.addEventListener('visibilitychange', coverChanged);
  window.addEventListener('pagehide', coverChanged);
  if (upright.addEventListener) upright.addEventListener('change', coverChanged);
  else if (upright.addListener) upright.addListener(coverChanged);

  // The progress is in the browser's storage, which a browser may clear to make room unless it
  // agrees to keep it: asked once the game plays. Refused, the settings screen says so
  // (Module.skStorageKept, read by engine/platform/data_dir.cpp).
  function keepStorage() {
    const storage = navigator.storage;
    if (!storage || !storage.persist) {
      window.Module.skStorageKept = false;
      return;
    }
    Promise.resolve(storage.persisted ? storage.persisted() : false)
      .then((kept) => kept || storage.persist())
      .then(
        (kept) => {
          window.Module.skStorageKept = !!kept;
          if (!kept) console.log('The browser may clear the progress with the site\'s data (it declined to keep the storage)');
        },
        () => (window.Module.skStorageKept = false),
      );
  }

  if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run WebAssembly.');
    return;
  }
  downloadAll();
  prepareWebGL();
})();
