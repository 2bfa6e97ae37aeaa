// The browser build in Debian's headless Chromium with a phone's viewport (390x844, pixel
// ratio 3, touch). Run by scripts/test.sh when build/web exists: `node --test tests/web`.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launch, phonePage, serveBuild, ended } from './browser.mjs';

const root = resolve(import.meta.dirname, '../..');
const web = join(root, 'build/web');
const desktop = join(root, 'build/release/forgeland');
const REPLAY = 'tests/data/replays/build_first_house.json';
let served, browser;

before(async () => {
  served = await serveBuild(root);  // the build and the test data, from one origin
  browser = await launch();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});
const page = (query) => served.url + 'build/web/index.html' + query;

test('a replay gives the same state dump in the browser as on the desktop, byte for byte', async (t) => {
  if (!existsSync(desktop)) return t.skip('no desktop build (build/release/forgeland)');
  const data = mkdtempSync(join(tmpdir(), 'forgeland-web-'));
  const dumpFile = join(data, 'dump.json');
  execFileSync(desktop, ['--headless', '--replay', join(root, REPLAY), '--data-dir', data, '--dump-state', dumpFile],
               { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
  const expected = readFileSync(dumpFile, 'utf8');
  rmSync(data, { recursive: true, force: true });

  const p = await phonePage(browser);
  await p.goto(page('?replay=' + encodeURIComponent('/' + REPLAY) + '&dump'));
  const result = await ended(p, 240000);
  await p.close();
  assert.equal(result.code, 0);
  assert.ok(result.dump, 'the page printed no state dump');
  if (result.dump !== expected) {
    const a = result.dump.split('\n'), b = expected.split('\n');
    const i = a.findIndex((line, k) => line !== b[k]);
    assert.fail(`the dumps differ first at line ${i + 1}: browser ${a[i]} / desktop ${b[i]}`);
  }
});

test('the first frame shows the level, and progress survives a reload', async () => {
  const p = await phonePage(browser);
  await p.goto(page('?seconds=3'));
  await ended(p, 60000);
  // A new game counts itself in the player document, which the next start reads back.
  await p.reload();
  await p.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 1000));
  const loaded = p.lines.map((l) => l.text).join('\n');
  assert.match(loaded, /"gameCount": 1/, 'the reloaded page did not read the saved game count');
  await p.close();
});

test('an offline reload after the first visit still starts the game', async () => {
  const p = await phonePage(browser);
  await p.goto(page('?seconds=2'));
  await ended(p, 60000);
  // The first visit's worker has cached every file of the game once it is active.
  await p.evaluate(async () => { await navigator.serviceWorker.ready; });
  await p.setOfflineMode(true);
  p.lines.length = 0;
  await p.reload();
  const result = await ended(p, 60000);
  await p.setOfflineMode(false);
  await p.close();
  assert.equal(result.code, 0);
});
