// The browser build in Debian's headless Chromium with a phone's viewport (390x844, pixel
// ratio 3, touch). Run by scripts/test.sh and CI when build/web exists: `node --test`
// here. The browser starts once; each test takes a context of its own, so it starts with no
// saves, whatever an earlier test stored.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launch, phonePage, serveBuild, ended, PHONE } from './browser.mjs';
import { decodePng, comparePictures } from './png.mjs';

const root = resolve(import.meta.dirname, '../..');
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
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The desktop game, headless from a fresh data folder; `files` names what it writes there.
function desktopRun(t, args, files) {
  if (!existsSync(desktop)) {
    // CI builds the desktop game for this; elsewhere the comparison waits for one.
    if (process.env.CI) assert.fail(`no desktop build at ${desktop}`);
    t.skip('no desktop build (build/release/forgeland)');
    return null;
  }
  const data = mkdtempSync(join(tmpdir(), 'forgeland-web-'));
  try {
    const out = Object.fromEntries(Object.entries(files).map(([flag, name]) => [flag, join(data, name)]));
    execFileSync(desktop, ['--headless', ...args, '--data-dir', data, ...Object.entries(out).flat()],
                 { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
    return Object.fromEntries(Object.entries(out).map(([flag, path]) => [flag, readFileSync(path)]));
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// Waits until the console has shown `text` (a whole line) `count` times.
async function logged(p, text, count = 1, timeoutMs = 10000) {
  for (const end = Date.now() + timeoutMs; Date.now() < end; await sleep(50))
    if (p.lines.filter((l) => l.text === text).length >= count) return;
  assert.fail(`the page did not log "${text}" (${count} times); it logged:\n` + p.lines.map((l) => l.text).join('\n'));
}

// Two presses of the back key, each held over a few frames (the game counts key-downs frame
// by frame), and the wait until the quit dialog is up: the `count`th exit request.
async function askToQuit(p, count = 1) {
  for (let k = 0; k < 2; k++) {
    await p.keyboard.press('Escape', { delay: 150 });
    await sleep(150);
  }
  await logged(p, 'ExitApp ... done', count);
  await sleep(300);  // the dialog is up from the stand-in's next step
}

// Ends a live run as a player would: the quit dialog, answered with Enter.
async function quit(p) {
  await askToQuit(p);
  await p.keyboard.press('Enter', { delay: 100 });
}

// Errors and warnings on the console; SDL's audio uses a node type Chromium calls old.
const troubles = (p) => p.lines.filter((l) => l.type !== 'log' && l.type !== 'info' && l.type !== 'debug' &&
                                              !/ScriptProcessorNode is deprecated/.test(l.text));

test('a replay gives the same state dump in the browser as on the desktop, byte for byte', async (t) => {
  const want = desktopRun(t, ['--replay', join(root, REPLAY)], { '--dump-state': 'dump.json' });
  if (!want) return;
  const expected = want['--dump-state'].toString('utf8');
  const context = await browser.createBrowserContext();  // no saves, as the desktop's fresh folder
  const p = await phonePage(context);
  await p.goto(page('?replay=' + encodeURIComponent('/' + REPLAY) + '&dump'));
  const result = await ended(p, 240000);
  await context.close();
  assert.equal(result.code, 0);
  assert.ok(result.dump, 'the page printed no state dump');
  if (result.dump !== expected) {
    const a = result.dump.split('\n'), b = expected.split('\n');
    const i = a.findIndex((line, k) => line !== b[k]);
    assert.fail(`the dumps differ first at line ${i + 1}: browser ${a[i]} / desktop ${b[i]}`);
  }
});

// The level's first moments, once the load screen has gone: the same simulated time on both.
const FRAME_AT = 3;
// A pixel ratio that makes the letterboxed frame 1080 pixels wide, the size of the
// desktop's offscreen frame: 390 x 2.7705 = 1080.5 gives 1080 columns, and the canvas's
// 2338 rows hold the frame's 1920.
const FRAME_SCALE = 2.7705;
// The two renderers differ (WebGL 2 through ANGLE on SwiftShader, GLES on Mesa's llvmpipe):
// rounding moves most pixels by a level or none, and triangle edges rasterise a pixel apart.
// Measured: mean 0.065, 0.06% of pixels off by more than 16 levels. A picture one pixel to
// the side gives 0.68 and 1.1%, the frame 0.1 s later 0.47 and 0.9% (docs/web.md).
const TOLERANCE = { meanDifference: 0.25, threshold: 16, farShare: 0.0025 };

test('the first frames show the level as the desktop draws it, and the run warns of nothing', async (t) => {
  const want = desktopRun(t, ['--seconds', String(FRAME_AT)], { '--screenshot': 'frame.png' });
  if (!want) return;
  const context = await browser.createBrowserContext();
  const p = await phonePage(context);
  await p.goto(page(`?headless&seconds=${FRAME_AT}&screenshot&scale=${FRAME_SCALE}`));
  const result = await ended(p, 60000);
  const firstFrame = await p.evaluate(() => Module.forgelandFirstFrameAt);
  await context.close();
  assert.equal(result.code, 0);
  assert.ok(firstFrame > 0, 'the page never drew a frame');
  assert.deepEqual(troubles(p), []);
  const desk = decodePng(want['--screenshot']), web = decodePng(Buffer.from(result.screenshot, 'base64'));
  assert.deepEqual([web.width, web.height], [desk.width, desk.height], 'the frames differ in size');
  const diff = comparePictures(web, desk, TOLERANCE.threshold);
  t.diagnostic(`mean difference ${diff.meanDifference.toFixed(3)}, ${(diff.farShare * 100).toFixed(3)}% of pixels ` +
               `off by more than ${TOLERANCE.threshold}`);
  assert.ok(diff.meanDifference <= TOLERANCE.meanDifference && diff.farShare <= TOLERANCE.farShare,
            `the browser's frame is not the desktop's: ${JSON.stringify(diff)}`);
});

// The player as the state dump has it at the end of a run.
function player(dump) {
  for (const scene of JSON.parse(dump).scenes)
    for (const o of scene.objects) if (o.path === 'Player') return { active: o.activeInHierarchy, at: o.components[0].fields.localPosition };
  assert.fail('no Player in the state dump');
}

test('a touch drag on the lower half walks the character that way; a second finger changes nothing', async (t) => {
  // Two runs side by side, each with storage of its own: one left alone, one dragged, both
  // from the moment the intro has handed the character over (about 5 s of game time in)
  // to a second after the fingers lift, when the quit dialog ends them.
  const HANDED_OVER = 6.5;
  async function run(drag) {
    const context = await browser.createBrowserContext();
    try {
      const p = await phonePage(context);
      await p.goto(page('?nosw&dump'));
      await p.waitForFunction((s) => Module.forgelandGameTime >= s, { polling: 50, timeout: 60000 }, HANDED_OVER);
      let held = 0;
      if (drag) {
        const cdp = await p.createCDPSession();
        const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
        const first = (y) => ({ x: 195, y, id: 1 });
        const start = Date.now();
        // Up the screen by 100 of its pixels (277 of the game's, past a full push): forward.
        await touch('touchStart', [first(650)]);
        for (let y = 630; y >= 550; y -= 20) await touch('touchMove', [first(y)]);
        await sleep(400);
        // A second finger lands on the stick area and drags down and to the right: were it
        // the stick, or its base, the character would turn towards +x and back.
        await touch('touchStart', [first(550), { x: 300, y: 700, id: 2 }]);
        for (let k = 1; k <= 10; k++) {
          await touch('touchMove', [first(550), { x: 300 + 8 * k, y: 700 + 10 * k, id: 2 }]);
          await sleep(40);
        }
        await sleep(400);
        await touch('touchEnd', []);
        held = (Date.now() - start) / 1000;
      }
      await sleep(1000);
      await quit(p);
      const result = await ended(p, 20000);
      assert.equal(result.code, 0);
      assert.deepEqual(troubles(p), []);
      return { ...player(result.dump), held };
    } finally {
      await context.close();
    }
  }
  const [still, dragged] = await Promise.all([run(false), run(true)]);
  assert.ok(still.active && dragged.active, 'the intro still had the character');
  const dx = dragged.at[0] - still.at[0], dz = dragged.at[2] - still.at[2];
  t.diagnostic(`moved ${dx.toFixed(2)} along x, ${dz.toFixed(2)} along z, fingers down ${dragged.held.toFixed(2)} s`);
  // The camera looks along +z, so up the screen is +z; 6 units a second while held, and no
  // more once the fingers are up (half a second of slack for the page's frames).
  assert.ok(dz > 2, `the character did not walk forward: moved ${dx.toFixed(2)}, ${dz.toFixed(2)}`);
  assert.ok(Math.abs(dx) < 0.05 * dz, `the second finger steered: moved ${dx.toFixed(2)}, ${dz.toFixed(2)}`);
  assert.ok(dz < 6 * (dragged.held + 0.5), `the character walked on after the fingers lifted: ${dz.toFixed(2)} ` +
            `in ${dragged.held.toFixed(2)} s held`);
});

test('progress survives a reload', async () => {
  const context = await browser.createBrowserContext();
  const p = await phonePage(context);
  await p.goto(page('?seconds=3'));
  await ended(p, 60000);
  // A new game counts itself in the player document, which the next start reads back.
  await p.reload();
  await p.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  await sleep(1000);
  const loaded = p.lines.map((l) => l.text).join('\n');
  await context.close();
  assert.match(loaded, /"gameCount": 1/, 'the reloaded page did not read the saved game count');
});

test('after the first visit the game starts offline, icons and all', async () => {
  const context = await browser.createBrowserContext();
  const p = await phonePage(context);
  await p.goto(page('?seconds=2'));
  await ended(p, 60000);
  // The first visit's worker has cached every file of the game once it is active.
  await p.evaluate(async () => { await navigator.serviceWorker.ready; });
  await p.setOfflineMode(true);
  p.lines.length = 0;
  await p.reload();
  const result = await ended(p, 60000);
  // What the home screen needs: the manifest and each of its icons, at the size it says.
  const icons = await p.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(manifest.icons.map(async (icon) => {
      const response = await fetch(icon.src);
      const bytes = response.ok ? [...new Uint8Array(await response.arrayBuffer())] : [];
      return { ...icon, status: response.status, bytes };
    }));
  });
  await p.setOfflineMode(false);
  await context.close();
  assert.equal(result.code, 0);
  assert.deepEqual(icons.map((i) => i.purpose).sort(), ['any', 'any', 'maskable']);
  for (const icon of icons) {
    assert.equal(icon.status, 200, `${icon.src} is not there offline`);
    const png = decodePng(Buffer.from(icon.bytes));
    assert.equal(`${png.width}x${png.height}`, icon.sizes, `${icon.src} is not the size the manifest says`);
  }
});

test('frames over budget draw below native, and the canvas keeps out of the safe area', async () => {
  // A notched phone's insets, and frames that take 40 ms whatever the renderer does (the
  // page busy in each animation frame, as a slow phone's would be; a slowed CPU alone may
  // or may not push SwiftShader's frames past the budget): the page must lower its pixel
  // ratio from 3 within a few seconds of play.
  const INSETS = { top: 47, bottom: 34, left: 0, right: 0 };
  const context = await browser.createBrowserContext();
  const p = await phonePage(context);
  const cdp = await p.createCDPSession();
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
  await p.evaluateOnNewDocument(() => {
    const busy = () => {
      for (const end = performance.now() + 40; performance.now() < end;);
      requestAnimationFrame(busy);
    };
    requestAnimationFrame(busy);
  });
  await p.goto(page('?nosw&seconds=30'));
  await p.waitForFunction(() => window.Module && Module.calledRun, { polling: 50, timeout: 60000 });
  const startRatio = await p.evaluate(() => devicePixelRatio);
  await p.waitForFunction(() => devicePixelRatio < 3, { polling: 100, timeout: 20000 });
  await sleep(300);  // the resize reaches the program at its next event poll
  const seen = await p.evaluate(() => {
    const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
    return { ratio: devicePixelRatio, top: box.top, bottom: box.bottom, left: box.left, right: box.right,
             width: c.width, height: c.height };
  });
  await context.close();
  const height = PHONE.height - INSETS.top - INSETS.bottom;
  assert.equal(startRatio, 3);
  assert.deepEqual([seen.top, seen.bottom, seen.left, seen.right], [INSETS.top, PHONE.height - INSETS.bottom, 0, PHONE.width]);
  assert.ok(p.lines.some((l) => l.text === `Window: ${PHONE.width}x${height}, windowed`), 'the game did not take the safe area');
  assert.ok(p.lines.some((l) => /^forgeland: drawing at pixel ratio 2 \(median frame/.test(l.text)));
  // The canvas's pixels follow the lower ratio (the picture drawn at it, the page scaling it up).
  assert.deepEqual([seen.width, seen.height], [Math.floor(PHONE.width * seen.ratio), Math.floor(height * seen.ratio)]);
});

test('on a phone the game fills the page: no black bars above, below or beside it', async () => {
  const context = await browser.createBrowserContext();
  const p = await phonePage(context);
  await p.goto(page('?nosw&scale=3'));
  // The level in view, the load screen gone.
  await p.waitForFunction(() => Module.forgelandGameTime >= 4, { polling: 50, timeout: 60000 });
  const shot = decodePng(Buffer.from(await p.screenshot({ type: 'png' })));
  await context.close();
  assert.deepEqual([shot.width, shot.height], [PHONE.width * 3, PHONE.height * 3]);
  // The share of black pixels along each edge of the page: a bar makes it all of them.
  const black = (x, y) => {
    const i = (y * shot.width + x) * 4;
    return shot.rgba[i] < 8 && shot.rgba[i + 1] < 8 && shot.rgba[i + 2] < 8;
  };
  const share = (points) => points.filter(([x, y]) => black(x, y)).length / points.length;
  const row = (y) => Array.from({ length: shot.width }, (_, x) => [x, y]);
  const column = (x) => Array.from({ length: shot.height }, (_, y) => [x, y]);
  for (const [edge, points] of [['top', row(0)], ['bottom', row(shot.height - 1)],
                                ['left', column(0)], ['right', column(shot.width - 1)]])
    assert.ok(share(points) < 0.05, `the ${edge} edge is ${(share(points) * 100).toFixed(0)}% black: a bar`);
});

test('two presses of Escape ask whether to quit; the mouse answers, Stay plays on and Quit ends the run', async () => {
  const context = await browser.createBrowserContext();
  const p = await phonePage(context);
  await p.goto(page('?nosw'));
  await p.waitForFunction(() => window.Module && Module.calledRun, { polling: 50, timeout: 60000 });
  // The dialog's buttons: its 1080 x 1920 layout sits in the middle of the game's frame,
  // which has the page's shape and fills it.
  const scale = PHONE.width / 1080, frameHeight = Math.round(1080 * PHONE.height / PHONE.width);
  const up = (frameHeight - 1920) / 2;
  const at = (x, y) => [x * scale, (frameHeight - y - up) * scale];
  const STAY = at(340, 895), QUIT = at(740, 895);
  await askToQuit(p, 1);
  await p.mouse.click(...STAY);
  await logged(p, 'ExitCallback onExit ...exitapp False');
  await sleep(1200);  // past the back key's one-second window
  await askToQuit(p, 2);
  await p.mouse.click(...QUIT);
  const result = await ended(p, 10000);
  await context.close();
  assert.equal(result.code, 0);
  assert.ok(p.lines.some((l) => l.text === 'ExitCallback onExit ...exitapp True'));
  assert.deepEqual(troubles(p), []);
});
