// The page's half of the browser build that runs inside the program's module, where FS and
// IDBFS are: the saved data folder, a fetched replay, the end of a run. index.html sets
// Module.arguments (from the page's query) and the forgeland* inputs before the program loads.

// The data folder lives in IndexedDB. It is read into memory before main runs, and written
// back after each save of the store (forgelandSaves.sync, called from the program).
Module.preRun = [].concat(Module.preRun || [], function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('forgeland-saves');
  FS.syncfs(true, function (err) {
    // No IndexedDB (some private modes): the game starts empty, and its first save says so.
    if (err) Module.printErr('forgeland: the saved progress could not be read from the browser: ' + (err.message || err));
    removeRunDependency('forgeland-saves');
  });
  if (typeof Module.forgelandReplay === 'string') FS.writeFile('/replay.json', Module.forgelandReplay);
});

Module.forgelandSaves = {
  inFlight: false,
  pending: false,
  failed: false,
  synced: 0,
  // One copy to IndexedDB at a time; a save during one is copied right after it.
  sync: function () {
    const saves = Module.forgelandSaves;
    if (saves.inFlight) {
      saves.pending = true;
      return;
    }
    saves.inFlight = true;
    FS.syncfs(false, function (err) {
      saves.inFlight = false;
      if (err) {
        if (!saves.failed) Module.printErr('forgeland: progress could not be stored in the browser: ' + (err.message || err));
        saves.failed = true;
      } else {
        if (saves.failed) Module.print('forgeland: storing progress in the browser works again');
        saves.failed = false;
      }
      saves.synced++;
      if (saves.pending) {
        saves.pending = false;
        saves.sync();
      }
    });
  },
  failing: function () { return Module.forgelandSaves.failed; },
  idle: function () { return !Module.forgelandSaves.inFlight && !Module.forgelandSaves.pending; },
};

// The run is over (the program has flushed its store): the state dump goes to the console
// with ?dump, the last frame is kept with ?screenshot, and the page learns the exit code
// once the saves have reached IndexedDB.
Module.forgelandEnded = function (code) {
  const result = { code: code };
  if (Module.forgelandDumpPath) {
    try {
      result.dump = FS.readFile(Module.forgelandDumpPath, { encoding: 'utf8' });
      console.log(result.dump);
    } catch (e) {
      Module.printErr('forgeland: no state dump was written: ' + e);
    }
  }
  // The last frame as the program read it back (?screenshot): a PNG, in base64.
  if (Module.forgelandScreenshotPath) {
    try {
      const png = FS.readFile(Module.forgelandScreenshotPath);
      let text = '';
      for (let i = 0; i < png.length; i += 0x8000) text += String.fromCharCode.apply(null, png.subarray(i, i + 0x8000));
      result.screenshot = btoa(text);
    } catch (e) {
      Module.printErr('forgeland: no screenshot was written: ' + e);
    }
  }
  (function finish() {
    if (!Module.forgelandSaves.idle()) return setTimeout(finish, 10);
    Module.forgelandResult = result;
    if (Module.onForgelandEnded) Module.onForgelandEnded(result);
  })();
};

// SDL's browser audio asks the compiler's runtime to start sound on the first touch or key
// (browsers allow no sound before one); Emscripten 3.1.6's runtime predates that helper.
if (typeof autoResumeAudioContext === 'undefined') {
  var autoResumeAudioContext = function (ctx) {
    const resume = function () {
      if (ctx.state === 'suspended') ctx.resume();
      if (ctx.state !== 'suspended') {
        for (const type of ['keydown', 'mousedown', 'touchstart', 'touchend'])
          document.removeEventListener(type, resume, true);
      }
    };
    for (const type of ['keydown', 'mousedown', 'touchstart', 'touchend']) document.addEventListener(type, resume, true);
  };
}

// SDL's audio calls its mixing callback through dynCall, which this runtime leaves out.
var dynCall = function (sig, ptr, args) { return wasmTable.get(ptr).apply(null, args || []); };
