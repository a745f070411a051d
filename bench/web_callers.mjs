// Web callers of the door server, each door started as brambleholt-web.socket
// starts it (systemd-socket-activate --accept --inetd):
// 1. in headless Chromium: the time from the page's load event to the first
//    screen on the terminal (the Player Logon), and from the ENTER after the
//    name to the title's prompt;
// 2. N callers at once (default 50) on plain WebSocket clients: from the
//    connection to the first screen, and from the name to the title, p50/p95;
// 3. one idle web caller against one idle telnet caller (in UTF-8 too), both
//    waiting at the name prompt, measured over the same seconds, the order of their starts
//    alternating by round: each door's CPU and its memory (RSS and PSS).
//   node bench/web_callers.mjs DOOR [--callers N] [--rounds R] [--seconds S] [--only PART] [--smaps]
// Run from the source tree after `scripts/install-deps.sh` (Chromium and
// tests/browser's playwright-core); every figure is printed with the load.
import crypto from 'node:crypto';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  browserMissing, childrenOf, launchChromium, screenText, serverFolder, startSocketUnit, waitForScreen, waitUntil,
} from '../tests/browser/web_door.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dataDir = path.join(here, '..', 'data');
const args = process.argv.slice(2);
const door = path.resolve(args[0] ?? 'build/brambleholt');
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const callers = option('--callers', 50);
const rounds = option('--rounds', 3);
const seconds = option('--seconds', 10);
// --only browser|many|idle runs one part.
const only = args.includes('--only') ? args[args.indexOf('--only') + 1] : null;
// --smaps: the idle part also prints, per mapping, the private pages in which the two doors differ.
const smaps = args.includes('--smaps');
const namePrompt = 'Please enter your name below:';
const titlePrompt = 'Press <ENTER> To Continue';

const load = () => os.loadavg()[0].toFixed(2);
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const ms = (v) => v.toFixed(1) + ' ms';

// A WebSocket client of its own (Node 20 has none without a flag): the
// upgrade, masked frames out, the door's unmasked binary frames in.
class WebCaller {
  constructor(port) {
    this.port = port;
    this.text = '';
    this.closed = false;
  }
  open() {
    return new Promise((resolve, reject) => {
      const key = crypto.randomBytes(16).toString('base64');
      this.socket = net.connect(this.port, '127.0.0.1', () => {
        this.socket.write(`GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
          `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
      });
      let buffer = Buffer.alloc(0);
      let upgraded = false;
      this.socket.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        if (!upgraded) {
          const end = buffer.indexOf('\r\n\r\n');
          if (end < 0) return;
          if (!buffer.subarray(0, 12).toString().startsWith('HTTP/1.1 101')) return reject(new Error('no upgrade'));
          upgraded = true;
          buffer = buffer.subarray(end + 4);
          resolve();
        }
        for (;;) {
          if (buffer.length < 2) return;
          let length = buffer[1] & 0x7f, at = 2;
          if (length === 126) { if (buffer.length < 4) return; length = buffer.readUInt16BE(2); at = 4; }
          if (length === 127) { if (buffer.length < 10) return; length = Number(buffer.readBigUInt64BE(2)); at = 10; }
          if (buffer.length < at + length) return;
          if ((buffer[0] & 0x0f) === 0x2) this.text += buffer.subarray(at, at + length).toString('utf8');
          buffer = buffer.subarray(at + length);
        }
      });
      this.socket.on('error', reject);
      this.socket.on('close', () => { this.closed = true; });
    });
  }
  send(text) {
    const payload = Buffer.from(text);
    const mask = crypto.randomBytes(4);
    const header = Buffer.from([0x81, 0x80 | payload.length]);
    const body = Buffer.from(payload.map((b, i) => b ^ mask[i % 4]));
    this.socket.write(Buffer.concat([header, mask, body]));
  }
  async waitFor(text, from = 0, boundMs = 30000) {
    await waitUntil(() => this.text.indexOf(text, from) >= 0, boundMs, `"${text}"`);
    return this.text.length;
  }
  hangUp() { this.socket.destroy(); }
}

