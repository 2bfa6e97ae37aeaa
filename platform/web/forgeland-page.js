// The page around the program: the query as a command line, a fetched replay, the back
// gesture, the render scale, the service worker.
(function () {
  // The desktop's options that make sense in a browser, as query parameters: ?autoplay,
  // ?seconds=N, ?replay=URL, ?dump, ?timings, and a few more. The rest (files, windows, the
  // JVM bridge) have no meaning here.
  const FLAGS = { autoplay: false, headless: false, timings: false };
  const VALUES = { seconds: true, levels: true, fps: true, profile: true, seed: true, 'ad-close-after': true };

  function commandLine(query) {
    const args = ['--data-dir', '/data'];
    const unknown = [];
    for (const [key, value] of query) {
      if (key in FLAGS) args.push('--' + key);
      else if (key in VALUES) args.push('--' + key, value);
      else if (key !== 'replay' && key !== 'dump' && key !== 'scale') unknown.push(key);
    }
    // A replay or the bot gives the desktop's results only on its simulated clock.
    if ((query.has('replay') || query.has('autoplay')) && !args.includes('--headless')) args.push('--headless');
    if (query.has('replay')) args.push('--replay', '/replay.json');
    if (query.has('dump')) args.push('--dump-state', '/state.json');
    return { args: args, unknown: unknown };
  }

  function status(text) {
    const el = document.getElementById('status');
    el.textContent = text || '';
    el.style.display = text ? 'flex' : 'none';
  }

  // Render below native when frames run long: the device pixel ratio the program reads is
  // capped, and lowered a step while the mean frame stays over budget (?scale=N fixes it).
  function renderScale(query) {
    const native = window.devicePixelRatio || 1;
    const fixed = parseFloat(query.get('scale'));
    let cap = fixed > 0 ? fixed : Math.min(native, 3);
    Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: () => Math.min(native, cap) });
    if (fixed > 0) return;
    const steps = [3, 2, 1.5, 1];
    let last = 0, sum = 0, count = 0;
    function frame(t) {
      if (last) { sum += t - last; count++; }
      last = t;
      if (count === 120) {
        const mean = sum / count;
        sum = 0; count = 0;
        const next = steps.find((s) => s < Math.min(native, cap));
        if (mean > 24 && next && !document.hidden) {
          cap = next;
          window.dispatchEvent(new Event('resize'));
          console.log('forgeland: drawing at pixel ratio ' + cap + ' (mean frame ' + mean.toFixed(1) + ' ms)');
        }
      }
      requestAnimationFrame(frame);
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
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      setStatus: (text) => status(text ? 'Loading…' : ''),
      onRuntimeInitialized: () => status(''),
      onForgelandEnded: (result) => {
        window.forgelandResult = result;
        if (result.code !== 0) status('The game stopped (exit code ' + result.code + '); see the console.');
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

  window.forgelandPage = { start: start, commandLine: commandLine };
})();
