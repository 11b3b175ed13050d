// End to end: runs the glossa program from a freshly installed program folder, opens its page in
// headless Chromium and walks the dictionary view: suggestions while typing, choosing a row, the
// entry page with its phonetic images, a word link inside the entry, and clearing back to the start
// page. Ends the program with SIGTERM.
//
// Usage: node dictionary_test.mjs BIN_DIR ARTIFACTS_DIR
// Screenshots (one per step) go to ARTIFACTS_DIR.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const [binDir, artifactsDir] = process.argv.slice(2);
if (!binDir || !artifactsDir) {
  console.error('usage: node dictionary_test.mjs BIN_DIR ARTIFACTS_DIR');
  process.exit(2);
}
const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const program = path.join(binDir, 'glossa');
const profile = path.join(repo, 'data/devices/handset.json');

const STEP_MS = 10_000; // any single wait
const WHOLE_MS = 150_000; // the whole run

const VIEW = '[data-class="cDictCdView"]';
const INPUT = `${VIEW} [data-id="401"] input`;
const LIST = `${VIEW} [data-kind="list"][data-id="402"]`;
const CLEAR = `${VIEW} [data-id="411"]`;
// Only the page of the current mode is shown, so the view holds one frame at a time.
const FRAME = `${VIEW} [data-kind="browser"] iframe`;

const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'glossa-e2e-'));
const programFolder = path.join(temp, 'program');
const profileDir = path.join(temp, 'chromium');
fs.mkdirSync(programFolder);
// What an installation puts beside the program: the dictionary, the pages and their images.
for (const file of ['lxdict.lxd', 'template.htm', 'index.htm', 'index_bk.htm']) {
  fs.copyFileSync(path.join(binDir, file), path.join(programFolder, file));
}
fs.cpSync(path.join(binDir, 'img'), path.join(programFolder, 'img'), { recursive: true });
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

