// The browser build's figures for bench/README.md, with the desktop's beside them, in one
// sitting: download size, page load to first frame, frame times over a minute of autoplay
// and the game logic's share, each also with Chromium's CPU slowed four times (DevTools'
// CPU throttling, the usual stand-in for a mid-range phone).
//
//   node bench/web_bench.mjs [--seconds S] [--loads N]     (S = 60, N = 5 unless given)
//
// Needs build/web (scripts/web.sh), build/release/forgeland and the browser tests' packages
// (tests/web, installed by scripts/web.sh). Prints the rows as a markdown table.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, phonePage, serveBuild, ended } from '../tests/web/browser.mjs';

const root = resolve(import.meta.dirname, '..');
const web = join(root, 'build/web');
const desktop = join(root, 'build/release/forgeland');
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const SECONDS = option('--seconds', 60);
const LOADS = option('--loads', 5);
const SLOWDOWNS = [1, 4];

const gz = (bytes) => gzipSync(bytes, { level: 9 }).length;
const mb = (n) => (n / 1e6).toFixed(2);
const ms = (n) => (n === undefined || Number.isNaN(n) ? '—' : n.toFixed(n < 10 ? 2 : 1));
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const spread = (xs) => `${ms(median(xs))} (${ms(Math.min(...xs))}..${ms(Math.max(...xs))})`;
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(p * xs.length))];
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;

// "timings: logic per frame: mean 0.68 ms, p99 11.11 ms, max 22.00 ms over 102 frames"
function costs(lines, what) {
  for (const line of lines) {
    const m = new RegExp(`^timings: ${what} per frame: mean ([\\d.]+) ms, p99 ([\\d.]+) ms, max ([\\d.]+) ms over (\\d+) frames`).exec(line);
    if (m) return { mean: Number(m[1]), p99: Number(m[2]), max: Number(m[3]), frames: Number(m[4]) };
  }
  throw new Error(`no "${what} per frame" line in:\n${lines.join('\n')}`);
}

function runDesktop(args, env = {}) {
  const data = mkdtempSync(join(tmpdir(), 'forgeland-bench-'));
  try {
    const out = execFileSync(desktop, [...args, '--timings', '--data-dir', data], {
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', LIBGL_ALWAYS_SOFTWARE: '1', ...env },
      encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 64 << 20,
    });
    return out.split('\n').filter((l) => l.startsWith('timings: '));
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesUnder(join(dir, e.name)) : [join(dir, e.name)]);
}

// --- download size
const size = {};
for (const f of ['forgeland.wasm', 'forgeland.data', 'forgeland.js']) {
  const bytes = readFileSync(join(web, f));
  size[f] = { raw: bytes.length, gz: gz(bytes) };
}
const desktopBinary = readFileSync(desktop);
const desktopAssets = filesUnder(join(root, 'assets')).reduce((sum, f) => sum + gz(readFileSync(f)), 0);

const served = await serveBuild(root);
const page = (query) => served.url + 'build/web/index.html' + query;

// A page in a fresh context (no cache, no offline copy), the CPU slowed `slow` times.
async function freshPage(browser, slow, setup) {
  const context = await browser.createBrowserContext();
  const p = await phonePage(context);
  if (slow > 1) await p.emulateCPUThrottling(slow);
  if (setup) await p.evaluateOnNewDocument(setup);
  return { p, close: () => context.close() };
}

