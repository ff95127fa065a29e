// The page around the game: loads the program with a progress bar, hands it the page's query as
// its command line (?seed=N, ?scene=N), wakes the sound up on the first touch, click or key (a
// browser starts audio only then) and, on a phone, asks for full screen on the first tap.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');

  function show(text, progress) {
    status.textContent = text;
    if (progress !== undefined) fill.style.width = Math.round(Math.min(1, Math.max(0, progress)) * 100) + '%';
  }
  function fail(text) {
    loading.classList.add('failed');
    loading.style.display = 'flex';
    show(text);
  }

  // The query's settings that make a run repeatable, as the program's own options.
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const name of ['seed', 'scene']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }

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

  // Progress: the program's code (fetched here, so that its bytes can be counted), then its data
  // (the font), as Emscripten's loader reports it, then the start-up until the first frame.
  let codeShare = 0.8;
  function onData(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m) show('Loading data…', codeShare + (1 - codeShare) * (Number(m[1]) / Math.max(1, Number(m[2]))));
    else if (text) show(text);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: onData,
    monitorRunDependencies: (left) => {
      if (left === 0) show('Starting…', 1);
    },
    // From the program (app/web/web_main.cpp).
    skEvent: (what, why) => {
      if (what === 'first-frame') {
        loading.style.display = 'none';
        canvas.focus();
      } else if (what === 'failed') {
        fail(why || 'The game could not start here (the browser console says why).');
      }
    },
    onAbort: (what) => fail('The game stopped: ' + what),
  };
  window.addEventListener('error', (e) => fail('The game stopped: ' + (e.message || 'an error')));

  async function fetchCode() {
    const response = await fetch('sourcekeeper.wasm');
    if (!response.ok) throw new Error('sourcekeeper.wasm: ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !total) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const bytes = new Uint8Array(total);
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (got + value.length > total) throw new Error('sourcekeeper.wasm is larger than announced');
      bytes.set(value, got);
      got += value.length;
      show('Loading the game…', codeShare * (got / total));
    }
    return got === total ? bytes : bytes.slice(0, got);
  }

  if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run WebAssembly.');
    return;
  }
  show('Loading the game…', 0);
  fetchCode()
    .then((code) => {
      window.Module.wasmBinary = code;
      const script = document.createElement('script');
      script.src = 'sourcekeeper.js';
      script.onerror = () => fail('Could not load sourcekeeper.js');
      document.body.appendChild(script);
    })
    .catch((e) => fail('Could not load the game: ' + e.message));
})();
