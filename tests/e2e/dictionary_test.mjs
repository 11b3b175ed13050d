// End to end: runs the glossa program from a freshly installed program folder, opens its page in
// headless Chromium and walks the dictionary view: suggestions while typing, choosing a row, the
// entry page with its phonetic images, a word link inside the entry, and clearing back to the start
// page. Ends the program with SIGTERM.
//
// Usage: node dictionary_test.mjs BIN_DIR ARTIFACTS_DIR
// Screenshots (one per step) go to ARTIFACTS_DIR.
import path from 'node:path';

import { check, runEndToEnd, waitUntil } from './harness.mjs';

const VIEW = '[data-class="cDictCdView"]';
const INPUT = `${VIEW} [data-id="401"] input`;
const LIST = `${VIEW} [data-kind="list"][data-id="402"]`;
const CLEAR = `${VIEW} [data-id="411"]`;
// Only the page of the current mode is shown, so the view holds one frame at a time.
const FRAME = `${VIEW} [data-kind="browser"] iframe`;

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

async function screenshot(page, artifactsDir, name) {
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

// What an installation puts beside the program: the dictionary, the pages and their images.
const install = ['lxdict.lxd', 'template.htm', 'index.htm', 'index_bk.htm', 'img'];
await runEndToEnd({ name: 'dictionary', install, wholeMs: 150_000 }, async ({ page, artifactsDir, stopProgram }) => {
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
  console.log(`ok: "appl" lists ${listed.length} rows with glosses (${await screenshot(page, artifactsDir, '1-suggestions')})`);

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
              `(${await screenshot(page, artifactsDir, '2-entry-apple')})`);

  // 3. A Chinese entry links its English words; tapping one shows that word's entry.
  await chooseEntry(page, '苹果', '苹果');
  check((await page.inputValue(INPUT)) === '苹果', 'the input box holds 苹果');
  const link = page.frameLocator(FRAME).locator('a[href="app:link:apple"]');
  check((await link.count()) > 0, 'the entry of 苹果 links the word apple');
  await screenshot(page, artifactsDir, '3a-entry-chinese');
  await link.first().click();
  await waitUntil('the linked word in the input box', async () => (await page.inputValue(INPUT)) === 'apple');
  await waitUntil('the entry of the linked word in the frame', async () => {
    const doc = await shownDocument(page);
    return doc && doc.ready && doc.phrase === 'apple';
  });
  check((await rows(page)).length === 0, 'a link opens no suggestion list');
  console.log(`ok: the link "apple" shows its entry (${await screenshot(page, artifactsDir, '3b-linked-word')})`);

  // 4. Clearing the box returns to the start page.
  await page.click(CLEAR);
  await waitUntil('an empty input box', async () => (await page.inputValue(INPUT)) === '');
  await waitUntil('the start page in the frame', async () => {
    const doc = await shownDocument(page);
    return doc && doc.ready && doc.url.includes('index.htm') && doc.text.includes('英汉');
  });
  console.log(`ok: the clear button returns to the start page (${await screenshot(page, artifactsDir, '4-start-page')})`);

  await stopProgram();
});