// Animation frames from the game's start to its end, as the page saw them.
function recordFrames() {
  window.benchFrames = [];
  let last = 0;
  const tick = (t) => {
    if (window.Module && Module.calledRun && window.forgelandResult === undefined) {
      if (last) window.benchFrames.push(t - last);
      last = t;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

const browser = await launch();
const rows = [];
try {
  // --- page load to first frame, cold: nothing cached
  const firstFrame = {};
  for (const slow of SLOWDOWNS) {
    firstFrame[slow] = [];
    for (let i = 0; i < LOADS; i++) {
      const { p, close } = await freshPage(browser, slow);
      await p.goto(page('?nosw&seconds=1'));
      await p.waitForFunction(() => Module.forgelandFirstFrameAt > 0, { polling: 20, timeout: 60000 });
      firstFrame[slow].push(await p.evaluate(() => Module.forgelandFirstFrameAt));
      await close();
    }
  }
  const desktopFirst = [];
  for (let i = 0; i < LOADS; i++) {
    const line = runDesktop(['--seconds', '0.1']).find((l) => l.startsWith('timings: exec to first frame'));
    desktopFirst.push(Number(/([\d.]+) ms/.exec(line)[1]));
  }

  // --- a minute of autoplay: on the page's own clock (frames as a player gets them), and on
  // the simulated clock (the desktop's frames exactly, 1/60 s each: the logic's cost alone)
  const frames = {};
  for (const slow of SLOWDOWNS) {
    const { p, close } = await freshPage(browser, slow, recordFrames);
    await p.goto(page(`?nosw&autoplay&realtime&timings&seconds=${SECONDS}`));
    await ended(p, (SECONDS + 120) * 1000);
    const intervals = await p.evaluate(() => window.benchFrames);
    const ratio = await p.evaluate(() => devicePixelRatio);
    const lines = p.lines.map((l) => l.text);
    await close();
    // The simulated run is short and the shared machine's load shows in its tail: three
    // runs, the one with the median p99.
    const sims = [];
    for (let i = 0; i < 3; i++) {
      const sim = await freshPage(browser, slow);
      await sim.p.goto(page(`?nosw&autoplay&timings&seconds=${SECONDS}`));
      await ended(sim.p, (SECONDS * 20 + 120) * 1000);
      sims.push(costs(sim.p.lines.map((l) => l.text), 'logic'));
      await sim.close();
    }
    sims.sort((a, b) => a.p99 - b.p99);
    frames[slow] = { intervals, ratio, logic: costs(lines, 'logic'), render: costs(lines, 'render'),
                     simLogic: sims[1], simP99s: sims.map((c) => c.p99) };
  }
  // The desktop at the page's size at ratio 1, drawing as fast as it can (no vsync offscreen).
  const desktopLines = runDesktop(['--autoplay', '--seconds', String(SECONDS), '--window', '390x844']);
  const desktopLogic = costs(desktopLines, 'logic'), desktopRender = costs(desktopLines, 'render');
  const desktopSim = costs(runDesktop(['--headless', '--autoplay', '--seconds', String(SECONDS)]), 'logic');

  // --- the table
  const wasmData = size['forgeland.wasm'].gz + size['forgeland.data'].gz;
  rows.push(['download: .wasm + .data, gzipped (MB)', '<= 4',
             `${mb(wasmData)} (.wasm ${mb(size['forgeland.wasm'].gz)}, .data ${mb(size['forgeland.data'].gz)}; .js ${mb(size['forgeland.js'].gz)})`,
             `—`, `program ${mb(gz(desktopBinary))}, assets ${mb(desktopAssets)}`]);
  rows.push(['page load to first frame, cold (ms)', '<= 2000', spread(firstFrame[1]), spread(firstFrame[4]),
             `${spread(desktopFirst)} (exec to first frame)`]);
  for (const slow of SLOWDOWNS) frames[slow].mean = mean(frames[slow].intervals);
  const cell = (slow, f) => f(frames[slow]);
  const desktopFrame = (SECONDS * 1000) / desktopLogic.frames;
  rows.push([`frame time over ${SECONDS} s of autoplay: mean (ms)`, '', cell(1, (f) => ms(f.mean)), cell(4, (f) => ms(f.mean)),
             `${ms(desktopFrame)} (as fast as it draws)`]);
  rows.push([`frame time over ${SECONDS} s of autoplay: p99 (ms)`, '', cell(1, (f) => ms(percentile(f.intervals, 0.99))),
             cell(4, (f) => ms(percentile(f.intervals, 0.99))), '—']);
  rows.push(['pixel ratio drawn at the end', '', cell(1, (f) => String(f.ratio)), cell(4, (f) => String(f.ratio)), '1']);
  rows.push(['game logic per frame, those frames: mean / p99 (ms)', '',
             cell(1, (f) => `${ms(f.logic.mean)} / ${ms(f.logic.p99)}`), cell(4, (f) => `${ms(f.logic.mean)} / ${ms(f.logic.p99)}`),
             `${ms(desktopLogic.mean)} / ${ms(desktopLogic.p99)}`]);
  rows.push(["game logic's share of the frame", '', cell(1, (f) => `${((100 * f.logic.mean) / f.mean).toFixed(1)}%`),
             cell(4, (f) => `${((100 * f.logic.mean) / f.mean).toFixed(1)}%`), `${((100 * desktopLogic.mean) / desktopFrame).toFixed(1)}%`]);
  rows.push(['rendering per frame, the program\'s side: mean / p99 (ms)', 'reported',
             cell(1, (f) => `${ms(f.render.mean)} / ${ms(f.render.p99)}`), cell(4, (f) => `${ms(f.render.mean)} / ${ms(f.render.p99)}`),
             `${ms(desktopRender.mean)} / ${ms(desktopRender.p99)}`]);
  rows.push(['game logic per 1/60 s frame, simulated clock: mean / p99 (ms)', 'p99 < 4 at CPU x4',
             cell(1, (f) => `${ms(f.simLogic.mean)} / ${ms(f.simLogic.p99)} (p99s ${f.simP99s.map(ms).join(', ')})`),
             cell(4, (f) => `${ms(f.simLogic.mean)} / ${ms(f.simLogic.p99)} (p99s ${f.simP99s.map(ms).join(', ')})`),
             `${ms(desktopSim.mean)} / ${ms(desktopSim.p99)}`]);
} finally {
  await browser.close();
  served.server.close();
}

console.log(`| measure | goal | browser | browser, CPU x4 | desktop |`);
console.log(`|---|---|---|---|---|`);
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
