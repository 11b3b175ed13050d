// Time per scroll step of a 5,000-row list in headless Chromium: from a pointer move on the page to the
// scene that answers it drawn. Usage: node bench/list_scroll_page.mjs build/bin/list_scroll_page build/bin/web/
import { spawn } from 'node:child_process';
import { chromium } from 'playwright-core';
const child = spawn(process.argv[2], [process.argv[3]], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((r) => child.stdout.on('data', (d) => r(String(d).trim())));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: 560, height: 860 } });
await page.goto(address);
await page.waitForSelector('[data-kind="list"] .row');
const times = await page.evaluate(async () => {
  const stage = document.getElementById('stage');
  stage.setPointerCapture = () => {};  // synthetic pointers cannot be captured
  const list = document.querySelector('[data-kind="list"]').getBoundingClientRect();
  const x = list.left + 100;
  let y = list.top + 280;
  const fire = (type) => stage.dispatchEvent(new PointerEvent(type, { pointerId: 7, bubbles: true, clientX: x, clientY: y, pointerType: 'touch', isPrimary: true }));
  const drawn = (before) => new Promise((resolve) => {
    if (stage.dataset.version !== before) return resolve();
    const watch = new MutationObserver(() => {
      if (stage.dataset.version !== before) {
        watch.disconnect();
        resolve();
      }
    });
    watch.observe(stage, { attributes: true, attributeFilter: ['data-version'] });
  });
  const out = [];
  fire('pointerdown');
  await new Promise((r) => setTimeout(r, 200));
  for (let i = 0; i < 200; i++) {
    y -= i % 2 === 0 ? 12 : -6;
    const before = stage.dataset.version;
    const t0 = performance.now();
    fire('pointermove');
    await drawn(before);
    out.push(performance.now() - t0);
  }
  fire('pointerup');
  return out;
});
times.sort((a, b) => a - b);
const q = (p) => times[Math.floor(p * (times.length - 1))].toFixed(1);
console.log(`steps ${times.length}: median ${q(0.5)} ms, p95 ${q(0.95)} ms`);
await browser.close();
child.kill('SIGTERM');
