// Headless Chromium driven through its DevTools protocol over a pipe (--remote-debugging-pipe):
// no debugging port is opened, and nothing but Node's own modules is needed.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/// One DevTools session: commands, and waiting for events (of the whole browser or of one page).
class Session {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
  }
  send(method, params = {}) {
    return this.connection.send(method, params, this.sessionId);
  }
  on(method, handler) {
    this.connection.listen(this.sessionId, method, handler);
  }
}

class Connection {
  constructor(input, output) {
    this.output = output;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.closed = null;
    let buffer = Buffer.alloc(0);
    input.on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    input.on('close', () => this.close(new Error('Chromium closed the DevTools pipe')));
  }
  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const l of this.listeners)
      if (l.method === message.method && l.sessionId === message.sessionId) l.handler(message.params);
  }
  send(method, params, sessionId) {
    if (this.closed) return Promise.reject(this.closed);
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.output.write(JSON.stringify(message) + '\0');
    });
  }
  listen(sessionId, method, handler) {
    this.listeners.push({ sessionId, method, handler });
  }
  close(error) {
    if (this.closed) return;
    this.closed = error;
    for (const waiting of this.pending.values()) waiting.reject(error);
    this.pending.clear();
  }
}

/// Starts headless Chromium with a fresh profile of its own (so storage starts empty). Resolves to
/// { browser (Session), newPage(), close(), kill(), log() } where log() is what Chromium printed.
export async function launch({ extraArgs = [] } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sk-chromium-'));
  const executable = process.env.CHROMIUM || 'chromium';
  const args = [
    '--headless=new',
    '--no-sandbox',
    '--disable-gpu',
    '--enable-unsafe-swiftshader', // WebGL through the software rasteriser
    '--remote-debugging-pipe',
    `--user-data-dir=${profile}`,
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--mute-audio',
    ...extraArgs,
    'about:blank',
  ];
  const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let printed = '';
  child.stderr.on('data', (d) => {
    printed += d.toString();
    if (printed.length > 200000) printed = printed.slice(-100000);
  });
  const started = new Promise((resolve, reject) => {
    child.once('error', (e) => reject(new Error(`cannot start ${executable}: ${e.message}`)));
    child.once('spawn', resolve);
  });
  await started;
  const connection = new Connection(child.stdio[4], child.stdio[3]);
  child.once('exit', (code, signal) => connection.close(new Error(`Chromium ended (${signal || code})`)));
  const browser = new Session(connection, undefined);
  await browser.send('Browser.getVersion');

  return {
    browser,
    async newPage() {
      const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
      return new Session(connection, sessionId);
    },
    /// A context of its own, as a fresh profile: no storage, cache or service worker of the others.
    async newContext() {
      const { browserContextId } = await browser.send('Target.createBrowserContext', { disposeOnDetach: true });
      return {
        async newPage() {
          const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank', browserContextId });
          const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
          return new Session(connection, sessionId);
        },
        close: () => browser.send('Target.disposeBrowserContext', { browserContextId }).catch(() => {}),
      };
    },
    log: () => printed,
    /// At once, for a test that gives up.
    kill: () => child.kill('SIGKILL'),
    async close() {
      const running = () => child.exitCode === null && child.signalCode === null;
      const exited = running() ? new Promise((r) => child.once('exit', r)) : Promise.resolve();
      const wait = (ms) => new Promise((r) => setTimeout(r, ms));
      try {
        await Promise.race([browser.send('Browser.close'), wait(3000)]);
      } catch {
        // already gone
      }
      await Promise.race([exited, wait(5000)]);
      if (running()) {
        child.kill('SIGKILL');
        await exited;
      }
      // Chromium's helper processes may go on writing its profile for a moment after it ended.
      for (let tries = 0; tries < 50; ++tries) {
        try {
          fs.rmSync(profile, { recursive: true, force: true });
          return;
        } catch {
          await wait(100);
        }
      }
      console.warn(`could not remove Chromium's profile ${profile}`);
    },
  };
}