// Waits until `probe` returns true, retrying on failure; the last failure explains a timeout.
async function waitUntil(what, probe) {
  const end = Date.now() + STEP_MS;
  let last = null;
  for (;;) {
    try {
      if (await probe()) return;
      last = null;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting: ${what}${last ? ` (${last.message})` : ''}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function rows(page) {
  return page.$$eval(`${LIST} .row`, (els) =>
    els.map((r) => ({ index: Number(r.dataset.index), word: r.querySelector('.t').textContent,
                      gloss: r.querySelector('.s').textContent, selected: r.classList.contains('sel') })));
}

// The shown frame's document: its address, heading and phonetic images (loaded or not).
async function shownDocument(page) {
  const handle = await page.$(FRAME);
  if (!handle) return null;
  const frame = await handle.contentFrame();
  if (!frame) return null;
  return frame.evaluate(() => ({
    url: location.href,
    ready: document.readyState === 'complete',
    phrase: document.querySelector('.phrase')?.textContent ?? null,
    text: document.body ? document.body.innerText : '',
    phonetic: [...document.images]
      .filter((i) => /img[\\/]fonts[\\/]/.test(i.getAttribute('src') || ''))
      .map((i) => ({ src: i.getAttribute('src'), width: i.naturalWidth, complete: i.complete })),
  }));
}

async function screenshot(page, name) {
  const shot = path.join(artifactsDir, `dictionary-${name}.png`);
  await page.screenshot({ path: shot });
  return shot;
}

async function chooseEntry(page, typed, word) {
  await page.fill(INPUT, typed);
  await waitUntil(`a suggestion row "${word}" for "${typed}"`, async () =>
    (await rows(page)).some((r) => r.word === word));
  const row = (await rows(page)).find((r) => r.word === word);
  const locator = page.locator(`${LIST} .row[data-index="${row.index}"]`);
  // A row other than the selected one needs a second tap; the first row is chosen by one tap.
  await locator.click();
  if (!row.selected) {
    await waitUntil(`row "${word}" selected`, async () => (await rows(page)).find((r) => r.word === word)?.selected);
    await locator.click();
  }
  await waitUntil(`the entry of "${word}" in the frame`, async () => {
    const doc = await shownDocument(page);
    return doc && doc.ready && doc.phrase === word;
  });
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
  await page.waitForSelector(INPUT);
  await waitUntil('the start page in the frame', async () => (await shownDocument(page))?.url.includes('index.htm'));

  // 1. Typing lists the matching headwords, each with its gloss.
  await page.fill(INPUT, 'appl');
  await waitUntil('suggestion rows for "appl"', async () => (await rows(page)).length > 0);
  const listed = await rows(page);
  check(listed.every((r) => r.word.includes('appl')), `every row contains "appl": ${listed.map((r) => r.word)}`);
  check(listed.every((r) => r.gloss.length > 0), 'every row has a gloss');
  check(listed.some((r) => r.word === 'apple' && r.gloss.includes('苹果')), 'a row "apple" glossed 苹果');
  check(listed[0].selected, 'the first row is selected');
  check((await page.$(FRAME)) === null, 'the list covers the result area: no page is shown');
  console.log(`ok: "appl" lists ${listed.length} rows with glosses (${await screenshot(page, '1-suggestions')})`);

  // 2. Choosing "apple" shows its entry with the phonetic transcription drawn as images.
  await chooseEntry(page, 'appl', 'apple');
  await waitUntil('the phonetic images of "apple" loaded', async () => {
    const doc = await shownDocument(page);
    return doc.phonetic.length > 0 && doc.phonetic.every((i) => i.complete && i.width > 0);
  });
  check((await page.inputValue(INPUT)) === 'apple', 'the input box holds the chosen headword');
  check((await rows(page)).length === 0, 'the suggestion list is hidden');
  const apple = await shownDocument(page);
  check(apple.text.includes('苹果'), 'the entry of "apple" reads 苹果');
  console.log(`ok: the entry of "apple" shows ${apple.phonetic.length} phonetic images ` +
              `(${await screenshot(page, '2-entry-apple')})`);

  // 3. A Chinese entry links its English words; tapping one shows that word's entry.
  await chooseEntry(page, '苹果', '苹果');
  check((await page.inputValue(INPUT)) === '苹果', 'the input box holds 苹果');
  const link = page.frameLocator(FRAME).locator('a[href="app:link:apple"]');
  check((await link.count()) > 0, 'the entry of 苹果 links the word apple');
  await screenshot(page, '3a-entry-chinese');
  await link.first().click();
  await waitUntil('the linked word in the input box', async () => (await page.inputValue(INPUT)) === 'apple');
  await waitUntil('the entry of the linked word in the frame', async () => {
    const doc = await shownDocument(page);
    return doc && doc.ready && doc.phrase === 'apple';
  });
  check((await rows(page)).length === 0, 'a link opens no suggestion list');
  console.log(`ok: the link "apple" shows its entry (${await screenshot(page, '3b-linked-word')})`);

  // 4. Clearing the box returns to the start page.
  await page.click(CLEAR);
  await waitUntil('an empty input box', async () => (await page.inputValue(INPUT)) === '');
  await waitUntil('the start page in the frame', async () => {
    const doc = await shownDocument(page);
    return doc && doc.ready && doc.url.includes('index.htm') && doc.text.includes('英汉');
  });
  console.log(`ok: the clear button returns to the start page (${await screenshot(page, '4-start-page')})`);

  child.kill('SIGTERM');
  const { code, signal } = await waitForExit();
  check(code === 0 && signal === null, `the program ends in order on SIGTERM (code ${code}, signal ${signal})`);
  console.log('ok: the program ended with 0 on SIGTERM');

  check(pageErrors.length === 0, `the page reported errors:\n${pageErrors.join('\n')}`);
}

async function cleanUp() {
  if (context) await context.close().catch(() => {});
  if (child && child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  fs.rmSync(temp, { recursive: true, force: true });
}

const watchdog = setTimeout(() => {
  console.error(`e2e_dictionary: gave up after ${WHOLE_MS / 1000} s`);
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
