// The page around the program: the query as a command line, a fetched replay, the back
// gesture, the render scale, the service worker.
(function () {
  // The desktop's options that make sense in a browser, as query parameters: ?autoplay,
  // ?seconds=N, ?replay=URL, ?dump, ?timings, and a few more. The rest (files, windows, the
  // JVM bridge) have no meaning here.
  const FLAGS = { autoplay: false, headless: false, timings: false };
  const VALUES = { seconds: true, levels: true, fps: true, profile: true, seed: true, 'ad-close-after': true };
  // The page's own: ?replay=URL, ?dump, ?screenshot, ?scale=N, ?realtime, ?nosw (no offline copy).
  const PAGE_ONLY = ['replay', 'dump', 'screenshot', 'scale', 'realtime', 'nosw'];

  function commandLine(query) {
    const args = ['--data-dir', '/data'];
    const unknown = [];
    for (const [key, value] of query) {
      if (key in FLAGS) args.push('--' + key);
      else if (key in VALUES) args.push('--' + key, value);
      else if (!PAGE_ONLY.includes(key)) unknown.push(key);
    }
    // A replay or the bot gives the desktop's results only on its simulated clock; ?realtime
    // keeps the browser's own clock, one frame per animation frame (to measure frames).
    const simulated = (query.has('replay') || query.has('autoplay')) && !query.has('realtime');
    if (simulated && !args.includes('--headless')) args.push('--headless');
    if (query.has('replay')) args.push('--replay', '/replay.json');
    if (query.has('dump')) args.push('--dump-state', '/state.json');
    if (query.has('screenshot')) args.push('--screenshot', '/screenshot.png');
    return { args: args, unknown: unknown };
  }

  function status(text) {
    const el = document.getElementById('status');
    el.textContent = text || '';
    el.style.display = text ? 'flex' : 'none';
  }

  // Render below native when frames run long: the device pixel ratio the program reads is
  // capped, and lowered a step after two seconds whose median frame was over budget
  // (?scale=N fixes it). The median, so that one long frame (a level's load, a return from
  // the background) costs no sharpness; counted from the game's first frame, so neither
  // does the start-up (compiling, loading the scene). It never steps back up: a phone that
  // could not keep the budget once would only flicker between two ratios.
  const SCALE_STEPS = [3, 2, 1.5, 1];
  const FRAME_BUDGET_MS = 24;  // about 40 frames a second
  const SCALE_WINDOW_MS = 2000;
  const SCALE_WINDOW_FRAMES = 10;  // fewer frames than this say too little to act on

  // The pixel ratio to draw at after a window of frame intervals (ms), drawing at `current`.
  function nextPixelRatio(intervals, current) {
    if (intervals.length < SCALE_WINDOW_FRAMES) return current;
    const sorted = intervals.slice().sort((a, b) => a - b);
    if (sorted[sorted.length >> 1] <= FRAME_BUDGET_MS) return current;
    const lower = SCALE_STEPS.find((s) => s < current);
    return lower === undefined ? current : lower;
  }

  function renderScale(query) {
    const native = window.devicePixelRatio || 1;
    const fixed = parseFloat(query.get('scale'));
    let cap = fixed > 0 ? fixed : Math.min(native, SCALE_STEPS[0]);
    Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: () => Math.min(native, cap) });
    if (fixed > 0) return;
    let intervals = [], windowStart = 0, last = 0;
    function frame(t) {
      requestAnimationFrame(frame);
      if (!(window.Module && Module.calledRun) || document.hidden) {
        last = windowStart = 0;
        intervals = [];
        return;
      }
      if (last) intervals.push(t - last);
      last = t;
      if (!windowStart) windowStart = t;
      if (t - windowStart < SCALE_WINDOW_MS) return;
      const current = Math.min(native, cap), next = nextPixelRatio(intervals, current);
      const median = intervals.slice().sort((a, b) => a - b)[intervals.length >> 1];
      intervals = [];
      windowStart = t;
      if (next === current) return;
      cap = next;
      window.dispatchEvent(new Event('resize'));
      console.log('forgeland: drawing at pixel ratio ' + cap + ' (median frame ' + median.toFixed(1) + ' ms)');
    }
    requestAnimationFrame(frame);
  }

  // The browser's back gesture is the back key: a history entry to go back from, put back
  // after each press.
  function backGesture() {
    history.pushState({ forgeland: true }, '');
    window.addEventListener('popstate', function () {
      if (window.Module && Module._forgeland_back) Module._forgeland_back();
      history.pushState({ forgeland: true }, '');
    });
  }

  async function start() {
    const query = new URLSearchParams(location.search);
    const { args, unknown } = commandLine(query);
    if (unknown.length) console.warn('forgeland: ignoring unknown query parameters: ' + unknown.join(', '));
    const canvas = document.getElementById('canvas');
    window.Module = {
      arguments: args,
      canvas: canvas,
      forgelandDumpPath: query.has('dump') ? '/state.json' : null,
      forgelandScreenshotPath: query.has('screenshot') ? '/screenshot.png' : null,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      setStatus: (text) => status(text ? 'Loading…' : ''),
      onRuntimeInitialized: () => status(''),
      onForgelandEnded: (result) => {
        window.forgelandResult = result;
        if (result.code !== 0) return status('The game stopped (exit code ' + result.code + '); see the console.');
        // A page cannot close itself: after Quit (or the end of a timed run) it says goodbye,
        // and a tap starts the game again.
        status('Come back soon!\nTap to play again.');
        document.addEventListener('pointerup', () => location.reload(), { once: true });
      },
      onAbort: (what) => status('The game stopped: ' + what),
    };
    if (query.has('replay')) {
      try {
        const response = await fetch(query.get('replay'));
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        Module.forgelandReplay = await response.text();
      } catch (e) {
        status('The replay ' + query.get('replay') + ' could not be fetched: ' + e.message);
        return;
      }
    }
    renderScale(query);
    backGesture();
    canvas.focus();
    if ('serviceWorker' in navigator && !query.has('nosw'))
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('forgeland: no offline copy: ' + e));
    const script = document.createElement('script');
    script.src = 'forgeland.js';
    document.body.appendChild(script);
  }

  window.forgelandPage = { start: start, commandLine: commandLine, nextPixelRatio: nextPixelRatio };
})();
