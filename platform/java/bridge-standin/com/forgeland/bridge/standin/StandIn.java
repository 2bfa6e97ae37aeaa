package com.forgeland.bridge.standin;

import com.forgeland.bridge.ad.BridgeAdCallback;
import com.forgeland.bridge.ad.BridgeExitListener;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/**
 * The desktop stand-in of the bridge library's inside: ads that load, show and (all but the
 * banner) close a set time after showing, and an exit flow that asks the player (the game
 * draws the question while exitAsking says so) and ends with onExit: with the player's
 * answer (answerExit) or, unless it waits for one, with the set result after a set delay.
 *
 * Like a real ad library it calls back from a thread of its own, never inside the caller's
 * call. Unlike one, it keeps the game's clock: the game calls advanceTo with its real time
 * at the start of every frame, and the callbacks that fell due are made on the bridge thread
 * before advanceTo returns. That keeps headless runs deterministic, in the same order as the
 * game's in-process simulation. All state lives on the bridge thread.
 */
public final class StandIn {
    private StandIn() {}

    public enum Kind { BANNER, INTER, INTER_VIDEO, REWARD }

    // Real time summed from frame lengths lands a hair below whole values; without slack a
    // callback would slip one frame late.
    private static final double TIME_SLACK = 1e-9;

    private static final class AdFlow {
        Kind kind;
        BridgeAdCallback callback;
        String rewardMsg;
        Double requestedAt; // null until the first advanceTo
        double loadDelay;
        double closeAfter;
        boolean failLoad;
        boolean failShow;
        boolean shown;
    }

    private static final class ExitFlow {
        BridgeExitListener listener;
        Double requestedAt;
        double delay;
        boolean result;
        boolean waits; // for answerExit only
    }

    private static final ExecutorService bridgeThread = Executors.newSingleThreadExecutor(work -> {
        Thread t = new Thread(work, "bridge-standin");
        t.setDaemon(true); // never keeps the game's process alive
        return t;
    });

    // Settings: seconds of the game's real time.
    private static double loadDelay;
    private static double adCloseAfter;
    private static double exitDelay;
    private static boolean exitResult;
    private static boolean exitWaits;
    private static final String[] answers = new String[4]; // package, privacy, share, score

    private static final List<AdFlow> ads = new ArrayList<>(); // in request order
    private static final List<ExitFlow> exits = new ArrayList<>();
    private static Double now;
    private static boolean failNextLoad;
    private static boolean failNextShow;
    private static boolean exitConfirmed;
    private static volatile String failNextCall; // read on the caller's thread

    // Set here, not through configure: the bridge thread would wait for this class to
    // finish initialising while this waited for the bridge thread.
    static {
        loadDelay = 0.5;
        adCloseAfter = 5.0;
        exitDelay = 1.0;
        java.util.Arrays.fill(answers, "");
    }

    // ---- what the game's desktop run and its tests drive ----

    /** Forgets every flow and hook and takes these settings; delays are >= 0, closeAfter 0 never closes. */
    public static void configure(double loadDelaySeconds, double adCloseAfterSeconds, double exitDelaySeconds,
                                 boolean exitQuits, boolean exitWaitsForAnswer, String packageName,
                                 String privacyUrl, String shareInfo, String scoreUrl) {
        checkDelay("loadDelay", loadDelaySeconds);
        checkDelay("adCloseAfter", adCloseAfterSeconds);
        checkDelay("exitDelay", exitDelaySeconds);
        onBridgeThread(() -> {
            loadDelay = loadDelaySeconds;
            adCloseAfter = adCloseAfterSeconds;
            exitDelay = exitDelaySeconds;
            exitResult = exitQuits;
            exitWaits = exitWaitsForAnswer;
            answers[0] = packageName;
            answers[1] = privacyUrl;
            answers[2] = shareInfo;
            answers[3] = scoreUrl;
            ads.clear();
            exits.clear();
            now = null;
            failNextLoad = failNextShow = exitConfirmed = false;
            failNextCall = null;
            return null;
        });
    }

