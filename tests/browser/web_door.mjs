// What the web caller's test and benchmark share: a door server folder, the
// door's web socket under systemd-socket-activate (one door per connection,
// on standard input and output, as the unit runs it), headless Chromium
// through playwright-core, and the terminal's screen as text.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

// Why the browser part cannot run here, or null when it can.
export async function browserMissing() {
  const chromium = findOnPath(['chromium', 'chromium-browser']);
  if (!chromium) return { why: 'no chromium on PATH (Debian package chromium)' };
  if (!findOnPath(['systemd-socket-activate'])) return { why: 'no systemd-socket-activate (Debian package systemd)' };
  try {
    await import('playwright-core');
  } catch {
    return { why: 'playwright-core is not installed (scripts/install-deps.sh runs npm ci in tests/browser)' };
  }
  return null;
}

export function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

// A fresh folder of a door server: its control file and picture as shipped.
export function serverFolder(dataDir) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bh-web-'));
  fs.copyFileSync(path.join(dataDir, 'server', 'doorio.ctl'), path.join(dir, 'doorio.ctl'));
  fs.copyFileSync(path.join(dataDir, 'BHOLT.ANS'), path.join(dir, 'BHOLT.ANS'));
  return dir;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The doors the activator has started, by their parent's pid.
export function childrenOf(pid) {
  return fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e)).filter((e) => {
    try {
      const stat = fs.readFileSync(`/proc/${e}/stat`, 'utf8');
      return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid;
    } catch {
      return false;
    }
  }).map(Number);
}

// Waits until check() holds, looking every few milliseconds, for at most boundMs.
export async function waitUntil(check, boundMs, what) {
  const end = Date.now() + boundMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 10));
  }
}

// The door's web socket as brambleholt-web.socket sets it up (or, with
// another link, the telnet or rlogin socket), on a free port of the
// loopback address.
export async function startSocketUnit({ door, folder, webDir, link = 'websocket', doorArgs = [] }) {
  const port = await freePort();
  const child = spawn('systemd-socket-activate',
    ['-l', `127.0.0.1:${port}`, '--accept', '--inetd',
      path.resolve(door), '--node=auto', `--link=stdio,${link}`, `--web=${path.resolve(webDir)}`, ...doorArgs],
    { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  child.stderr.on('data', (d) => { said += d; });
  // It says so once it listens; a test connection would start a door.
  await waitUntil(() => said.includes('Listening on'), 10000, 'the web socket to listen');
  return {
    url: `http://127.0.0.1:${port}/`,
    port,
    pid: child.pid,
    stop() { child.kill('SIGTERM'); },
    // Once every door it started has ended.
    doorsEnded: () => waitUntil(() => childrenOf(child.pid).length === 0, 30000, 'the doors to end'),
    said: () => said,
  };
}

export async function launchChromium() {
  const { chromium } = await import('playwright-core');
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath: findOnPath(['chromium', 'chromium-browser']),
    headless: true,
    // Chromium's own sandbox stays on unless it cannot run, as root.
    chromiumSandbox: !asRoot,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// The terminal's rows as text, as the page's DOM renderer shows them.
export function screenText(page) {
  return page.evaluate(() => {
    const rows = document.querySelector('.xterm-rows');
    return rows ? Array.from(rows.children, (row) => row.textContent.replace(/\u00a0/g, ' ')).join('\n') : '';
  });
}

export async function waitForScreen(page, text, boundMs) {
  return waitUntil(async () => (await screenText(page)).includes(text), boundMs, `"${text}" on the screen`);
}

export function readIfThere(file) {
  try {
    return fs.readFileSync(file);
  } catch {
    return null;
  }
}

export { spawnSync };
