// What the end-to-end scripts share: a program folder laid out as an installation would, the glossa
// program started on a simulated handset, its page open in headless Chromium, bounded waits, and
// the run's verdict in the closing line CTest reads.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const STEP_MS = 10_000; // any single wait

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const profile = path.join(repo, 'data/devices/handset.json');

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Waits until `probe` returns true, retrying on failure; the last failure explains a timeout.
export async function waitUntil(what, probe) {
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

function startProgram(program, programFolder, output) {
  const child = spawn(program, ['--port', '0', '--device', profile, '--program-folder', programFolder], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const ready = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the program printed no address in time')), STEP_MS);
    let pending = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      output.push(text);
      pending += text;
      const match = pending.match(/http:\/\/(?:127\.0\.0\.1|localhost):\d+\/\?token=[0-9a-f]+/);
      if (match) {
        clearTimeout(timer);
        resolve(match[0]);
      }
    });
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (text) => output.push(text));
    child.on('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`the program ended before it was ready (code ${code}, signal ${signal})`));
    });
  });
  return { child, ready };
}

function waitForExit(child) {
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

// Runs `steps({ page, programFolder, stopProgram })` against a fresh program folder holding `install`
// (names of files or folders copied from BIN_DIR), then ends the process with the verdict.
// stopProgram() sends SIGTERM and checks that the program ends in order with 0. Any page error or
// console error fails the run.
export async function runEndToEnd({ name, install, wholeMs }, steps) {
  const [binDir, artifactsDir] = process.argv.slice(2);
  if (!binDir || !artifactsDir) {
    console.error(`usage: node ${name}_test.mjs BIN_DIR ARTIFACTS_DIR`);
    process.exit(2);
  }
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'glossa-e2e-'));
  const programFolder = path.join(temp, 'program');
  fs.mkdirSync(programFolder);
  for (const entry of install) {
    fs.cpSync(path.join(binDir, entry), path.join(programFolder, entry), { recursive: true });
  }
  fs.mkdirSync(artifactsDir, { recursive: true });

  const output = [];
  let child = null;
  let context = null;
  const watchdog = setTimeout(() => {
    console.error(`e2e_${name}: gave up after ${wholeMs / 1000} s`);
    if (child) child.kill('SIGKILL');
    process.exit(1);
  }, wholeMs);

  let failed = false;
  try {
    const started = startProgram(path.join(binDir, 'glossa'), programFolder, output);
    child = started.child;
    const address = await started.ready;
    console.log(`program ready at ${address.replace(/token=.*/, 'token=…')}`);

    context = await chromium.launchPersistentContext(path.join(temp, 'chromium'), {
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

    const stopProgram = async () => {
      child.kill('SIGTERM');
      const { code, signal } = await waitForExit(child);
      check(code === 0 && signal === null, `the program ends in order on SIGTERM (code ${code}, signal ${signal})`);
      console.log('ok: the program ended with 0 on SIGTERM');
    };
    await steps({ page, programFolder, artifactsDir, stopProgram });
    check(pageErrors.length === 0, `the page reported errors:\n${pageErrors.join('\n')}`);
  } catch (e) {
    failed = true;
    console.error(`FAIL: ${e.message}`);
    const text = output.join('').replace(/token=[0-9a-f]+/g, 'token=…');
    if (text) console.error(`program output:\n${text}`);
  }
  if (context) await context.close().catch(() => {});
  if (child && child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  fs.rmSync(temp, { recursive: true, force: true });
  clearTimeout(watchdog);
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}