    /** The game's real time now, never decreasing; makes the callbacks that fell due, in request order. */
    public static void advanceTo(double seconds) {
        onBridgeThread(() -> {
            if (now != null && seconds < now)
                throw new IllegalArgumentException("advanceTo(" + seconds + "): time went back from " + now);
            now = seconds;
            for (Iterator<AdFlow> it = ads.iterator(); it.hasNext();) {
                AdFlow ad = it.next();
                if (ad.requestedAt == null) ad.requestedAt = seconds;
                if (advance(ad, seconds)) it.remove();
            }
            for (Iterator<ExitFlow> it = exits.iterator(); it.hasNext();) {
                ExitFlow exit = it.next();
                if (exit.requestedAt == null) exit.requestedAt = seconds;
                if (exit.waits || !reached(seconds, exit.requestedAt + exit.delay)) continue;
                it.remove();
                if (exit.result) exitConfirmed = true;
                if (exit.listener != null) exit.listener.onExit(exit.result);
            }
            return null;
        });
    }

    public static void setAdCloseAfter(double seconds) {
        checkDelay("adCloseAfter", seconds);
        onBridgeThread(() -> adCloseAfter = seconds);
    }

    public static void setExitOutcome(boolean quits, double delaySeconds) {
        checkDelay("exitDelay", delaySeconds);
        onBridgeThread(() -> {
            exitResult = quits;
            exitDelay = delaySeconds;
            return null;
        });
    }

    /** True: exit flows asked for from now on wait for answerExit and never end by themselves. */
    public static void setExitWaitsForAnswer(boolean waits) {
        onBridgeThread(() -> exitWaits = waits);
    }

    /** The player's answer to every exit flow still open: onExit(quits), before this returns. */
    public static void answerExit(boolean quits) {
        onBridgeThread(() -> {
            for (ExitFlow exit : exits) {
                if (quits) exitConfirmed = true;
                if (exit.listener != null) exit.listener.onExit(quits);
            }
            exits.clear();
            return null;
        });
    }

    /** "true" while an exit flow waits for its end: the question is on screen. */
    public static String exitAsking() {
        return onBridgeThread(() -> Boolean.toString(!exits.isEmpty()));
    }

    public static void failNextLoad() {
        onBridgeThread(() -> failNextLoad = true);
    }

    public static void failNextShow() {
        onBridgeThread(() -> failNextShow = true);
    }

    /** The next call of the bridge method `method` throws on the caller's thread, as a broken library would. */
    public static void failNextCall(String method) {
        failNextCall = method;
    }

    /** A player's tap on every ad on screen. */
    public static void clickShownAds() {
        onBridgeThread(() -> {
            for (AdFlow ad : ads)
                if (ad.shown && ad.callback != null) ad.callback.onAdClicked();
            return null;
        });
    }

    /** Ads requested and not yet ended by closing, failing, hiding or being replaced. */
    public static int activeAdCount() {
        return onBridgeThread(() -> ads.size());
    }

    /** True once an exit flow has ended with onExit(true). */
    public static boolean exitConfirmed() {
        return onBridgeThread(() -> exitConfirmed);
    }

    /**
     * The JVM's own count of JNI global references, from its thread dump (HotSpot's), as
     * text; empty when this JVM does not report it. Lets the desktop's tests see leaks that
     * the game's own bookkeeping would miss.
     */
    public static String jniGlobalRefs() {
        try {
            javax.management.MBeanServer server = java.lang.management.ManagementFactory.getPlatformMBeanServer();
            String dump = (String) server.invoke(new javax.management.ObjectName("com.sun.management:type=DiagnosticCommand"),
                    "threadPrint", new Object[] {null}, new String[] {String[].class.getName()});
            java.util.regex.Matcher m = java.util.regex.Pattern.compile("JNI global refs: (\\d+)").matcher(dump);
            return m.find() ? m.group(1) : "";
        } catch (Exception e) {
            return "";
        }
    }

