// A stand-in of the ad and exit bridge library for the browser, answering the program's
// Java layer (engine/java/web's WebBackend). It plays the desktop stand-in's part step by
// step (game/platform_bridge/DesktopBridgeBackend): the same methods, checks, delays and
// callback order, on the engine's real time handed to update() at the start of each frame,
// so a run prints the same bridge lines at the same frames as on the desktop.
(function () {
  const ACTIVITY_HOLDER = 'com.forgeland.app.GameActivity';
  const CURRENT_ACTIVITY = 'currentActivity';
  const AD_MANAGER = 'com.forgeland.bridge.BridgeAdManager';
  const EXIT_MANAGER = 'com.forgeland.bridge.BridgeExitManager';
  const APP_UTILS = 'com.forgeland.bridge.common.AppUtils';
  const AD_CALLBACK = 'com.forgeland.bridge.ad.BridgeAdCallback';
  const EXIT_LISTENER = 'com.forgeland.bridge.ad.BridgeExitListener';
  const ACTIVITY_ID = 1;
  // Real time summed from frame lengths lands a hair below whole values.
  const SLACK = 1e-9;
  const reached = (now, due) => now + SLACK >= due;

  let settings = {
    loadDelay: 0.5, adCloseAfter: 5.0, exitDelay: 1.0, exitResult: false, exitWaitsForAnswer: false,
    packageName: '', privacyUrl: '', shareInfo: '', scoreUrl: '',
  };
  let now = null;       // the last update's time; null before the first
  let ads = [];         // flows in request order
  let exits = [];

  function callProgram(proxy, method, args) {
    if (!proxy) return;
    const m = stringToNew(method), a = stringToNew(JSON.stringify(args || []));
    Module._forgeland_bridge_deliver(proxy.proxy, m, a);
    Module._free(m);
    Module._free(a);
  }
  function release(proxy) { if (proxy) Module._forgeland_bridge_release(proxy.proxy); }
  function stringToNew(s) {
    const size = lengthBytesUTF8(s) + 1, p = Module._malloc(size);
    stringToUTF8(s, p, size);
    return p;
  }

  const describe = (v) => {
    if (v === null || v === undefined) return 'null';
    if (typeof v === 'boolean') return v ? 'true' : 'false';
    if (typeof v === 'number') return String(v);
    if (typeof v === 'string') return '"' + v + '"';
    if ('proxy' in v) return 'proxy ' + v.interface;
    return v.class;
  };
  const paramText = { activity: 'activity', String: 'String', int: 'int', ad: AD_CALLBACK, exit: EXIT_LISTENER };
  // Java's null fits every reference parameter; a proxy must implement the parameter's interface.
  function fits(param, arg) {
    if (arg === null) return param !== 'int';
    switch (param) {
      case 'activity': return typeof arg === 'object' && 'object' in arg;
      case 'String': return typeof arg === 'string';
      case 'int': return Number.isInteger(arg);
      case 'ad': return typeof arg === 'object' && 'proxy' in arg && arg.interface === AD_CALLBACK;
      case 'exit': return typeof arg === 'object' && 'proxy' in arg && arg.interface === EXIT_LISTENER;
    }
    return false;
  }

  function requestAd(kind, args, callbackIndex, rewardMsg) {
    const cb = args[callbackIndex];
    ads.push({
      kind: kind, callback: cb && typeof cb === 'object' && 'proxy' in cb ? cb : null, rewardMsg: rewardMsg,
      requestedAt: now, loadDelay: settings.loadDelay, closeAfter: settings.adCloseAfter, shown: false,
    });
  }
  function endAd(ad) { release(ad.callback); }

  const methods = [
    [AD_MANAGER, 'showBannerAd', ['activity', 'ad'], false, (args) => {
      // One banner slot: a new request takes it over and the old callback hears nothing more.
      ads = ads.filter((ad) => { if (ad.kind !== 'banner') return true; endAd(ad); return false; });
      requestAd('banner', args, 1, '');
    }],
    [AD_MANAGER, 'hideBannerAd', ['activity'], false, () => {
      ads = ads.filter((ad) => {
        if (ad.kind !== 'banner') return true;
        if (ad.shown) callProgram(ad.callback, 'onAdClosed');
        endAd(ad);
        return false;
      });
    }],
    [AD_MANAGER, 'showInterAd', ['activity', 'ad'], false, (args) => requestAd('inter', args, 1, '')],
    [AD_MANAGER, 'showInterVideoAd', ['activity', 'ad'], false, (args) => requestAd('interVideo', args, 1, '')],
    [AD_MANAGER, 'showRewardAd', ['activity', 'String', 'ad'], false,
      (args) => requestAd('reward', args, 2, typeof args[1] === 'string' ? args[1] : '')],
    // Simulated ads are always ready; the call is only recorded.
    [AD_MANAGER, 'preloadAd', ['activity', 'int'], false, () => {}],
    [EXIT_MANAGER, 'exitApp', ['activity', 'exit'], false, (args) => {
      const l = args[1];
      exits.push({ listener: l && typeof l === 'object' ? l : null, requestedAt: now,
                   delay: settings.exitDelay, result: settings.exitResult, waits: settings.exitWaitsForAnswer });
    }],
    [APP_UTILS, 'getPkgName', ['activity'], true, () => settings.packageName],
    [APP_UTILS, 'getPrivacyUrl', ['activity'], true, () => settings.privacyUrl],
    [APP_UTILS, 'getShareInfo', ['activity'], true, () => settings.shareInfo],
    [APP_UTILS, 'getScoreUrl', ['activity'], true, () => settings.scoreUrl],
  ];

  function callStatic(className, method, args, wantsString) {
    const call = className + '.' + method + '(' + args.map(describe).join(', ') + ')';
    const found = methods.find((m) => m[0] === className && m[1] === method);
    if (!found) {
      Module.printErr('Web bridge: no static method ' + call);
      return null;
    }
    const params = found[2], returnsString = found[3], run = found[4];
    if (returnsString !== wantsString) {
      Module.printErr('Web bridge: ' + call + (returnsString ? ' returns a String: call it for a string result'
                                                              : ' returns nothing: call it for no result'));
      return null;
    }
    if (args.length !== params.length || !params.every((p, i) => fits(p, args[i]))) {
      Module.printErr('Web bridge: ' + call + ' does not match ' + method + '(' +
                      params.map((p) => paramText[p]).join(', ') + ')');
      return null;
    }
    const result = run(args);
    return returnsString ? result : null;
  }

  // Posts what fell due by `t`; true when the flow has ended.
  function advance(ad, t) {
    const shownAt = ad.requestedAt + ad.loadDelay;
    if (!ad.shown) {
      if (!reached(t, shownAt)) return false;
      callProgram(ad.callback, 'onAdLoaded');
      callProgram(ad.callback, 'onAdShowed');
      ad.shown = true;
    }
    if (ad.kind === 'banner' || ad.closeAfter === 0 || !reached(t, shownAt + ad.closeAfter)) return false;
    if (ad.kind === 'reward') callProgram(ad.callback, 'onAdReward', [ad.rewardMsg]);
    callProgram(ad.callback, 'onAdClosed');
    return true;
  }

  Module.forgelandBridge = {
    configure: function (json) { settings = Object.assign(settings, JSON.parse(json)); },
    update: function (t) {
      if (now !== null && t < now) return;  // real time never goes back
      now = t;
      ads = ads.filter((ad) => {
        if (ad.requestedAt === null) ad.requestedAt = t;
        if (!advance(ad, t)) return true;
        endAd(ad);
        return false;
      });
      exits = exits.filter((exit) => {
        if (exit.requestedAt === null) exit.requestedAt = t;
        if (exit.waits || !reached(t, exit.requestedAt + exit.delay)) return true;
        callProgram(exit.listener, 'onExit', [exit.result]);
        release(exit.listener);
        return false;
      });
    },
    // The quit dialog's side of the exit flow, as the desktop stand-in has it: a request
    // waits for the player's answer while someone is there to give one.
    exitAsking: function () { return exits.length > 0; },
    answerExit: function (quits) {
      for (const exit of exits) {
        callProgram(exit.listener, 'onExit', [quits]);
        release(exit.listener);
      }
      exits = [];
    },
    setExitWaitsForAnswer: function (waits) { settings.exitWaitsForAnswer = waits; },
    // One request from the program, as JSON; the answer as JSON, or null.
    call: function (text) {
      const r = JSON.parse(text);
      switch (r.op) {
        case 'hasClass':
          return JSON.stringify([ACTIVITY_HOLDER, AD_MANAGER, EXIT_MANAGER, APP_UTILS, AD_CALLBACK, EXIT_LISTENER]
            .includes(r.class));
        case 'getStaticObject':
          if (r.class === ACTIVITY_HOLDER && r.field === CURRENT_ACTIVITY)
            return JSON.stringify({ object: ACTIVITY_ID, class: ACTIVITY_HOLDER });
          Module.printErr('Web bridge: no static object field ' + r.class + '.' + r.field);
          return null;
        case 'callStatic': {
          const result = callStatic(r.class, r.method, r.args, r.wantsString);
          // Proxies the call did not keep are the page's to let go of at once.
          for (const a of r.args)
            if (a && typeof a === 'object' && 'proxy' in a && !isHeld(a)) release(a);
          return result === null ? null : JSON.stringify(result);
        }
      }
      return null;
    },
  };
  function isHeld(p) {
    return ads.some((ad) => ad.callback && ad.callback.proxy === p.proxy) ||
           exits.some((e) => e.listener && e.listener.proxy === p.proxy);
  }
})();
