// End to end: runs the glossa program on a simulated handset, opens its page in headless Chromium,
// switches through the five tabs of the tab bar and checks what the page shows, then ends the
// program with SIGTERM and checks that it saved its records.
//
// Usage: node tabs_test.mjs BIN_DIR ARTIFACTS_DIR
// Screenshots (one per tab, and the page after the program ended) go to ARTIFACTS_DIR.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const [binDir, artifactsDir] = process.argv.slice(2);
if (!binDir || !artifactsDir) {
  console.error('usage: node tabs_test.mjs BIN_DIR ARTIFACTS_DIR');
  process.exit(2);
}
const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const program = path.join(binDir, 'glossa');
const profile = path.join(repo, 'data/devices/handset.json');

const STEP_MS = 10_000; // any single wait
const WHOLE_MS = 120_000; // the whole run

// Clicked in this order, so that every click changes the shown view (the dictionary tab shows first).
const TABS = [
  { id: 204, text: '百科', view: 'cDictBkView' },
  { id: 205, text: '翻译', view: 'cDictFyView' },
  { id: 206, text: '单词本', view: 'cDictWbView' },
  { id: 207, text: null, view: 'cDictOptionView' },
  { id: 203, text: '词典', view: 'cDictCdView' },
];
const VIEWS = TABS.map((t) => t.view);

const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'glossa-e2e-'));
const programFolder = path.join(temp, 'program');
const profileDir = path.join(temp, 'chromium');
fs.mkdirSync(programFolder);
// The pages an installation puts beside the program: the dictionary view opens on the start page.
for (const page of ['index.htm', 'template.htm']) {
  fs.copyFileSync(path.join(binDir, page), path.join(programFolder, page));
}
fs.mkdirSync(artifactsDir, { recursive: true });

let child = null;
let context = null;
const childOutput = [];

function check(condition, message) {
  if (!condition) throw new Error(message);
}

function startProgram() {
  return new Promise((resolve, reject) => {
    child = spawn(program, ['--port', '0', '--device', profile, '--program-folder', programFolder], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const timer = setTimeout(() => reject(new Error('the program printed no address in time')), STEP_MS);
    let pending = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      childOutput.push(text);
      pending += text;
      const match = pending.match(/http:\/\/(?:127\.0\.0\.1|localhost):\d+\/\?token=[0-9a-f]+/);
      if (match) {
        clearTimeout(timer);
        resolve(match[0]);
      }
    });
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (text) => childOutput.push(text));
    child.on('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`the program ended before it was ready (code ${code}, signal ${signal})`));
    });
  });
}

function waitForExit() {
  return new Promise((resolve, reject) => {
    if (child.exitCode !== null || child.signalCode !== null) {
      resolve({ code: child.exitCode, signal: child.signalCode });
      return;
    }
    const timer = setTimeout(() => reject(new Error('the program did not end after SIGTERM')), STEP_MS);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal });
    });
  });
}

async function shownViews(page) {
  return page.evaluate((views) => views.filter((v) => document.querySelector(`[data-class="${v}"]`)), VIEWS);
}

async function run() {
  const address = await startProgram();
  console.log(`program ready at ${address.replace(/token=.*/, 'token=…')}`);

  context = await chromium.launchPersistentContext(profileDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    viewport: { width: 560, height: 860 },
    timeout: STEP_MS,
  });
  context.setDefaultTimeout(STEP_MS);
  const page = context.pages()[0] || (await context.newPage());
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') pageErrors.push(m.text());
  });

  await page.goto(address);
  await page.waitForSelector('[data-class="CK3DictMainWnd"] [data-class="cToolBar"]');

  // The tab bar: four text tabs and the menu button with its image.
  for (const tab of TABS) {
    const button = page.locator(`[data-class="cToolBar"] [data-id="${tab.id}"]`);
    check((await button.count()) === 1, `tab ${tab.id} is drawn once`);
    if (tab.text) check((await button.textContent()).includes(tab.text), `tab ${tab.id} reads ${tab.text}`);
  }
  const menuImage = page.locator('[data-class="cToolBar"] [data-id="207"] img:not([hidden])');
  check((await menuImage.count()) === 1, 'the menu button shows one image');
  check(/\/res\/\d+\.svg/.test(await menuImage.getAttribute('src')), 'the menu button image is a resource');

  for (const tab of TABS) {
    await page.click(`[data-class="cToolBar"] [data-id="${tab.id}"]`);
    try {
      await page.waitForFunction(
        ([views, want]) => {
          const shown = views.filter((v) => document.querySelector(`[data-class="${v}"]`));
          return shown.length === 1 && shown[0] === want;
        },
        [VIEWS, tab.view],
        { timeout: STEP_MS },
      );
    } catch (e) {
      throw new Error(`tab ${tab.id}: expected only ${tab.view}, shown: ${(await shownViews(page)).join(', ')}`);
    }
    check(await page.locator(`[data-class="${tab.view}"]`).isVisible(), `${tab.view} is visible`);
    const shot = path.join(artifactsDir, `tabs-${tab.id}-${tab.view}.png`);
    await page.screenshot({ path: shot });
    console.log(`ok: tab ${tab.id} shows ${tab.view} (${shot})`);
  }

  child.kill('SIGTERM');
  const { code, signal } = await waitForExit();
  check(code === 0 && signal === null, `the program ends in order on SIGTERM (code ${code}, signal ${signal})`);
  console.log('ok: the program ended with 0 on SIGTERM');

  // The page notices that the program has gone.
  await page.waitForSelector('#notice:not([hidden])');
  check((await page.textContent('#notice')).includes('程序已退出'), 'the page says the program has ended');
  await page.screenshot({ path: path.join(artifactsDir, 'tabs-exited.png') });
  console.log('ok: the page shows that the program has ended');

  const sizes = { config: 208, stat: 576 };
  for (const [name, size] of Object.entries(sizes)) {
    const file = path.join(programFolder, name);
    check(fs.existsSync(file), `the program folder holds ${name}`);
    check(fs.statSync(file).size === size, `${name} has ${size} bytes (has ${fs.statSync(file).size})`);
  }
  console.log('ok: config and stat were saved');

  check(pageErrors.length === 0, `the page reported errors:\n${pageErrors.join('\n')}`);
}

async function cleanUp() {
  if (context) await context.close().catch(() => {});
  if (child && child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  fs.rmSync(temp, { recursive: true, force: true });
}

const watchdog = setTimeout(() => {
  console.error(`e2e_tabs: gave up after ${WHOLE_MS / 1000} s`);
  if (child) child.kill('SIGKILL');
  process.exit(1);
}, WHOLE_MS);

let failed = false;
try {
  await run();
} catch (e) {
  failed = true;
  console.error(`FAIL: ${e.message}`);
  const output = childOutput.join('').replace(/token=[0-9a-f]+/g, 'token=…');
  if (output) console.error(`program output:\n${output}`);
}
await cleanUp();
clearTimeout(watchdog);
console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
process.exit(failed ? 1 : 0);
