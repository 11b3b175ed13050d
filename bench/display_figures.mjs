// The display's figures in headless Chromium on loopback:
// - keystrokes in the dictionary box: time from the key to the answering scene drawn into the page
//   (the first change of the stage after the key), median and p95, and the bytes the program sent
//   per keystroke;
// - scrolling a long list by dragging (bench/display_list_demo): time from the pointer move to the
//   list drawn anew, and bytes per step.
// Bytes are the payloads the page received: its WebSocket messages, or with --sse the Server-Sent
// Events of an older build, as Chromium's network events count them.
//
// Usage: node bench/display_figures.mjs BIN_DIR [--keys N] [--rows N] [--steps N] [--skip-keys] [--skip-list] [--sse]
// BIN_DIR holds glossa with web/, and for the keystrokes lxdict.lxd, template.htm, index.htm and img/.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const binDir = args[0];
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
if (!binDir) {
  console.error('usage: node bench/display_figures.mjs BIN_DIR [--keys N] [--rows N] [--steps N] [--skip-keys] [--skip-list] [--sse]');
  process.exit(2);
}
const KEYS = option('--keys', 200);
const ROWS = option('--rows', 5000);
const STEPS = option('--steps', 100);
const ANSWER_MS = 500;
const SSE = args.includes('--sse');

