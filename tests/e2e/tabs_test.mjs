// End to end: runs the glossa program on a simulated handset, opens its page in headless Chromium,
// switches through the five tabs of the tab bar and checks what the page shows, then ends the
// program with SIGTERM and checks that it saved its records.
//
// Usage: node tabs_test.mjs BIN_DIR ARTIFACTS_DIR
// Screenshots (one per tab, and the page after the program ended) go to ARTIFACTS_DIR.
import fs from 'node:fs';
import path from 'node:path';

import { check, runEndToEnd, STEP_MS } from './harness.mjs';

const TABS = [
  { id: 204, text: '百科', view: 'cDictBkView' },
  { id: 205, text: '翻译', view: 'cDictFyView' },
  { id: 206, text: '单词本', view: 'cDictWbView' },
  { id: 207, text: null, view: 'cDictOptionView' },
  { id: 203, text: '词典', view: 'cDictCdView' },
];
const VIEWS = TABS.map((t) => t.view);

async function shownViews(page) {
  return page.evaluate((views) => views.filter((v) => document.querySelector(`[data-class="${v}"]`)), VIEWS);
}

// The pages an installation puts beside the program: the dictionary view opens on the start page.
await runEndToEnd({ name: 'tabs', install: ['index.htm', 'template.htm'], wholeMs: 120_000 },
                  async ({ page, programFolder, artifactsDir, stopProgram }) => {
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

  await stopProgram();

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
});
