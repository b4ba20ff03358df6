// A small W3C WebDriver client over fetch, and WebKitGTK started through
// Debian's WebKitWebDriver with its MiniBrowser on an Xvfb display of its
// own. The display and the port are picked free at run time, so several
// runs share a machine.
import { spawn, execFile } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import net from 'node:net';

const LIBDIR = '/usr/lib/x86_64-linux-gnu';

// Debian's MiniBrowser: its folder carries the API version (webkit2gtk-4.0, 4.1, ...).
export function miniBrowserPath() {
  if (process.env.ICHI_MINIBROWSER) return existsSync(process.env.ICHI_MINIBROWSER) ? process.env.ICHI_MINIBROWSER : null;
  let dirs = [];
  try {
    dirs = readdirSync(LIBDIR).filter((d) => /^webkit2gtk-4\.\d+$/.test(d)).sort().reverse();
  } catch (_) {
    return null;
  }
  for (const d of dirs) if (existsSync(`${LIBDIR}/${d}/MiniBrowser`)) return `${LIBDIR}/${d}/MiniBrowser`;
  return null;
}

export function onPath(tool) {
  return (process.env.PATH || '').split(':').some((d) => d && existsSync(`${d}/${tool}`));
}

const freePort = () =>
  new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });

function untilExit(proc) {
  return new Promise((resolve) => {
    if (proc.exitCode !== null || proc.signalCode !== null) resolve();
    else proc.once('exit', () => resolve());
  });
}

async function stop(proc) {
  if (!proc || proc.exitCode !== null || proc.signalCode !== null) return;
  proc.kill('SIGTERM');
  const killer = setTimeout(() => proc.kill('SIGKILL'), 5000);
  await untilExit(proc);
  clearTimeout(killer);
}

// Xvfb picks a free display itself and writes its number on fd 3. Another
// X server ending at the same moment on the same number can take the new
// one's socket with it, so a display is only handed out once a client gets
// through to it; otherwise another server starts.
export async function startXvfb(size = {}) {
  let why = '';
  for (let i = 0; i < 3; i++) {
    const x = await startOneXvfb(size);
    const reached = await new Promise((resolve) =>
      execFile('xdotool', ['getdisplaygeometry'], { env: { ...process.env, DISPLAY: x.display }, timeout: 10000 }, (err, _o, stderr) => {
        why = err ? `${x.display}: ${stderr || err.message}` : '';
        resolve(!err);
      }),
    );
    if (reached) return x;
    await x.stop();
  }
  throw new Error('no client could reach a new X server: ' + why);
}

function startOneXvfb({ width = 4000, height = 2600 } = {}) {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let out = '', err = '';
    x.stderr.on('data', (d) => (err += d));
    x.stdio[3].on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve({ display: ':' + out.trim(), stop: () => stop(x) });
    });
    x.on('error', reject);
    x.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it gave a display: ${err.slice(-400)}`)));
  });
}

export class WebDriverError extends Error {
  constructor(status, value) {
    super(`WebDriver ${value && value.error}: ${value && value.message}`);
    this.status = status;
    this.code = value && value.error;
  }
}

// One session of a W3C WebDriver endpoint.
export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async request(base, method, path, body) {
    const r = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await r.text();
    const json = text ? JSON.parse(text) : {};
    if (!r.ok) throw new WebDriverError(r.status, json.value);
    return json.value;
  }

  cmd(method, path, body) {
    return Session.request(this.base, method, `/session/${this.id}${path}`, body);
  }

  // Runs `source` (a function body) in the page; a promise it returns is awaited.
  async execute(source, args = []) {
    const r = await this.cmd('POST', '/execute/async', {
      script:
        'const done = arguments[arguments.length - 1];' +
        `Promise.resolve().then(() => (function () { ${source} }).apply(null, Array.prototype.slice.call(arguments, 0, -1)))` +
        '.then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ err: String(e && e.stack || e) }));',
      args,
    });
    if (r && 'err' in r) throw new Error('in the page: ' + r.err);
    return r ? r.ok : r;
  }

  actions(actions) {
    return this.cmd('POST', '/actions', { actions });
  }
}

// With no window manager on the display, no window has the keyboard, and
// WebKit then treats its page as in the background: :focus matches nothing
// and no focus ring is drawn. The MiniBrowser window is given the focus, once
// it is shown.
function focusWindow(display) {
  return new Promise((resolve, reject) => {
    execFile(
      'sh',
      ['-c', 'for w in $(xdotool search --sync --onlyvisible --class MiniBrowser); do xdotool windowfocus --sync "$w"; done'],
      { env: { ...process.env, DISPLAY: display }, timeout: 30000 },
      (err, _out, stderr) => (err ? reject(new Error(`xdotool could not focus MiniBrowser: ${stderr || err.message}`)) : resolve()),
    );
  });
}

// WebKitGTK: Xvfb, WebKitWebDriver on a free port, one MiniBrowser session.
// `env` goes to the driver and so to MiniBrowser (GDK_SCALE for ratio 2).
export async function startWebKit({ env = {} } = {}) {
  const binary = miniBrowserPath();
  const xvfb = await startXvfb();
  let driver = null;
  try {
    for (let attempt = 0; ; attempt++) {
      const port = await freePort();
      driver = spawn('WebKitWebDriver', [`--port=${port}`], {
        env: { ...process.env, ...env, DISPLAY: xvfb.display },
        stdio: ['ignore', 'ignore', 'pipe'],
      });
      let err = '';
      driver.stderr.on('data', (d) => (err += d));
      const base = `http://127.0.0.1:${port}`;
      const up = await new Promise((resolve) => {
        let done = false;
        driver.once('exit', () => !done && ((done = true), resolve(false)));
        (async () => {
          while (!done) {
            try {
              await Session.request(base, 'GET', '/status');
              done = true;
              resolve(true);
            } catch (_) {
              // the driver is not listening yet: ask again shortly
              await new Promise((r) => setTimeout(r, 10));
            }
          }
        })();
      });
      if (!up) {
        // the port was taken between the pick and the start: pick again
        if (attempt < 5) continue;
        throw new Error('WebKitWebDriver did not start: ' + err.slice(-400));
      }
      const s = await Session.request(base, 'POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
      });
      const session = new Session(base, s.sessionId);
      await focusWindow(xvfb.display);
      return {
        session,
        version: `MiniBrowser ${s.capabilities.browserVersion}`,
        pid: driver.pid,
        async close() {
          try {
            await session.cmd('DELETE', '');
          } catch (_) {
            // the browser may be gone already; the driver is stopped below either way
          }
          await stop(driver);
          await xvfb.stop();
        },
      };
    }
  } catch (e) {
    await stop(driver);
    await xvfb.stop();
    throw e;
  }
}

// W3C key values of the keys the tests press.
export const KEYS = {
  PageDown: '\uE00F',
  PageUp: '\uE00E',
  Escape: '\uE00C',
  Enter: '\uE007',
  Tab: '\uE004',
  Space: ' ',
  ' ': ' ',
  Backspace: '\uE003',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Home: '\uE011',
  End: '\uE010',
  Delete: '\uE017',
  F1: '\uE031',
  F10: '\uE03A',
};

export function keyValue(name) {
  if (name in KEYS) return KEYS[name];
  if ([...name].length === 1) return name;
  throw new Error(`no WebDriver key for ${name}`);
}
