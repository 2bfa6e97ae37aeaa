// A bridge query and an ad request through JNI into the JVM's stand-in, against the same
// calls answered by the in-process simulation; then rounds of 100,000 more calls, to show
// that resident memory and JNI global references stay flat over a long run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/RatioReporter.h"
#include "game/platform_bridge/BridgeNames.h"
#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "engine/java/JavaProxy.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "game/platform_bridge/BridgeStandIn.h"
#if FORGELAND_HAS_JNI
#include "engine/java/jni/JniBackend.h"
#endif

namespace {

namespace java = engine::java;
namespace names = game::bridge;

class Callback final : public java::JavaProxy {
public:
    // Each of the three ad callbacks gets a handler that does nothing, so a benchmark can let an
    // ad run its course without adding work of its own to the measured time.
    Callback() : JavaProxy(names::kAdCallbackInterface) {
        for (const char* m : {names::callback::kOnAdLoaded, names::callback::kOnAdShowed, names::callback::kOnAdClosed})
            On(m, [](const std::vector<java::JavaValue>&) {});
    }
};

// A query, and every 16th call an interstitial with its proxy, with the bridge stepped on.
template <class Step>
void Calls(java::JavaBackend& backend, const java::JavaObject& activity, Step step, engine::MainThreadDispatcher& d,
           long n, double& clock) {
    // The index starts at 0 in each call, so a call with n = 1, as both benchmarks make, does one
    // query and one ad request. A long-run round with n = 100,000 makes 6,250 ad requests.
    for (long i = 0; i < n; ++i) {
        benchmark::DoNotOptimize(backend.CallStaticString(names::kAppUtilsClass, names::method::kGetPkgName, {activity}));
        if (i % 16 == 0) {
            backend.CallStatic(names::kAdManagerClass, names::method::kShowInterAd,
                               {activity, std::make_shared<Callback>()});
            // The clock is the caller's own variable, so time goes on from one call to the next.
            // The step equals the adCloseAfter of 0.1 that both set-ups use.
            clock += 0.1;
            step(clock);
            // No engine loop runs here, so work queued on the dispatcher has to be drained by hand
            // or it would pile up.
            d.Drain();
        }
    }
}

void BM_DesktopBridge(benchmark::State& state) {
    engine::MainThreadDispatcher dispatcher;
    game::bridge::DesktopBridgeSettings settings;
    settings.adCloseAfter = 0.1;
    game::bridge::DesktopBridgeBackend desktop(dispatcher, settings);
    // The clock starts at 0 together with a new backend each time this function is entered.
    double clock = 0;
    for (auto _ : state)
        Calls(desktop, desktop.Activity(), [&](double t) { desktop.Update(t); }, dispatcher, 1, clock);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesktopBridge)->Repetitions(3);

#if FORGELAND_HAS_JNI
struct Jvm {
    engine::MainThreadDispatcher dispatcher;
    std::shared_ptr<java::JniBackend> backend;
    java::JavaObject activity;
    std::unique_ptr<BridgeStandIn> standIn;
};

// The lambda runs on the first call only, and its result is kept even after a failure, so there is
// no second attempt. Callers must check backend for null before using the other fields. The object
// is never deleted, so no destructor runs at exit.
Jvm* TheJvm() {
    static Jvm* jvm = [] {
        auto* j = new Jvm;
        std::string error;
        JavaVM* vm = java::DesktopJvm(FORGELAND_JNI_CLASSPATH, error);
        if (vm) j->backend = java::JniBackend::Create(vm, j->dispatcher, error);
        // One test covers both failures: without a VM, Create is not called and backend stays
        // null.
        if (!j->backend) {
            std::fprintf(stderr, "no JVM: %s\n", error.c_str());
            return j;
        }
        java::SetBackend(j->backend);
        j->standIn = std::make_unique<BridgeStandIn>();
        game::bridge::DesktopBridgeSettings settings;
        // The same value as in BM_DesktopBridge, so ads run on the same timing on both sides of
        // the ratio.
        settings.adCloseAfter = 0.1;
        j->standIn->Configure(settings);
        j->activity = j->backend->GetStaticObject(names::kActivityHolderClass, names::kCurrentActivityField);
        return j;
    }();
    return jvm;
}

double g_jvmClock = 0;

void BM_JniBridge(benchmark::State& state) {
    Jvm* jvm = TheJvm();
    if (!jvm->backend) {
        state.SkipWithError("no JVM");
        return;
    }
    for (auto _ : state)
        Calls(*jvm->backend, jvm->activity, [&](double t) { jvm->standIn->AdvanceTo(t); }, jvm->dispatcher, 1,
              g_jvmClock);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JniBridge)->Repetitions(3);

// Linux only. The second field of statm is resident pages: 25,600 pages of 4,096 bytes give 25,600
// * 4 = 102,400 kB. If the file cannot be read, the result is 0.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void LongRun() {
    Jvm* jvm = TheJvm();
    if (!jvm->backend) return;
    auto run = [&](long n) {
        Calls(*jvm->backend, jvm->activity, [&](double t) { jvm->standIn->AdvanceTo(t); }, jvm->dispatcher, n,
              g_jvmClock);
        // A jump of 1 is ten times adCloseAfter, enough for the last ads requested.
        g_jvmClock += 1;
        jvm->standIn->AdvanceTo(g_jvmClock);  // every ad has closed
        jvm->dispatcher.Drain();
        // The order matters: callbacks are drained first, then the collector is asked to run, and
        // only then are the proxies it found unreachable released. Counts read before this would
        // include proxies that are merely waiting for collection.
        jvm->backend->CallStatic("java.lang.System", "gc", {});
        jvm->backend->ReleaseCollectedProxies();
    };
    run(10000);  // warm: caches, JIT, heap at its working size
    // Both reference counts are taken once, after the warm-up, so each round shows growth since
    // then. Resident memory is compared within its own round instead.
    const auto refs = java::JniBackend::GlobalRefCount();
    const auto jvmRefs = jvm->standIn->JniGlobalRefs();
    std::printf("\nA long run, in rounds of 100,000 bridge calls:\n");
    for (int round = 1; round <= 4; ++round) {
        const long rss = ResidentKb();
        run(100000);
        std::printf("  round %d: resident %ld -> %ld kB (%+ld), JNI global refs %zu -> %zu, the JVM's count "
                    "%ld -> %ld, live proxies %zu\n",
                    round, rss, ResidentKb(), ResidentKb() - rss, refs, java::JniBackend::GlobalRefCount(),
                    jvmRefs.value_or(-1), jvm->standIn->JniGlobalRefs().value_or(-1), jvm->backend->LiveProxyCount());
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    if (!reporter.RunAll(&argc, argv)) return 1;
    auto desktop = reporter.nsPerIteration.find("BM_DesktopBridge");
    auto jni = reporter.nsPerIteration.find("BM_JniBridge");
    // Without JNI support BM_JniBridge is not registered, so no ratio is printed. The stored times
    // are nanoseconds, hence the division by 1,000.
    if (desktop != reporter.nsPerIteration.end() && jni != reporter.nsPerIteration.end())
        std::printf("\nA bridge call: in-process simulation %.2f us, JNI into the JVM %.2f us, ratio %.1f\n",
                    desktop->second / 1000.0, jni->second / 1000.0, jni->second / desktop->second);
#if FORGELAND_HAS_JNI
    LongRun();
#endif
    return 0;
}