async function browserRounds() {
  const missing = await browserMissing();
  if (missing) {
    console.log(`browser: skipped, ${missing.why}`);
    return;
  }
  const toLogon = [], toTitle = [];
  const browser = await launchChromium();
  for (let round = 0; round < rounds; ++round) {
    const folder = serverFolder(dataDir);
    const unit = await startSocketUnit({ door, folder, webDir: path.join(dataDir, 'web') });
    const page = await browser.newPage();
    await page.goto(unit.url, { waitUntil: 'load' });
    const loaded = performance.now();
    await waitForScreen(page, namePrompt, 15000);
    toLogon.push(performance.now() - loaded);
    await page.click('#terminal');
    await page.keyboard.type('Web Bench');
    const entered = performance.now();
    await page.keyboard.press('Enter');
    await waitForScreen(page, titlePrompt, 15000);
    toTitle.push(performance.now() - entered);
    await page.close();
    await unit.doorsEnded();
    unit.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  await browser.close();
  console.log(`browser, ${rounds} rounds (load ${load()}): page load to the first screen ` +
    `${toLogon.map(ms).join(', ')}; name's ENTER to the title ${toTitle.map(ms).join(', ')} (goal 200 ms)`);
}

async function manyAtOnce() {
  const folder = serverFolder(dataDir);
  const unit = await startSocketUnit({ door, folder, webDir: path.join(dataDir, 'web') });
  const toLogon = [], toTitle = [];
  const all = Array.from({ length: callers }, () => new WebCaller(unit.port));
  await Promise.all(all.map(async (c, i) => {
    const start = performance.now();
    await c.open();
    const at = await c.waitFor(namePrompt);
    toLogon.push(performance.now() - start);
    const entered = performance.now();
    c.send(`Web Caller ${i}\r`);
    await c.waitFor(titlePrompt, at);
    toTitle.push(performance.now() - entered);
  }));
  all.forEach((c) => c.hangUp());
  await unit.doorsEnded();
  console.log(`${callers} web callers at once (load ${load()}): connection to the first screen ` +
    `p50 ${ms(percentile(toLogon, 50))}, p95 ${ms(percentile(toLogon, 95))}; name to the title ` +
    `p50 ${ms(percentile(toTitle, 50))}, p95 ${ms(percentile(toTitle, 95))} (goal p95 500 ms)`);
  unit.stop();
  fs.rmSync(folder, { recursive: true, force: true });
}

function cpuTicks(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]);  // utime + stime
}

function memoryKiB(pid) {
  const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)[1]);
  // USS: the pages no other process shares, what one more door costs.
  return { rss: field('Rss'), pss: field('Pss'), uss: field('Private_Clean') + field('Private_Dirty') };
}

// Private (unshared) KiB per mapping, by its name and permissions ("[heap] rw-p").
function privateByMapping(pid) {
  const byName = new Map();
  let name = null;
  for (const line of fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \d+\s*(.*)$/.exec(line);
    if (head) {
      name = `${head[2] || '[anonymous]'} ${head[1]}`;
      if (!byName.has(name)) byName.set(name, 0);
      continue;
    }
    const field = /^Private_(?:Clean|Dirty):\s+(\d+)/.exec(line);
    if (field) byName.set(name, byName.get(name) + Number(field[1]));
  }
  return byName;
}

function showMappingDifferences(round, webPid, telnetPid) {
  const web = privateByMapping(webPid), telnet = privateByMapping(telnetPid);
  const lines = [...new Set([...web.keys(), ...telnet.keys()])]
    .filter((name) => (web.get(name) ?? 0) !== (telnet.get(name) ?? 0))
    .map((name) => `    ${path.basename(name)}: web ${web.get(name) ?? 0} KiB, telnet ${telnet.get(name) ?? 0} KiB`);
  console.log(`  round ${round + 1}, private pages where the doors differ:\n${lines.join('\n') || '    none'}`);
}