    // ---- what the bridge's classes call ----

    public static void enter(String method) {
        if (method.equals(failNextCall)) {
            failNextCall = null;
            throw new IllegalStateException("bridge stand-in told to fail " + method);
        }
    }

    public static void showBanner(BridgeAdCallback callback) {
        onBridgeThread(() -> {
            // One banner slot: a new request takes it over and the old callback hears nothing more.
            ads.removeIf(ad -> ad.kind == Kind.BANNER);
            add(Kind.BANNER, callback, "");
            return null;
        });
    }

    public static void hideBanner() {
        onBridgeThread(() -> {
            for (Iterator<AdFlow> it = ads.iterator(); it.hasNext();) {
                AdFlow ad = it.next();
                if (ad.kind != Kind.BANNER) continue;
                it.remove();
                if (ad.shown && ad.callback != null) ad.callback.onAdClosed();
            }
            return null;
        });
    }

    public static void request(Kind kind, BridgeAdCallback callback, String rewardMsg) {
        onBridgeThread(() -> {
            add(kind, callback, rewardMsg);
            return null;
        });
    }

    public static void exit(BridgeExitListener listener) {
        onBridgeThread(() -> {
            ExitFlow flow = new ExitFlow();
            flow.listener = listener;
            flow.requestedAt = now;
            flow.delay = exitDelay;
            flow.result = exitResult;
            flow.waits = exitWaits;
            exits.add(flow);
            return null;
        });
    }

    public static String answer(int which) {
        return onBridgeThread(() -> answers[which]);
    }

    // ---- inside ----

    private static void add(Kind kind, BridgeAdCallback callback, String rewardMsg) {
        AdFlow ad = new AdFlow();
        ad.kind = kind;
        ad.callback = callback;
        ad.rewardMsg = rewardMsg;
        ad.requestedAt = now;
        ad.loadDelay = loadDelay;
        ad.closeAfter = adCloseAfter;
        ad.failLoad = failNextLoad;
        ad.failShow = failNextShow;
        failNextLoad = failNextShow = false;
        ads.add(ad);
    }

    // Makes what fell due by `t`; true when the flow has ended.
    private static boolean advance(AdFlow ad, double t) {
        BridgeAdCallback cb = ad.callback;
        double shownAt = ad.requestedAt + ad.loadDelay;
        if (!ad.shown) {
            if (!reached(t, shownAt)) return false;
            if (ad.failLoad) {
                if (cb != null) cb.onAdLoadFailed();
                return true;
            }
            if (cb != null) cb.onAdLoaded();
            if (ad.failShow) {
                if (cb != null) cb.onAdShowFailed();
                return true;
            }
            if (cb != null) cb.onAdShowed();
            ad.shown = true;
        }
        if (ad.kind == Kind.BANNER || ad.closeAfter == 0 || !reached(t, shownAt + ad.closeAfter)) return false;
        if (cb != null) {
            if (ad.kind == Kind.REWARD) cb.onAdReward(ad.rewardMsg);
            cb.onAdClosed();
        }
        return true;
    }

    private static boolean reached(double t, double due) {
        return t + TIME_SLACK >= due;
    }

    private static void checkDelay(String name, double seconds) {
        if (!(seconds >= 0)) throw new IllegalArgumentException(name + " must be >= 0, not " + seconds);
    }

    // Runs `work` on the bridge thread and waits for it; its exception is the caller's.
    private static <T> T onBridgeThread(Callable<T> work) {
        Future<T> result = bridgeThread.submit(work);
        try {
            return result.get();
        } catch (ExecutionException e) {
            Throwable cause = e.getCause();
            if (cause instanceof RuntimeException) throw (RuntimeException) cause;
            if (cause instanceof Error) throw (Error) cause;
            throw new IllegalStateException(cause);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("interrupted waiting for the bridge thread", e);
        }
    }
}