function start(program, argv) {
  const child = spawn(program, argv, { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${program} printed no address`)), 15000);
    let text = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(/http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+/);
      if (match) {
        clearTimeout(timer);
        resolve(match[0]);
      }
    });
    child.on('exit', () => reject(new Error(`${program} ended early`)));
  });
  return { child, address };
}

async function openPage(temp, address) {
  const context = await chromium.launchPersistentContext(path.join(temp, 'chromium'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
    viewport: { width: 560, height: 860 },
  });
  const page = context.pages()[0] || (await context.newPage());
  // Counts what the program sends to the page. The page counts its WebSocket messages itself:
  // the browser's own network instrumentation would slow every frame it counts. Only a build
  // that still streams Server-Sent Events (--sse) is counted through that instrumentation.
  const counter = { bytes: 0, page };
  if (SSE) {
    const cdp = await context.newCDPSession(page);
    cdp.on('Network.eventSourceMessageReceived', (e) => {
      counter.bytes += Buffer.byteLength(`event: ${e.eventName}\ndata: ${e.data}\n\n`, 'utf8');
    });
    await cdp.send('Network.enable');
  } else {
    await context.addInitScript(() => {
      window.__received = 0;
      const encoder = new TextEncoder();
      window.WebSocket = new Proxy(WebSocket, {
        construct(target, args) {
          const socket = new target(...args);
          socket.addEventListener('message', (e) => {
            window.__received += typeof e.data === 'string' ? encoder.encode(e.data).length : e.data.size || 0;
          });
          return socket;
        },
      });
    });
  }
  await page.goto(address);
  // The time from a key or pointer move to the first change of the drawing after it.
  await page.evaluate(() => {
    const bench = (window.__bench = { t0: 0, took: null });
    const mark = () => {
      bench.t0 = performance.now();
      bench.took = null;
    };
    document.addEventListener('keydown', mark, true);
    document.addEventListener('pointermove', mark, true);
    new MutationObserver(() => {
      if (bench.t0 && bench.took === null) bench.took = performance.now() - bench.t0;
    }).observe(document.getElementById('stage'), { subtree: true, childList: true, characterData: true, attributes: true });
  });
  return { context, page, counter };
}

// Runs `act`, waits for the drawing to change, and gives [ms, bytes] (ms null when nothing was drawn).
async function measure(page, counter, act) {
  await page.evaluate(() => {
    window.__bench.t0 = 0;
    window.__bench.took = null;
    window.__received = 0;
  });
  counter.bytes = 0;
  await act();
  // The page times itself; asking it often while it works would slow what is measured, so it is
  // asked once the answer has surely come, and again only for a late one.
  await page.waitForTimeout(60);
  let took = await page.evaluate(() => window.__bench.took);
  if (took === null) {
    try {
      took = await (await page.waitForFunction(() => window.__bench.took, null, { timeout: ANSWER_MS, polling: 50 })).jsonValue();
    } catch (e) {
      took = null;
    }
  }
  const received = SSE ? counter.bytes : await page.evaluate(() => window.__received);
  return [took, received];
}

function stats(values) {
  const v = values.filter((x) => x !== null).sort((a, b) => a - b);
  if (v.length === 0) return { n: 0 };
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return { n: v.length, median: at(0.5), p95: at(0.95), max: v[v.length - 1] };
}

const fmt = (s, unit) =>
  s.n ? `median ${s.median.toFixed(unit === 'ms' ? 2 : 0)} ${unit}, p95 ${s.p95.toFixed(unit === 'ms' ? 2 : 0)} ${unit}, max ${s.max.toFixed(unit === 'ms' ? 2 : 0)} ${unit} (n=${s.n})` : 'no samples';

async function keystrokes(temp) {
  const folder = path.join(temp, 'program');
  fs.mkdirSync(folder);
  for (const entry of ['lxdict.lxd', 'template.htm', 'index.htm', 'img']) {
    fs.cpSync(path.join(binDir, entry), path.join(folder, entry), { recursive: true });
  }
  const { child, address } = start(path.join(binDir, 'glossa'), [
    '--port', '0', '--device', path.join(repo, 'data/devices/handset.json'), '--program-folder', folder]);
  const { context, page, counter } = await openPage(temp, await address);
  const INPUT = '[data-class="cDictCdView"] [data-id="401"] input';
  await page.waitForSelector(INPUT);
  await page.click(INPUT);
  await page.waitForTimeout(300);
  const words = ['apple', 'banana', 'orange', 'water', 'house', 'light', 'music', 'paper', 'table', 'river',
                 'stone', 'green', 'happy', 'night', 'world', 'bread', 'cloud', 'dream', 'earth', 'plant'];
  const times = [];
  const bytes = [];
  let unanswered = 0;
  for (let i = 0, w = 0; times.length + unanswered < KEYS; w++) {
    const word = words[w % words.length];
    await page.fill(INPUT, '');
    await page.waitForTimeout(100);
    for (const ch of word) {
      if (times.length + unanswered >= KEYS) break;
      const [ms, n] = await measure(page, counter, () => page.keyboard.press(ch));
      if (ms === null) unanswered++;
      else times.push(ms);
      bytes.push(n);
      i++;
    }
  }
  await context.close();
  child.kill('SIGTERM');
  console.log(`keystroke to the answering scene drawn: ${fmt(stats(times), 'ms')}; ${unanswered} keys drew nothing`);
  console.log(`bytes sent per keystroke: ${fmt(stats(bytes), 'B')}`);
}

async function scrolling(temp) {
  const { child, address } = start(path.join(binDir, 'display_list_demo'), [path.join(binDir, 'web'), String(ROWS)]);
  const { context, page, counter } = await openPage(temp, await address);
  const LIST = '[data-kind="list"]';
  await page.waitForSelector(`${LIST} .row`);
  const box = await page.locator(LIST).boundingBox();
  const x = box.x + box.width / 2;
  let y = box.y + box.height * 0.8;
  await page.mouse.move(x, y);
  await page.mouse.down();
  const times = [];
  const bytes = [];
  for (let i = 0; i < STEPS; i++) {
    // Up and down again, so the list never reaches its top.
    y += i % 40 < 20 ? -8 : 8;
    const [ms, n] = await measure(page, counter, () => page.mouse.move(x, y));
    times.push(ms);
    bytes.push(n);
  }
  await page.mouse.up();
  await context.close();
  child.kill('SIGTERM');
  console.log(`list of ${ROWS} rows, pointer move to the list drawn: ${fmt(stats(times), 'ms')}`);
  console.log(`list of ${ROWS} rows, bytes sent per scroll step: ${fmt(stats(bytes), 'B')}`);
}

const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'glossa-figures-'));
try {
  if (!args.includes('--skip-keys')) await keystrokes(temp);
  if (!args.includes('--skip-list')) await scrolling(path.join(temp));
} finally {
  fs.rmSync(temp, { recursive: true, force: true });
}