// What a plain telnet client answers the door's offers, so the door takes
// it for a caller: it lets the door echo and suppress go-ahead, and has no
// terminal type or window size to tell.
const iac = 255, will = 251, wont = 252, doOption = 253, dont = 254;
function telnetAnswers(chunk) {
  const answers = [];
  for (let i = 0; i + 2 < chunk.length; ++i) {
    if (chunk[i] !== iac) continue;
    const [verb, option] = [chunk[i + 1], chunk[i + 2]];
    if (verb === will) answers.push(iac, doOption, option);
    else if (verb === doOption) answers.push(iac, option === 3 ? will : wont, option);
    else if (verb === wont || verb === dont) continue;
    else continue;
    i += 2;
  }
  return Buffer.from(answers);
}

async function idleCallers() {
  const ticksPerSecond = 100;
  const web = { cpu: [], rss: [], pss: [], uss: [] }, telnet = { cpu: [], rss: [], pss: [], uss: [] };
  for (let round = 0; round < rounds; ++round) {
    const folder = serverFolder(dataDir);
    const webDir = path.join(dataDir, 'web');
    const units = {
      web: await startSocketUnit({ door, folder, webDir }),
      // In UTF-8 as the web caller is, so the two differ by their link alone.
      telnet: await startSocketUnit({ door, folder, webDir, link: 'telnet', doorArgs: ['--charset=utf8'] }),
    };
    const webCaller = new WebCaller(units.web.port);
    let telnetText = '';
    const openTelnet = () => new Promise((resolve) => {
      const s = net.connect(units.telnet.port, '127.0.0.1', () => resolve(s));
      s.on('data', (d) => {
        telnetText += d.toString('latin1');
        s.write(telnetAnswers(d));
      });
    });
    // Whose door starts first alternates by round.
    let telnetSocket;
    if (round % 2 === 0) {
      await webCaller.open();
      telnetSocket = await openTelnet();
    } else {
      telnetSocket = await openTelnet();
      await webCaller.open();
    }
    await webCaller.waitFor(namePrompt);
    await waitUntil(() => telnetText.includes(namePrompt), 15000, 'the telnet caller\'s prompt');
    const [webDoor] = childrenOf(units.web.pid);
    const [telnetDoor] = childrenOf(units.telnet.pid);
    // Settled first: the start-up's own work is not the idle cost.
    await new Promise((r) => setTimeout(r, 1000));
    const before = { web: cpuTicks(webDoor), telnet: cpuTicks(telnetDoor) };
    await new Promise((r) => setTimeout(r, seconds * 1000));
    if (smaps) showMappingDifferences(round, webDoor, telnetDoor);
    for (const [kind, pid, into] of [['web', webDoor, web], ['telnet', telnetDoor, telnet]]) {
      into.cpu.push(((cpuTicks(pid) - before[kind]) / ticksPerSecond / seconds) * 100);
      const m = memoryKiB(pid);
      into.rss.push(m.rss);
      into.pss.push(m.pss);
      into.uss.push(m.uss);
    }
    webCaller.hangUp();
    telnetSocket.destroy();
    await units.web.doorsEnded();
    await units.telnet.doorsEnded();
    units.web.stop();
    units.telnet.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const show = (m) => `CPU ${m.cpu.map((v) => v.toFixed(3) + ' %').join(', ')} of a core; ` +
    `RSS ${m.rss.join(', ')} KiB; PSS ${m.pss.join(', ')} KiB; USS ${m.uss.join(', ')} KiB`;
  console.log(`idle at the name prompt, ${rounds} interleaved rounds of ${seconds} s (load ${load()}):`);
  console.log(`  web caller:    ${show(web)}`);
  console.log(`  telnet caller: ${show(telnet)}`);
}

if (!only || only === 'browser') await browserRounds();
if (!only || only === 'many') await manyAtOnce();
if (!only || only === 'idle') await idleCallers();
