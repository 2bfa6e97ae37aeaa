// The page as a phone shows it (headless Chromium, 390x844 at pixel ratio 3, touch), a few
// seconds into a new game: `node scripts/web/screenshot.mjs [OUT] [SECONDS]`, by default
// docs/screenshots/web_phone.png after 7 s (the intro over, the tutorial's hand showing).
// Needs build/web and the browser tests' packages (scripts/web.sh installs both).
import { join, resolve } from 'node:path';
import { launch, phonePage, serveBuild } from '../../tests/web/browser.mjs';

const root = resolve(import.meta.dirname, '../..');
const out = resolve(process.argv[2] || join(root, 'docs/screenshots/web_phone.png'));
const seconds = Number(process.argv[3] || 7);
const served = await serveBuild(root);
const browser = await launch();
try {
  const p = await phonePage(browser);
  await p.goto(served.url + 'build/web/index.html?nosw&scale=3');
  await p.waitForFunction(() => window.Module && Module.calledRun, { polling: 50, timeout: 60000 });
  await new Promise((done) => setTimeout(done, seconds * 1000));
  await p.screenshot({ path: out });
  console.log(`web: wrote ${out}`);
} finally {
  await browser.close();
  served.server.close();
}
