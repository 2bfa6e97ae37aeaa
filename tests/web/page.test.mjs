// The page script's rules, without a browser: the query as a command line, and when the
// render scale steps down.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import vm from 'node:vm';

const source = readFileSync(resolve(import.meta.dirname, '../../platform/web/forgeland-page.js'), 'utf8');
const sandbox = { window: {} };
vm.runInNewContext(source, sandbox);
const { commandLine, nextPixelRatio } = sandbox.window.forgelandPage;

test('the query becomes the command line; a replay or the bot runs on the simulated clock', () => {
  const cases = [
    ['', ['--data-dir', '/data']],
    ['?seconds=3&timings', ['--data-dir', '/data', '--seconds', '3', '--timings']],
    ['?autoplay&seed=4', ['--data-dir', '/data', '--autoplay', '--seed', '4', '--headless']],
    ['?autoplay&realtime&seconds=60', ['--data-dir', '/data', '--autoplay', '--seconds', '60']],
    ['?replay=/r.json&dump', ['--data-dir', '/data', '--headless', '--replay', '/replay.json', '--dump-state', '/state.json']],
    ['?headless&screenshot&scale=2', ['--data-dir', '/data', '--headless', '--screenshot', '/screenshot.png']],
  ];
  for (const [query, args] of cases) assert.deepEqual([...commandLine(new URLSearchParams(query)).args], args, query);
  assert.deepEqual([...commandLine(new URLSearchParams('?fast&seconds=1&nosw')).unknown], ['fast']);
});

test('the pixel ratio steps down one step when the median frame is over budget, and only then', () => {
  const frames = (ms, count = 60) => Array(count).fill(ms);
  const cases = [
    ['within budget', frames(16.7), 3, 3],
    ['over budget', frames(40), 3, 2],
    ['from an odd native ratio', frames(40), 2.625, 2],
    ['the next step', frames(40), 2, 1.5],
    ['already at the lowest', frames(40), 1, 1],
    // A level's load or a return from the background: a few long frames among quick ones.
    ['a few long frames', [...frames(16.7, 50), 400, 900, 250], 3, 3],
    ['most frames long', [...frames(16.7, 20), ...frames(30, 40)], 3, 2],
    ['too few frames to judge', frames(500, 5), 3, 3],
  ];
  for (const [name, intervals, current, expected] of cases) assert.equal(nextPixelRatio(intervals, current), expected, name);
});
