// A web caller in a real browser: Debian's Chromium, headless, loads the
// page from the door's web socket (as brambleholt-web.socket runs it, under
// systemd-socket-activate), gives his name, reads the title on the
// terminal's screen, presses ENTER, sees the board and closes the tab; the
// door then ends with the session log's hang-up line, the player's record
// saved. Exits 77 (skipped) saying why when the browser part cannot run.
//   node web_caller_test.mjs DOOR DATA_DIR
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import assert from 'node:assert/strict';
import {
  browserMissing, launchChromium, readIfThere, screenText, serverFolder, startSocketUnit, waitForScreen, waitUntil,
} from './web_door.mjs';

const [door, dataDir] = process.argv.slice(2);
const titlePrompt = 'Press <ENTER> To Continue';
const boardLegend = 'Hall Of Kings';

const missing = await browserMissing();
if (missing) {
  console.log('SKIPPED: ' + missing.why);
  process.exit(77);
}

test('a web caller plays in Chromium and the door ends when he closes the tab', async () => {
  const folder = serverFolder(dataDir);
  const unit = await startSocketUnit({ door, folder, webDir: path.join(dataDir, 'web') });
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(unit.url);
    await waitForScreen(page, 'Please enter your name below:', 15000);
    assert.match(await screenText(page), /Player Logon/);
    await page.click('#terminal');
    // Backspace takes back a key typed wrong, as on any terminal.
    await page.keyboard.type('Web Callerz');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    await waitForScreen(page, titlePrompt, 15000);
    // The title in UTF-8: the box characters arrive as themselves.
    assert.doesNotMatch(await screenText(page), /\uFFFD/);
    await page.keyboard.press('Enter');
    await waitForScreen(page, boardLegend, 15000);
    await page.close();

    // The door that played is the one whose start the log shows (the page's
    // and xterm.js's doors may have taken lower nodes meanwhile).
    const log = path.join(folder, 'BHOLT.LOG');
    const ended = await waitUntil(() => {
      const text = readIfThere(log)?.toString() ?? '';
      const node = /node (\d+) start: /.exec(text)?.[1];
      return node && new RegExp(`node ${node} end: `).test(text) ? { text, node } : null;
    }, 15000, 'the door to end');
    const { text, node } = ended;
    assert.match(text, new RegExp(`node ${node} start: link stdio,websocket, BBS type SERVER`));
    // A browser that names no terminal type gets UTF-8 at once, without the RIP query.
    assert.match(text, new RegExp(`node ${node} terminal: no terminal type; RIP probe skipped \\(a web terminal\\); UTF-8, a web terminal`));
    assert.match(text, new RegExp(`node ${node} player: \\[GUEST\\]Web Caller$`, 'im'));
    assert.match(text, new RegExp(`node ${node} end: hang-up, exit code 0`));
    assert.equal(text.match(/ start: /g).length, 1, 'the page and xterm.js leave nothing in the log:\n' + text);
    assert.doesNotMatch(text, /start-up failure|The caller|The web caller/);
    const scores = readIfThere(path.join(folder, 'BHScores.dat'));
    assert.ok(scores && scores.includes(Buffer.from('[GUEST]WEB CALLER')), 'the record is saved');
  } finally {
    await browser.close();
    await unit.doorsEnded();
    unit.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
