// Shared by the browser tests and tools: Debian's Chromium, headless on its software WebGL 2,
// with a phone's viewport, and the build served from this machine's loopback address.
import puppeteer from 'puppeteer-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../../scripts/web/serve.mjs';

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function launch({ cpuSlowdown = 1 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'forgeland-chromium-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // Chromium's own connections are refused in a closed network: none are made.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    `--user-data-dir=${profile}`,
    // Frames are not held back in a headless page.
    '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args, userDataDir: profile,
  });
  browser.cpuSlowdown = cpuSlowdown;
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// A page with the phone's viewport, in the browser or in one of its contexts (a context has
// storage of its own); `lines` gathers the console, in order.
export async function phonePage(where) {
  const browser = typeof where.userAgent === 'function' ? where : where.browser();
  const page = await where.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  if (browser.cpuSlowdown > 1) await page.emulateCPUThrottling(browser.cpuSlowdown);
  page.lines = [];
  page.on('console', (m) => page.lines.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => page.lines.push({ type: 'pageerror', text: String(e.stack || e) }));
  return page;
}

export async function serveBuild(dir) {
  const server = await serve(dir, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Resolves with the page's result once the run has ended (?seconds, ?levels, a replay's quit).
export async function ended(page, timeoutMs) {
  await page.waitForFunction(() => window.forgelandResult !== undefined, { timeout: timeoutMs, polling: 100 });
  return page.evaluate(() => window.forgelandResult);
}
